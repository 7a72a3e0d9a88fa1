/*
 * Stands in for the GNOME screen-cast portal backend on the session bus and feeds every granted
 * cast from a PipeWire video source that drives itself. The constructor first brings the Source up
 * and waits for its node id. It then connects to the bus on a private GMainContext, registers the
 * ScreenCast object, starts a thread that runs that context, and takes the backend name. Portal
 * requests arrive on that thread through onMethod and onProperty, and Start grants the Source's
 * current node. State shared with the test's thread sits behind mutex_, the Source's own fields
 * behind its PipeWire lock, and teardown hands the name back before the bus thread is quit and
 * joined.
 */
#include "linux-wayland/SilentScreenCast.h"

#include "linux-wayland/PipeWireThread.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace zorbinka::linux_wayland {

namespace {

// The well-known bus name this object takes from the real backend and later releases.
constexpr const char* backendName = "org.freedesktop.impl.portal.desktop.gnome";
// The fixed object path on which the portal calls its backend's ScreenCast methods.
constexpr const char* objectPath = "/org/freedesktop/portal/desktop";
constexpr const char* sessionInterface = "org.freedesktop.impl.portal.Session";

// Hidden, embedded and metadata, as the real backend offers. The portal reads these once,
// when it starts, and keeps its copy whichever backend comes later.
constexpr guint32 cursorModes = 1 | 2 | 4;
// The portal's bit value for a monitor source, used both in the advertised types and in each
// granted stream's source_type.
constexpr guint32 sourceTypeMonitor = 1;
// The ScreenCast interface version reported to the portal; the Session interface reports 1 instead
// (see onProperty).
constexpr guint32 interfaceVersion = 4;
// The portal's persist mode that asks it to keep the grant until it is revoked, which is what
// makes the portal return a restore token.
constexpr guint32 persistModePersistent = 2;

// The buffers' pace: slow enough to cost nothing, quick enough for the pointer.
constexpr int bufferIntervalMs = 50;
// Side of the square cursor bitmap the cursor meta is sized for, though onTimer never attaches a
// bitmap.
constexpr int cursorBitmapSide = 64;

// Introspection data for the two served interfaces; their order matters, since interfaces[0] is
// registered as ScreenCast and interfaces[1] as each Session.
constexpr const char* interfacesXml = R"(
<node>
  <interface name="org.freedesktop.impl.portal.ScreenCast">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="SelectSources">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <property name="AvailableSourceTypes" type="u" access="read"/>
    <property name="AvailableCursorModes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

// The (ua{sv}) reply with response 0, meaning success, and no results; its floating reference is
// taken over by g_dbus_method_invocation_return_value.
GVariant* emptyResults() {
    return g_variant_new("(u@a{sv})", 0u, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
}

} // namespace

// The shared monitor: a PipeWire video source that drives itself and sends a buffer every
// interval, with the pointer's place in its cursor metadata and, once asked, a frame.
struct SilentScreenCast::Source {
    // Each step returns early on failure, leaving connected false, so nodeId yields nothing and
    // the owner records a failure rather than waiting.
    Source(int width, int height, linux_e2e::Point pointer) : width(width), height(height), pointer(pointer) {
        if (!pipewire.connected())
            return;
        // Stream creation and listener setup must run under the PipeWire thread's lock, because
        // that thread is already running the loop.
        PipeWireThread::Lock lock(pipewire);
        stream = pw_stream_new(pipewire.core(), "zorbinka-tests-silent-monitor",
                               pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE,
                                                 "Video", PW_KEY_MEDIA_CATEGORY, "Source", PW_KEY_MEDIA_ROLE,
                                                 "Screen", nullptr));
        if (!stream)
            return;
        // Static because PipeWire keeps the pointer to the events table for as long as the
        // listener is attached.
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = onStateChanged;
            e.param_changed = onParamChanged;
            return e;
        }();
        pw_stream_add_listener(stream, &listener, &events, this);
        std::array<std::uint8_t, 1024> storage{};
        spa_pod_builder builder =
            SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
        spa_rectangle size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        // The stream offers a fixed BGRx size with framerate 0/1, meaning variable; the maximum
        // rate ranges from 1/1 up to 1000/50 = 20/1, with 20 fps as the default, matching one
        // buffer per 50 ms timer tick.
        spa_fraction noRate{0, 1}, rate{1000 / bufferIntervalMs, 1}, slowest{1, 1};
        const auto* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size,
            SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&noRate),
            SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &rate)));
        // DRIVER makes this stream pace the graph itself, so buffers go out only when onTimer
        // queues them; MAP_BUFFERS maps memfd buffers so that plane.data can be written directly.
        connected = pw_stream_connect(
                        stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                        static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
                        &format, 1) >= 0;
        // The timer is added even when the connect failed; in that case onTimer finds no buffer to
        // dequeue and does nothing.
        timer = pw_loop_add_timer(pipewire.loop(), onTimer, this);
        // The first expiry, after 1 ns, fires at once; after that the timer fires every 50 ×
        // 1,000,000 = 50,000,000 ns.
        timespec first{0, 1}, interval{0, bufferIntervalMs * SPA_NSEC_PER_MSEC};
        pw_loop_update_timer(pipewire.loop(), timer, &first, &interval, false);
    }

    // Runs under the loop lock so that the timer and stream callbacks cannot fire while their
    // source or stream is being destroyed; the hook is removed before the stream goes.
    ~Source() {
        if (!pipewire.connected())
            return;
        PipeWireThread::Lock lock(pipewire);
        if (timer)
            pw_loop_destroy_source(pipewire.loop(), timer);
        if (stream) {
            spa_hook_remove(&listener);
            pw_stream_destroy(stream);
        }
    }

    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // The node's id in the graph once the stream has one; nothing within the time.
    std::optional<std::uint32_t> nodeId(Clock::duration timeout) {
        // A stream that never connected cannot get a node, so the caller is answered at once
        // instead of waiting out the timeout.
        if (!connected)
            return std::nullopt;
        const auto deadline = Clock::now() + timeout;
        std::uint32_t id = SPA_ID_INVALID;
        {
            PipeWireThread::Lock lock(pipewire);
            // Each timed wait lasts up to one second and returns early when onStateChanged
            // signals; with a zero timeout the loop body never runs and the current node is
            // returned as it stands.
            while (node == SPA_ID_INVALID && !failed && Clock::now() < deadline)
                pw_thread_loop_timed_wait(pipewire.threadLoop(), 1);
            id = node;
        }
        return id == SPA_ID_INVALID ? std::nullopt : std::optional<std::uint32_t>(id);
    }

    // Takes the loop lock because onTimer reads colour on the loop's thread; from the next tick
    // on, every buffer is a full frame.
    void sendFrames(board::Rgb wanted) {
        PipeWireThread::Lock lock(pipewire);
        colour = wanted;
    }

    // Only the new state matters here. PAUSED or STREAMING means the node exists in the graph, and
    // the signal wakes any nodeId caller either way, including on ERROR.
    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        auto* self = static_cast<Source*>(data);
        if (state == PW_STREAM_STATE_ERROR)
            self->failed = true;
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
            self->node = pw_stream_get_node_id(self->stream);
        pw_thread_loop_signal(self->pipewire.threadLoop(), false);
    }

    // Called when the format is negotiated; a null param means the format was cleared, so there is
    // nothing to size buffers for.
    static void onParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
        auto* self = static_cast<Source*>(data);
        if (id != SPA_PARAM_Format || !param)
            return;
        // Four bytes per BGRx pixel. A 1920-wide monitor has a stride of 7680, and at a height of
        // 1080 each buffer holds 7680 × 1080 = 8,294,400 bytes.
        const int stride = self->width * 4;
        // The cursor meta has room for the cursor struct, the bitmap header and a 64 × 64 × 4 =
        // 16,384-byte bitmap, so a consumer's own size check passes even though no bitmap is sent.
        const int cursorSize = static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) +
                               cursorBitmapSide * cursorBitmapSide * 4;
        std::array<std::uint8_t, 1024> storage{};
        spa_pod_builder builder =
            SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
        std::array<const spa_pod*, 3> params{};
        // Asks for 4 buffers, accepting between 2 and 8, each with a single plane of one full
        // frame, in either memfd or plain memory.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_size, SPA_POD_Int(stride * self->height), SPA_PARAM_BUFFERS_stride,
            SPA_POD_Int(stride), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
        // The header meta carries the sequence number that onTimer stamps on each buffer.
        params[1] = static_cast<const spa_pod*>(
            spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
                                       SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
                                       SPA_POD_Int(static_cast<int>(sizeof(spa_meta_header)))));
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size, SPA_POD_Int(cursorSize)));
        pw_stream_update_params(self->stream, params.data(), static_cast<std::uint32_t>(params.size()));
    }

    // Runs on the loop's thread, with its lock held.
    static void onTimer(void* data, std::uint64_t) {
        auto* self = static_cast<Source*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream);
        if (!buffer)
            return;
        spa_buffer* spa = buffer->buffer;
        if (auto* header = static_cast<spa_meta_header*>(
                spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)))) {
            header->flags = 0;
            // Numbers the buffers 0, 1, 2, and so on; a pts of -1 tells the consumer that no
            // timestamp is given.
            header->seq = self->sequence++;
            header->pts = -1;
            header->dts_offset = 0;
        }
        if (auto* cursor = static_cast<spa_meta_cursor*>(
                spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
            // Gives the cursor a fixed id, with its position taken from the pointer given at
            // construction and its hotspot at the bitmap's corner.
            cursor->id = 1;
            cursor->flags = 0;
            cursor->position.x = self->pointer.x;
            cursor->position.y = self->pointer.y;
            cursor->hotspot.x = 0;
            cursor->hotspot.y = 0;
            // No bitmap: the pointer's picture never changes.
            cursor->bitmap_offset = 0;
        }
        spa_data& plane = spa->datas[0];
        // Recomputed from width and height rather than read from the negotiated format, so the
        // fill check below compares against the full frame size.
        const std::uint32_t stride = static_cast<std::uint32_t>(self->width) * 4;
        const std::uint32_t size = stride * static_cast<std::uint32_t>(self->height);
        if (plane.chunk) {
            plane.chunk->offset = 0;
            plane.chunk->stride = static_cast<std::int32_t>(stride);
            plane.chunk->flags = 0;
            // A buffer that tells only the pointer's place carries no picture: its chunk is empty.
            plane.chunk->size = 0;
            // A frame is written only when a colour is set and the mapped plane can hold the whole
            // frame; otherwise the buffer keeps its empty chunk and carries the cursor alone.
            if (self->colour && plane.data && plane.maxsize >= size) {
                auto* pixels = static_cast<std::uint8_t*>(plane.data);
                const std::array<std::uint8_t, 4> bgrx{static_cast<std::uint8_t>(self->colour->blue),
                                                       static_cast<std::uint8_t>(self->colour->green),
                                                       static_cast<std::uint8_t>(self->colour->red), 0xff};
                // Writes one 4-byte pixel per step: blue, green, red, then 0xff in the padding
                // byte.
                for (std::uint32_t at = 0; at < size; at += 4)
                    std::memcpy(pixels + at, bgrx.data(), bgrx.size());
                plane.chunk->size = size;
            }
        }
        // Returning the buffer to the stream is what sends it, because this stream is the driver.
        pw_stream_queue_buffer(self->stream, buffer);
    }

    int width, height;
    linux_e2e::Point pointer;
    // Each Source owns its own PipeWire thread, so replacing the Source in endCasts also tears
    // down that connection and its node.
    PipeWireThread pipewire{"silent-screen-cast"};
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_source* timer = nullptr;
    // Set only from the constructor and read without the lock afterwards.
    bool connected = false;
    // Below: the loop's, read and written with its lock held.
    bool failed = false;
    std::uint32_t node = SPA_ID_INVALID;
    std::uint64_t sequence = 0;
    std::optional<board::Rgb> colour;
};

