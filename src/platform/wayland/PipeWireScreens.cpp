#include "platform/wayland/PipeWireScreens.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <glib.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <optional>

namespace zorbinka::wayland {

namespace {

// The room a cursor's metadata takes with a bitmap of that size. mutter offers exactly
// 384 x 384, so the range asked for must reach beyond the 256 x 256 that would keep
// every cursor out, silently.
constexpr int cursorMetaSize(int width, int height) {
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

// A stream that has sent no full frame since it started, or whose pointer moved since its
// newest full frame, is asked again after this long: some compositors (mutter 43) drop a
// frame that comes too soon after a pointer-only update and send nothing more until the
// screen changes again, which would leave stale colours under a still pointer.
constexpr guint frameWaitMs = 250;
// Asking again is a short pause of the stream: resuming it makes the compositor send a
// fresh frame.
constexpr guint nudgePauseMs = 30;
// At most this many times in a row; a full frame starts the count afresh.
constexpr int maxNudges = 3;

bool samePlace(const std::optional<FramePoint>& a, const std::optional<FramePoint>& b) {
    return a.has_value() == b.has_value() && (!a || (a->x == b->x && a->y == b->y));
}

FrameByteOrder byteOrderOf(std::uint32_t format) {
    return format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA ? FrameByteOrder::Rgbx
                                                                               : FrameByteOrder::Bgrx;
}

} // namespace

struct PipeWireScreens::CoreListener {
    PipeWireScreens* owner;
    spa_hook hook{};
    pw_registry* registry = nullptr;
    spa_hook registryHook{};
};

class PipeWireScreens::MonitorStream {
public:
    MonitorStream(PipeWireScreens& owner, pw_core* core, std::size_t index, std::uint32_t node, int maxFramesPerSecond)
        : owner_(owner), index_(index) {
        stream_ = pw_stream_new(core, "zorbinka",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                  PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = onStateChanged;
            e.param_changed = onParamChanged;
            e.remove_buffer = onRemoveBuffer;
            e.process = onProcess;
            return e;
        }();
        pw_stream_add_listener(stream_, &listener_, &events, this);

        std::array<std::uint8_t, 1024> storage{};
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
        spa_rectangle defaultSize{1280, 800}, smallestSize{1, 1}, largestSize{16384, 16384};
        spa_fraction anyRate{0, 1}, cap{static_cast<std::uint32_t>(maxFramesPerSecond), 1}, noRate{0, 1};
        // Only formats a processor reads, in memory it can map: no DMA-BUF modifiers are
        // offered, so the compositor sends plain shared memory.
        const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format,
            SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                                   SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA),
            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &smallestSize, &largestSize),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate), SPA_FORMAT_VIDEO_maxFramerate,
            SPA_POD_CHOICE_RANGE_Fraction(&cap, &noRate, &cap)));
        pw_stream_connect(stream_, PW_DIRECTION_INPUT, node,
                          static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                          &format, 1);
    }

    ~MonitorStream() {
        for (guint source : {checkSource_, resumeSource_})
            if (source)
                g_source_remove(source);
        // The kept buffer goes back before the stream goes.
        held_ = nullptr;
        spa_hook_remove(&listener_);
        pw_stream_destroy(stream_);
    }

    MonitorStream(const MonitorStream&) = delete;
    MonitorStream& operator=(const MonitorStream&) = delete;

    void setActive(bool active) { pw_stream_set_active(stream_, active); }

