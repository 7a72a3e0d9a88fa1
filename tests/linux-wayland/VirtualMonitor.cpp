/*
 * Plugs a virtual monitor into the running session through mutter's ScreenCast D-Bus API and takes
 * it out again, for the Wayland tests. plug creates a session and calls RecordVirtual. It then
 * starts the session, waits for the stream's PipeWire node id, and attaches a Consumer that asks
 * for the requested size. It finds the new monitor by comparing mutter's connector list before and
 * after. changeMode asks the Consumer for another size and waits until mutter lists it. unplug
 * stops the session, drops the Consumer and waits until the connector is gone; sessionPath_ and
 * connector_ record how far plugging got.
 */
#include "linux-wayland/VirtualMonitor.h"

#include "linux-wayland/Monitors.h"
#include "linux-wayland/PipeWireThread.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include <algorithm>
#include <cstdint>

namespace zorbinka::linux_wayland {

namespace {

// Mutter makes the monitor once the stream's format is settled, which a loaded machine
// may take a while for.
constexpr auto monitorTimeout = std::chrono::seconds(20);

constexpr const char* screenCastName = "org.gnome.Mutter.ScreenCast";
constexpr const char* sessionInterface = "org.gnome.Mutter.ScreenCast.Session";

// Returns one name per monitor mutter lists now. plug compares two such lists to find the new
// monitor, and unplug polls this list until the connector has left it.
std::vector<std::string> connectors(const SessionBus& bus) {
    std::vector<std::string> names;
    for (const Monitor& monitor : mutterMonitors(bus))
        names.push_back(monitor.connector);
    return names;
}

} // namespace

// The stream's one consumer, on a PipeWire thread of its own. The size it asks for is
// the monitor's mode.
class VirtualMonitor::Consumer {
public:
    // Leaves connected_ false if the PipeWire thread is not connected, the stream cannot be made
    // or the connect call fails. Every stream call here, in askFor and in the destructor is made
    // while holding a PipeWireThread::Lock.
    Consumer(std::uint32_t node, int width, int height) {
        if (!pipewire_.connected())
            return;
        PipeWireThread::Lock lock(pipewire_);
        stream_ = pw_stream_new(pipewire_.core(), "virtual monitor",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!stream_)
            return;
        pw_stream_add_listener(stream_, &listener_, &events_, this);
        std::uint8_t buffer[512];
        const spa_pod* format = sizeFormat(buffer, sizeof buffer, width, height);
        // AUTOCONNECT with the node id from PipeWireStreamAdded links this input stream to the
        // virtual monitor's stream. MAP_BUFFERS has PipeWire map the buffer memory.
        connected_ =
            pw_stream_connect(stream_, PW_DIRECTION_INPUT, node,
                              pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                              &format, 1) >= 0;
    }

    // A null stream_ means nothing was made. The listener is removed before the stream is
    // destroyed, so onProcess is not called for this object once teardown begins. pipewire_ is
    // declared first, so it is destroyed after this body has destroyed the stream.
    ~Consumer() {
        if (!stream_)
            return;
        PipeWireThread::Lock lock(pipewire_);
        spa_hook_remove(&listener_);
        pw_stream_destroy(stream_);
    }
    Consumer(const Consumer&) = delete;
    Consumer& operator=(const Consumer&) = delete;

    bool connected() const { return connected_; }

    // Asks for another size: the stream's format is negotiated anew.
    bool askFor(int width, int height) {
        PipeWireThread::Lock lock(pipewire_);
        std::uint8_t buffer[512];
        const spa_pod* format = sizeFormat(buffer, sizeof buffer, width, height);
        return pw_stream_update_params(stream_, &format, 1) >= 0;
    }

private:
    // Builds one EnumFormat object: raw BGRx video at a fixed size, framerate 0/1, and a
    // maxFramerate range given as default 30/1, minimum 1/1, maximum 30/1. For 1920 by 1080 the
    // only size offered is 1920x1080, and that size becomes the monitor's mode.
    static const spa_pod* sizeFormat(std::uint8_t* buffer, std::uint32_t length, int width, int height) {
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, length);
        const spa_rectangle size = SPA_RECTANGLE(std::uint32_t(width), std::uint32_t(height));
        const spa_fraction anyRate = SPA_FRACTION(0, 1);
        const spa_fraction maxRate = SPA_FRACTION(30, 1);
        const spa_fraction slowest = SPA_FRACTION(1, 1);
        return static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size,
            SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate),
            SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&maxRate, &slowest, &maxRate)));
    }

    // Every frame goes straight back: only the monitor matters here.
    static void onProcess(void* self) {
        // Drains every ready buffer and queues each one back at once, so buffers do not pile up on
        // this side.
        pw_stream* stream = static_cast<Consumer*>(self)->stream_;
        while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream))
            pw_stream_queue_buffer(stream, buffer);
    }

    PipeWireThread pipewire_{"virtual-monitor"};
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    bool connected_ = false;
    // The stream keeps a pointer to this table, so it must live as long as listener_. Only process
    // is set.
    const pw_stream_events events_ = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.process = onProcess;
        return events;
    }();
};

