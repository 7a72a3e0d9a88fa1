#pragma once

// The texts one field of the program takes, as a screen reader hears them: AT-SPI's
// text-changed events for that field, each kept with the time this process received it.
// Events are received on the default main context, so only while the runner waits in
// waitUntil; the program's accessibility bridge sends them only while some listener is
// registered, so a figure of processor time is taken with no FieldTextEvents alive.

#include "linux-e2e/Accessible.h"

#include <atspi/atspi.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::bench {

class FieldTextEvents {
public:
    using Clock = std::chrono::steady_clock;
    struct Change {
        std::string text;
        Clock::time_point arrived;
    };

    explicit FieldTextEvents(const linux_e2e::Accessible& field);
    ~FieldTextEvents();
    FieldTextEvents(const FieldTextEvents&) = delete;
    FieldTextEvents& operator=(const FieldTextEvents&) = delete;

    bool listening() const { return listener_ != nullptr; }
    std::size_t count() const { return changes_.size(); }
    // The first change from index `from` on to this text, receiving events until it
    // comes or the deadline passes; nothing then.
    std::optional<Change> waitFor(const std::string& text, std::size_t from, Clock::time_point deadline);

private:
    static void onEvent(AtspiEvent* event, void* self);

    std::string application_, path_;
    AtspiEventListener* listener_ = nullptr;
    std::vector<Change> changes_;
};

// Runs the default main context (where AT-SPI's events are received) until `done` holds
// or the deadline passes; another thread that makes `done` hold calls
// g_main_context_wakeup(nullptr). Returns the last `done()`.
bool runMainContextUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);

} // namespace zorbinka::bench