private:
    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        auto* self = static_cast<MonitorStream*>(data);
        if (state == PW_STREAM_STATE_ERROR || (state == PW_STREAM_STATE_UNCONNECTED && self->wasConnected_))
            self->owner_.streamEnded();
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
            self->wasConnected_ = true;
        self->streaming_ = state == PW_STREAM_STATE_STREAMING;
        // The screen may have changed while the stream was paused: the compositor owes a
        // fresh frame.
        if (self->streaming_) {
            self->frameCurrent_ = false;
            self->expectFrame();
        }
    }

    static void onParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
        auto* self = static_cast<MonitorStream*>(data);
        if (id != SPA_PARAM_Format)
            return;
        self->forgetFrame();
        spa_video_info_raw info{};
        if (!param || spa_format_video_raw_parse(param, &info) < 0)
            return;
        self->order_ = byteOrderOf(info.format);
        self->owner_.frames_.setFrameSize(self->index_, static_cast<int>(info.size.width),
                                          static_cast<int>(info.size.height));

        std::array<std::uint8_t, 1024> storage{};
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
        std::array<const spa_pod*, 3> params{};
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(static_cast<int>(sizeof(spa_meta_header)))));
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
            SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64, 64), cursorMetaSize(1, 1), cursorMetaSize(1024, 1024))));
        pw_stream_update_params(self->stream_, params.data(), static_cast<std::uint32_t>(params.size()));
    }

    static void onRemoveBuffer(void* data, pw_buffer* buffer) {
        auto* self = static_cast<MonitorStream*>(data);
        if (buffer == self->held_)
            self->forgetFrame();
    }

    static void onProcess(void* data) {
        auto* self = static_cast<MonitorStream*>(data);
        pw_buffer* newest = nullptr;
        // Every waiting buffer is looked at for the pointer; only the newest full frame
        // is kept.
        while (pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_)) {
            const std::optional<FramePoint> before = self->pointer_;
            self->takePointer(buffer->buffer);
            if (self->frameOf(buffer->buffer).data) {
                if (newest)
                    pw_stream_queue_buffer(self->stream_, newest);
                newest = buffer;
                self->frameCurrent_ = true;
                self->nudges_ = 0;
            } else {
                // A pointer-only update that moves the pointer leaves the frame behind it.
                if (!samePlace(before, self->pointer_))
                    self->frameCurrent_ = false;
                pw_stream_queue_buffer(self->stream_, buffer);
            }
        }
        if (!self->frameCurrent_)
            self->expectFrame();
        if (!newest)
            return;
        pw_buffer* previous = self->held_;
        self->held_ = newest;
        self->owner_.frames_.setFrame(self->index_, self->frameOf(newest->buffer));
        if (previous)
            pw_stream_queue_buffer(self->stream_, previous);
    }

    void takePointer(spa_buffer* buffer) {
        auto* cursor = static_cast<spa_meta_cursor*>(
            spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        if (!cursor)
            return;
        // Id 0: the pointer is not over this monitor.
        if (!spa_meta_cursor_is_valid(cursor))
            pointer_ = std::nullopt;
        else
            pointer_ = FramePoint{cursor->position.x, cursor->position.y};
        owner_.frames_.setPointer(index_, pointer_);
    }

    // Checks a while later that a full frame came, and asks for one when none did.
    void expectFrame() {
        if (checkSource_ || nudges_ >= maxNudges)
            return;
        checkSource_ = g_timeout_add(
            frameWaitMs,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<MonitorStream*>(data);
                self->checkSource_ = 0;
                if (!self->frameCurrent_ && self->streaming_ && self->owner_.active_ && !self->resumeSource_)
                    self->nudge();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    void nudge() {
        ++nudges_;
        pw_stream_set_active(stream_, false);
        resumeSource_ = g_timeout_add(
            nudgePauseMs,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<MonitorStream*>(data);
                self->resumeSource_ = 0;
                // Paused meanwhile for good (a locked reading) stays paused.
                pw_stream_set_active(self->stream_, self->owner_.active_);
                return G_SOURCE_REMOVE;
            },
            this);
    }

    // The frame a buffer holds; no data for a buffer that carries only metadata, is
    // marked corrupt, or whose bytes would not hold the frame it claims.
    FrameView frameOf(spa_buffer* buffer) const {
        if (buffer->n_datas < 1)
            return {};
        const spa_data& plane = buffer->datas[0];
        if (!plane.data || !plane.chunk || plane.chunk->size == 0 || (plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
            return {};
        auto* header = static_cast<spa_meta_header*>(
            spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
        if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))
            return {};
        FrameView frame;
        frame.width = frameWidth();
        frame.height = frameHeight();
        frame.stride = plane.chunk->stride;
        frame.order = order_;
        const std::int64_t needed = static_cast<std::int64_t>(plane.chunk->offset) +
                                    static_cast<std::int64_t>(frame.stride) * (frame.height - 1) +
                                    static_cast<std::int64_t>(frame.width) * 4;
        if (frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 4 || needed > plane.maxsize)
            return {};
        frame.data = static_cast<const std::uint8_t*>(plane.data) + plane.chunk->offset;
        return frame;
    }

    int frameWidth() const { return owner_.frames_.frameWidth(index_); }
    int frameHeight() const { return owner_.frames_.frameHeight(index_); }

    void forgetFrame() {
        owner_.frames_.dropFrame(index_);
        held_ = nullptr;
    }

    PipeWireScreens& owner_;
    std::size_t index_;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    pw_buffer* held_ = nullptr;
    FrameByteOrder order_ = FrameByteOrder::Bgrx;
    bool wasConnected_ = false;
    bool streaming_ = false;
    // The pointer's place in the newest buffer that told it.
    std::optional<FramePoint> pointer_;
    // False while a full frame is owed: since the stream (re)started, or since the
    // pointer moved in a pointer-only update.
    bool frameCurrent_ = false;
    int nudges_ = 0;
    guint checkSource_ = 0;
    guint resumeSource_ = 0;
};

PipeWireScreens::PipeWireScreens(int remoteFd, const std::vector<SharedMonitor>& monitors,
                                 std::function<void()> ended, int maxFramesPerSecond)
    : ended_(std::move(ended)) {
    context_ = pw_context_new(loop_.loop(), nullptr, 0);
    if (!context_) {
        close(remoteFd);
        return;
    }
    core_ = pw_context_connect_fd(context_, remoteFd, nullptr, 0);
    if (!core_)
        return;
    coreListener_ = std::make_unique<CoreListener>(CoreListener{this});
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = [](void* data, std::uint32_t id, int, int, const char*) {
            // An error on the core itself is the remote going away.
            if (id == PW_ID_CORE)
                static_cast<CoreListener*>(data)->owner->streamEnded();
        };
        return e;
    }();
    pw_core_add_listener(core_, &coreListener_->hook, &coreEvents, coreListener_.get());
    // A monitor's node going away is the compositor ending the cast: a stream whose node
    // is gone only idles, it never fails.
    static const pw_registry_events registryEvents = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global_remove = [](void* data, std::uint32_t id) {
            PipeWireScreens* owner = static_cast<CoreListener*>(data)->owner;
            for (std::uint32_t node : owner->nodes_)
                if (node == id)
                    owner->streamEnded();
        };
        return e;
    }();
    coreListener_->registry = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    if (coreListener_->registry)
        pw_registry_add_listener(coreListener_->registry, &coreListener_->registryHook, &registryEvents,
                                 coreListener_.get());
    for (const SharedMonitor& monitor : monitors) {
        nodes_.push_back(monitor.node);
        const std::size_t index = frames_.addStream(monitor.place);
        streams_.push_back(std::make_unique<MonitorStream>(*this, core_, index, monitor.node, maxFramesPerSecond));
    }
}

PipeWireScreens::~PipeWireScreens() {
    if (endIdle_)
        g_source_remove(endIdle_);
    streams_.clear();
    if (coreListener_) {
        spa_hook_remove(&coreListener_->hook);
        if (coreListener_->registry) {
            spa_hook_remove(&coreListener_->registryHook);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(coreListener_->registry));
        }
    }
    if (core_)
        pw_core_disconnect(core_);
    if (context_)
        pw_context_destroy(context_);
}

void PipeWireScreens::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    for (auto& stream : streams_)
        stream->setActive(active);
}

void PipeWireScreens::streamEnded() {
    if (endReported_)
        return;
    endReported_ = true;
    // Told from an idle callback, so whoever is told may tear these streams down.
    endIdle_ = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* self = static_cast<PipeWireScreens*>(data);
            self->endIdle_ = 0;
            if (self->ended_)
                self->ended_();
            return G_SOURCE_REMOVE;
        },
        this);
}

} // namespace zorbinka::wayland