// The Source is created first in the initialiser list. Nothing is registered on the bus until its
// node is known, so the first Start always has a node to grant.
SilentScreenCast::SilentScreenCast(int width, int height, linux_e2e::Point pointer)
    : width_(width), height_(height), pointer_(pointer),
      source_(std::make_unique<Source>(width, height, pointer)), context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
    if (!source_->nodeId(std::chrono::seconds(10))) {
        failure_ = "the silent monitor's PipeWire stream got no node";
        return;
    }
    // Parsed once; the ScreenCast object and every Session object are registered from this node
    // info.
    interfaces_ = g_dbus_node_info_new_for_xml(interfacesXml, nullptr);
    // The connection dispatches on this object's own context, run by a thread of its own:
    // the portal waits for its answers whatever the test does meanwhile.
    g_main_context_push_thread_default(context_);
    // The connection is created while context_ is the thread's default, which binds its
    // dispatching to context_ rather than to the global context.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address) {
        connection_ = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(address);
    }
    if (connection_) {
        // Keeps a lost bus from ending the test process.
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
        // Static because GDBus keeps the vtable pointer for as long as the object stays
        // registered.
        static const GDBusInterfaceVTable vtable{
            &SilentScreenCast::onMethod, &SilentScreenCast::onProperty, nullptr, {}};
        screenCastObject_ = g_dbus_connection_register_object(
            connection_, objectPath, interfaces_->interfaces[0], &vtable, this, nullptr, nullptr);
    }
    g_main_context_pop_thread_default(context_);
    if (!connection_ || !screenCastObject_) {
        failure_ = "the session bus could not be reached";
        return;
    }
    // Started before the name is taken, so portal calls that arrive as soon as the name is ours
    // are dispatched and answered.
    busThread_ = std::thread([this] { runBus(); });
    if (!takeName()) {
        failure_ = "the GNOME backend's name could not be taken";
        return;
    }
    // Reached only when the node, the bus object and the name are all in place; every earlier
    // return leaves failure_ saying why.
    started_ = true;
}