// plugged_ is true only when every step of plug succeeded; otherwise failure_ may name the step
// that stopped it.
VirtualMonitor::VirtualMonitor(SessionBus& bus, int width, int height) : bus_(bus) {
    plugged_ = plug(width, height);
}

VirtualMonitor::~VirtualMonitor() {
    unplug();
}

bool VirtualMonitor::plug(int width, int height) {
    // This snapshot is taken before the session exists, so any connector that shows up later
    // belongs to the virtual monitor.
    const std::vector<std::string> before = connectors(bus_);
    std::string error;
    OwnedVariant reply = bus_.call(screenCastName, "/org/gnome/Mutter/ScreenCast", screenCastName,
                                   "CreateSession", g_variant_new_parsed("(@a{sv} {},)"), "(o)", &error);
    if (!reply) {
        failure_ = "no screen cast session: " + error;
        return false;
    }
    const char* path = nullptr;
    // "&o" borrows the path from reply, so it is copied into sessionPath_ before reply is
    // reassigned by the next call.
    g_variant_get(reply.get(), "(&o)", &path);
    sessionPath_ = path;
    reply = bus_.call(screenCastName, sessionPath_.c_str(), sessionInterface, "RecordVirtual",
                      g_variant_new_parsed("(@a{sv} {},)"), "(o)", &error);
    if (!reply) {
        failure_ = "mutter records no virtual monitor: " + error;
        return false;
    }
    g_variant_get(reply.get(), "(&o)", &path);
    const std::string streamPath = path;
    // The subscription is made before Start, so a signal sent right after Start is not missed.
    bus_.subscribe(screenCastName, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded", nullptr);
    // sessionPath_ is already set, so from here on, a failure still leaves the destructor's unplug
    // something to Stop.
    if (!bus_.call(screenCastName, sessionPath_.c_str(), sessionInterface, "Start", nullptr, nullptr,
                   &error)) {
        failure_ = "the virtual monitor's session does not start: " + error;
        return false;
    }
    const std::optional<Signal> added =
        bus_.waitForSignal("PipeWireStreamAdded", streamPath.c_str(), linux_e2e::defaultTimeout);
    if (!added) {
        failure_ = "the virtual monitor's stream never started";
        return false;
    }
    std::uint32_t node = 0;
    g_variant_get(added->parameters.get(), "(u)", &node);
    // Mutter makes the monitor only once this consumer's format is settled, so the connector poll
    // below must follow it.
    consumer_ = std::make_unique<Consumer>(node, width, height);
    if (!consumer_->connected()) {
        failure_ = "no PipeWire consumer for the virtual monitor's stream";
        return false;
    }
    // Takes the first listed connector that was absent before. With before {"DP-1"} and now
    // {"DP-1", "DP-2"}, connector_ becomes "DP-2".
    const bool listed = linux_e2e::pollUntil(
        [&] {
            for (const std::string& name : connectors(bus_))
                if (std::find(before.begin(), before.end(), name) == before.end()) {
                    connector_ = name;
                    return true;
                }
            return false;
        },
        monitorTimeout);
    if (!listed)
        failure_ = "mutter lists no new monitor";
    // Being listed is not enough: the monitor must also reach the requested size within
    // monitorTimeout.
    return listed && listedAt(width, height);
}

// Keeps polling while the connector is missing or listed at another size. Asking for 1280x720
// while mutter lists 1920x1080 gives false on each round until the timeout.
bool VirtualMonitor::listedAt(int width, int height) const {
    return linux_e2e::pollUntil(
        [&] {
            for (const Monitor& monitor : mutterMonitors(bus_))
                if (monitor.connector == connector_)
                    return monitor.area.width == width && monitor.area.height == height;
            return false;
        },
        monitorTimeout);
}

// Gives false without a consumer. Otherwise the format is renegotiated first, and only then is
// mutter's listing awaited.
bool VirtualMonitor::changeMode(int width, int height) {
    return consumer_ && consumer_->askFor(width, height) && listedAt(width, height);
}

// An empty sessionPath_ means no session was made or it was already stopped, so a second unplug
// returns true at once. Stop's reply is not checked.
bool VirtualMonitor::unplug() {
    if (sessionPath_.empty())
        return true;
    bus_.call(screenCastName, sessionPath_.c_str(), sessionInterface, "Stop", nullptr);
    sessionPath_.clear();
    consumer_.reset();
    // An empty connector_ means the monitor was never listed, so there is nothing to wait for.
    if (connector_.empty())
        return true;
    return linux_e2e::pollUntil(
        [&] {
            const std::vector<std::string> names = connectors(bus_);
            return std::find(names.begin(), names.end(), connector_) == names.end();
        },
        monitorTimeout);
}

} // namespace zorbinka::linux_wayland
