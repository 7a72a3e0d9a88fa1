/*
 * Records AT-SPI's text-changed insert events for one field, each with the time it arrived. A
 * received event is matched to the field by the bus name and object path copied at construction.
 * waitFor drives the default main context through runMainContextUntil, which lets onEvent append
 * to changes_. It then scans the list from a given index for the text.
 */
#include "linux/FieldTextEvents.h"

#include <glib.h>

namespace zorbinka::bench {

namespace {

constexpr const char* insertedText = "object:text-changed:insert";

} // namespace

FieldTextEvents::FieldTextEvents(const linux_e2e::Accessible& field) {
    AtspiObject* node = field ? ATSPI_OBJECT(field.native()) : nullptr;
    if (!node || !node->app || !node->app->bus_name || !node->path)
        return;
    application_ = node->app->bus_name;
    path_ = node->path;
    listener_ = atspi_event_listener_new(onEvent, this, nullptr);
    // When registration fails, the listener is dropped, so listening() is false and the destructor
    // has nothing to deregister.
    if (!atspi_event_listener_register(listener_, insertedText, nullptr)) {
        g_object_unref(listener_);
        listener_ = nullptr;
    }
}

FieldTextEvents::~FieldTextEvents() {
    if (!listener_)
        return;
    atspi_event_listener_deregister(listener_, insertedText, nullptr);
    g_object_unref(listener_);
}

void FieldTextEvents::onEvent(AtspiEvent* event, void* self) {
    auto* events = static_cast<FieldTextEvents*>(self);
    const auto arrived = Clock::now();
    // Told apart by where the node lives, which needs no call back to the program from
    // inside the event's dispatch.
    const AtspiObject* source = event->source ? ATSPI_OBJECT(event->source) : nullptr;
    if (source && source->app && source->app->bus_name && source->path &&
        events->application_ == source->app->bus_name && events->path_ == source->path &&
        G_VALUE_HOLDS_STRING(&event->any_data)) {
        const char* text = g_value_get_string(&event->any_data);
        events->changes_.push_back({text ? text : "", arrived});
    }
    // The event is freed on every path, whether it came from this field or not.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

std::optional<FieldTextEvents::Change> FieldTextEvents::waitFor(const std::string& text, std::size_t from,
                                                                Clock::time_point deadline) {
    std::optional<Change> found;
    runMainContextUntil(
        [&] {
            // Each wake rescans from `from`, and the first match in arrival order wins.
            for (std::size_t i = from; i < changes_.size() && !found; ++i)
                if (changes_[i].text == text)
                    found = changes_[i];
            return found.has_value();
        },
        deadline);
    return found;
}

bool runMainContextUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    while (!done()) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        // `left` is truncated to whole milliseconds. With 2.7 ms left it is 2, so the timeout
        // below is set for 3 ms and wakes after the deadline rather than just before it.
        if (left <= 0)
            return false;
        // The timeout only wakes the blocking iteration at the deadline.
        const guint wake = g_timeout_add(
            static_cast<guint>(left) + 1, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        // When something other than the timeout woke the iteration, the timeout is still pending.
        // It is removed here so that timeouts do not pile up from one loop to the next.
        if (GSource* source = g_main_context_find_source_by_id(nullptr, wake))
            g_source_destroy(source);
    }
    return true;
}

} // namespace zorbinka::bench