// The name is handed back first, while the bus thread still runs, because handBack's calls and the
// Closed signals need a live connection.
SilentScreenCast::~SilentScreenCast() {
    handBack();
    if (busThread_.joinable()) {
        // Quit from within the loop: a quit before the loop runs would be lost.
        GSource* quit = g_idle_source_new();
        g_source_set_callback(
            quit,
            [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_, nullptr);
        // The idle source is run by the bus thread's loop, so the quit happens inside
        // g_main_loop_run and the join cannot hang.
        g_source_attach(quit, context_);
        g_source_unref(quit);
        busThread_.join();
    }
    if (connection_) {
        if (screenCastObject_)
            g_dbus_connection_unregister_object(connection_, screenCastObject_);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    if (interfaces_)
        g_dbus_node_info_unref(interfaces_);
    if (loop_)
        g_main_loop_unref(loop_);
    // Whatever the closed connection left for the context is freed with it.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_unref(context_);
    // The Source goes last, after nothing on the bus can ask for its node any more.
    source_.reset();
}

// Runs on busThread_ and makes context_ its default for the whole loop, so callbacks from the
// connection and from timers attached by endCasts run here.
void SilentScreenCast::runBus() {
    g_main_context_push_thread_default(context_);
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
}

std::optional<Clock::time_point> SilentScreenCast::lastGrant() const {
    std::lock_guard lock(mutex_);
    return lastGrant_;
}

// Stores the colour under mutex_ as well as in the Source, so a Source created later by endCasts
// can be given the same colour.
void SilentScreenCast::sendFrames(board::Rgb colour) {
    std::lock_guard lock(mutex_);
    colour_ = colour;
    source_->sendFrames(colour);
}

// Holds mutex_ because endCasts swaps source_ under it; a zero timeout means Start never waits for
// a node.
std::optional<std::uint32_t> SilentScreenCast::currentNode() {
    std::lock_guard lock(mutex_);
    return source_ ? source_->nodeId(std::chrono::seconds(0)) : std::nullopt;
}

// The ReleaseName reply is ignored; success is judged only by whether takeName gets the name back.
bool SilentScreenCast::restartName() {
    GVariant* reply =
        g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", backendName),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply)
        g_variant_unref(reply);
    return takeName();
}

bool SilentScreenCast::endCasts(std::optional<std::chrono::milliseconds> closedAfter, Ending how) {
    // The new Source is built, and its node awaited, before the old one goes, so no Start falls
    // into a gap without a node.
    auto fresh = std::make_unique<Source>(width_, height_, pointer_);
    if (!fresh->nodeId(std::chrono::seconds(10)))
        return false;
    std::unique_ptr<Source> old;
    {
        std::lock_guard lock(mutex_);
        // Replaces any ended sessions not yet reported; their paths stay in sessions_ until
        // closed, so closeSession can still find them.
        ended_.clear();
        for (const auto& [path, object] : sessions_)
            ended_.push_back(path);
        if (colour_)
            fresh->sendFrames(*colour_);
        old = std::move(source_);
        source_ = std::move(fresh);
    }
    // Destroyed outside mutex_, so a Start on the bus thread, which takes the mutex in
    // currentNode, is not held up while the old stream is torn down.
    old.reset();
    if (how == Ending::BackendRestarts && !restartName())
        return false;
    if (!closedAfter)
        return true;
    // The sessions' end is told from the bus's own thread, once the time has passed.
    GSource* timer = g_timeout_source_new(static_cast<guint>(closedAfter->count()));
    g_source_set_callback(
        timer,
        [](gpointer self) -> gboolean {
            static_cast<SilentScreenCast*>(self)->closeEndedSessions();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(timer, context_);
    g_source_unref(timer);
    return true;
}

int SilentScreenCast::closeEndedSessions() {
    std::vector<std::string> closing;
    {
        std::lock_guard lock(mutex_);
        // The list is swapped out under the lock, so a second call reports 0, and closeSession,
        // which takes the lock itself, can run while it is free.
        closing.swap(ended_);
    }
    int told = 0;
    for (const std::string& path : closing)
        told += closeSession(path, true) ? 1 : 0;
    return told;
}

// Loops for up to 10 s: ask for the name, and if another owner keeps it, terminate that owner and
// try again 100 ms later.
bool SilentScreenCast::takeName() {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        // Replacing the owner, should it allow that; else it is ended and asked again.
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", backendName, 2u | 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        // A failed call leaves result at 0, which falls through to the retry path.
        guint32 result = 0;
        if (reply) {
            g_variant_get(reply, "(u)", &result);
            g_variant_unref(reply);
        }
        // 1: now the primary owner; 4: it was already.
        if (result == 1 || result == 4)
            return true;
        reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                            g_variant_new("(s)", backendName), G_VARIANT_TYPE("(u)"),
                                            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        guint32 pid = 0;
        if (reply) {
            g_variant_get(reply, "(u)", &pid);
            g_variant_unref(reply);
        }
        // The check against getpid keeps the process from signalling itself when the name resolves
        // to its own connection.
        if (pid > 0 && static_cast<pid_t>(pid) != getpid())
            kill(static_cast<pid_t>(pid), SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Uses a 5 s timeout. A name with no owner makes the call fail, which yields the empty string.
std::string SilentScreenCast::backendOwner() const {
    GVariant* reply =
        g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", backendName),
                                    G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply)
        return {};
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    std::string name = owner ? owner : "";
    g_variant_unref(reply);
    return name;
}

bool SilentScreenCast::handBack() {
    // Idempotent: once the real backend holds the name again, later calls, including the one in
    // the destructor, do nothing.
    if (handedBack_)
        return true;
    if (!connection_)
        return false;
    std::map<std::string, guint> open;
    {
        std::lock_guard lock(mutex_);
        // The sessions are copied out because closeSession locks mutex_ itself, and a std::mutex
        // cannot be taken twice by one thread.
        open = sessions_;
    }
    for (const auto& [path, object] : open)
        closeSession(path, true);
    GVariant* reply =
        g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", backendName),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply)
        g_variant_unref(reply);
    // Started now rather than by the next caller, so the next case meets it up.
    reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "StartServiceByName",
                                        g_variant_new("(su)", backendName, 0u), G_VARIANT_TYPE("(u)"),
                                        G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, nullptr);
    if (reply)
        g_variant_unref(reply);
    // Handing back counts as done only when some connection other than ours owns the name, polled
    // for up to 20 s; on failure handedBack_ stays false, so a later call tries again.
    const std::string ours = g_dbus_connection_get_unique_name(connection_);
    handedBack_ = linux_e2e::pollUntil(
        [&] {
            const std::string owner = backendOwner();
            return !owner.empty() && owner != ours;
        },
        std::chrono::seconds(20));
    return handedBack_;
}

// Called on the bus thread for CreateSession. Registration returns 0 when the path cannot be
// registered, for example when it is already taken, and such a session is not recorded.
void SilentScreenCast::openSession(const std::string& path) {
    static const GDBusInterfaceVTable vtable{
        &SilentScreenCast::onMethod, &SilentScreenCast::onProperty, nullptr, {}};
    const guint object = g_dbus_connection_register_object(
        connection_, path.c_str(), interfaces_->interfaces[1], &vtable, this, nullptr, nullptr);
    std::lock_guard lock(mutex_);
    if (object)
        sessions_[path] = object;
}

// Removing the entry under the lock decides which caller owns the close, so the portal's Close and
// a closeEndedSessions call cannot both unregister or signal one session.
bool SilentScreenCast::closeSession(const std::string& path, bool tellThePortal) {
    guint object = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(path);
        if (found == sessions_.end())
            return false;
        object = found->second;
        sessions_.erase(found);
    }
    g_dbus_connection_unregister_object(connection_, object);
    if (tellThePortal)
        g_dbus_connection_emit_signal(connection_, nullptr, path.c_str(), sessionInterface, "Closed", nullptr,
                                      nullptr);
    return true;
}

void SilentScreenCast::onMethod(GDBusConnection*, const gchar*, const gchar* path, const gchar* interface,
                                const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                gpointer data) {
    auto* self = static_cast<SilentScreenCast*>(data);
    // Close is the only Session method, so any call on that interface closes the session. No
    // signal is sent, because the portal asked for the close itself.
    if (g_strcmp0(interface, sessionInterface) == 0) {
        self->closeSession(path, false);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    const gchar* sessionPath = nullptr;
    // Child 1 is session_handle in all three ScreenCast methods.
    g_variant_get_child(parameters, 1, "&o", &sessionPath);
    if (g_strcmp0(method, "CreateSession") == 0) {
        self->openSession(sessionPath);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&results, "{sv}", "session_id", g_variant_new_string(sessionPath));
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ua{sv})", 0u, &results));
        return;
    }
    if (g_strcmp0(method, "SelectSources") == 0) {
        g_dbus_method_invocation_return_value(invocation, emptyResults());
        return;
    }
    // Start: the one monitor, granted without asking, unless this one is to fail.
    if (self->failingStarts_ > 0) {
        --self->failingStarts_;
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NoReply",
                                                   "the backend went away before it answered");
        return;
    }
    const std::optional<std::uint32_t> node = self->currentNode();
    GVariantBuilder stream;
    g_variant_builder_init(&stream, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&stream, "{sv}", "position", g_variant_new("(ii)", 0, 0));
    g_variant_builder_add(&stream, "{sv}", "size", g_variant_new("(ii)", self->width_, self->height_));
    g_variant_builder_add(&stream, "{sv}", "source_type", g_variant_new_uint32(sourceTypeMonitor));
    GVariantBuilder streams;
    g_variant_builder_init(&streams, G_VARIANT_TYPE("a(ua{sv})"));
    // An empty grant still answers with success but with an empty streams array, and uses up one
    // count. With no node, the stream is granted as node 0.
    if (self->emptyGrants_ > 0)
        --self->emptyGrants_;
    else
        g_variant_builder_add(&streams, "(ua{sv})", node.value_or(0), &stream);
    // Frees the stream entry in the empty-grant case, where it was built but never added.
    g_variant_builder_clear(&stream);
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "streams", g_variant_builder_end(&streams));
    // Kept by the portal, which hands the program a token for it; the next start's
    // choice is the same one monitor whatever the data says.
    g_variant_builder_add(&results, "{sv}", "persist_mode", g_variant_new_uint32(persistModePersistent));
    g_variant_builder_add(&results, "{sv}", "restore_data",
                          g_variant_new("(suv)", "zorbinka-tests", 1u, g_variant_new_string("one monitor")));
    {
        std::lock_guard lock(self->mutex_);
        // Stamped under mutex_ because lastGrant() reads it from the test's thread.
        self->lastGrant_ = Clock::now();
    }
    ++self->grants_;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ua{sv})", 0u, &results));
}

// GDBus asks only for the declared properties. Version depends on the interface, and the one left
// after the first two checks is AvailableCursorModes.
GVariant* SilentScreenCast::onProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                       const gchar* name, GError**, gpointer) {
    if (g_strcmp0(name, "version") == 0)
        return g_variant_new_uint32(g_strcmp0(interface, sessionInterface) == 0 ? 1 : interfaceVersion);
    if (g_strcmp0(name, "AvailableSourceTypes") == 0)
        return g_variant_new_uint32(sourceTypeMonitor);
    return g_variant_new_uint32(cursorModes);
}

} // namespace zorbinka::linux_wayland
