#pragma once

#include "platform/Toolkit.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace zorbinka::gtk::testing {

// Runs the main loop until the condition holds or `seconds` have passed.
inline bool pumpUntil(const std::function<bool()>& condition, double seconds = 5.0) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
    while (!condition()) {
        if (g_get_monotonic_time() > deadline)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

// Records what a form reports, in order.
struct RecordedEvents final : tk::FormEvents {
    std::vector<std::pair<std::int16_t, std::int16_t>> keys;
    std::vector<int> clicks;
    std::vector<int> timers;
    std::vector<std::string> order;
    int queryUnloads = 0;
    void onQueryUnload() override { ++queryUnloads; }
    void onKeyDown(std::int16_t key, std::int16_t shift) override {
        keys.emplace_back(key, shift);
        order.push_back("key");
    }
    void onClick(int id) override {
        clicks.push_back(id);
        order.push_back("click");
    }
    void onTimer(int id) override { timers.push_back(id); }
};

// The scale GTK doubles the screen by in this run (GDK_SCALE), 1 without one.
inline int expectedScale() {
    const char* scale = std::getenv("GDK_SCALE");
    return scale && *scale ? std::atoi(scale) : 1;
}

// Sets the screen's font resolution as a desktop would.
inline void setResolution(int dotsPerInch) {
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", dotsPerInch * 1024, nullptr);
}

} // namespace zorbinka::gtk::testing
