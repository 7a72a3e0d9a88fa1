#include "platform/wayland/PipeWireConnection.h"

#include "platform/wayland/FrameNudge.h"
#include "platform/wayland/HeldBuffer.h"
#include "platform/wayland/StreamBuffers.h"
#include "platform/wayland/StreamFormats.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <glib.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <optional>

namespace zorbinka::wayland {

struct PipeWireConnection::CoreListener {
    PipeWireConnection* owner;
    spa_hook hook{};
    pw_registry* registry = nullptr;
    spa_hook registryHook{};
};

// One monitor's stream: it connects with the formats the program reads, keeps the newest
// full frame and gives the one before back, and tells the frames where the pointer is.
class PipeWireConnection::MonitorStream {
public:
    MonitorStream(PipeWireConnection& owner, pw_core* core, std::size_t index, std::uint32_t node,
                  int maxFramesPerSecond)
        : owner_(owner), index_(index),
          held_([this](pw_buffer* buffer) { pw_stream_queue_buffer(stream_, buffer); }),
          nudge_({[this] { return streaming_; }, [this] { return owner_.active_; },
                  [this](bool active) { pw_stream_set_active(stream_, active); }}) {
        stream_ = pw_stream_new(core, "zorbinka",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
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
        spa_pod_builder builder =
            SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
        const spa_pod* format = formatOffer(builder, maxFramesPerSecond);
        const auto flags =
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
        connected_ = pw_stream_connect(stream_, PW_DIRECTION_INPUT, node, flags, &format, 1) >= 0;
    }

    ~MonitorStream() {
        // The stream takes its buffers with it.
        held_.removedAll();
        spa_hook_remove(&listener_);
        pw_stream_destroy(stream_);
    }

    MonitorStream(const MonitorStream&) = delete;
    MonitorStream& operator=(const MonitorStream&) = delete;

    bool connected() const { return connected_; }

    // The monitor's node went away: the stream idles for good and shows nothing.
    void monitorGone() {
        gone_ = true;
        setActive(false);
    }
    bool gone() const { return gone_; }

    void setActive(bool active) {
        pw_stream_set_active(stream_, active && !gone_);
        if (active)
            return;
        // The kept frame goes back to the compositor; until new buffers come, this monitor
        // shows nothing and sees no pointer.
        held_.giveBack();
        owner_.frames_.dropFrame(index_);
        pointer_ = std::nullopt;
        owner_.frames_.setPointer(index_, std::nullopt);
    }

private:
    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        auto* self = static_cast<MonitorStream*>(data);
        // A stream whose monitor left the cast ends as it likes; it was given up already.
        const bool failed =
            state == PW_STREAM_STATE_ERROR || (state == PW_STREAM_STATE_UNCONNECTED && self->wasConnected_);
        if (failed && !self->gone_)
            self->owner_.streamsEnded(StreamsEnd::StreamFailed);
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
            self->wasConnected_ = true;
        self->streaming_ = state == PW_STREAM_STATE_STREAMING;
        // The screen may have changed while the stream was paused: the compositor owes a
        // fresh frame.
        if (self->streaming_) {
            self->nudge_.frameOwed();
            self->nudge_.checkLater();
        }
    }

    static void onParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
        auto* self = static_cast<MonitorStream*>(data);
        if (id != SPA_PARAM_Format)
            return;
        // A new format brings new buffers: the old ones are the stream's to free.
        self->held_.removedAll();
        self->owner_.frames_.dropFrame(self->index_);
        spa_video_info_raw info{};
        if (!param || spa_format_video_raw_parse(param, &info) < 0)
            return;
        self->order_ = byteOrderOf(info.format);
        self->owner_.frames_.setFrameSize(self->index_, static_cast<int>(info.size.width),
                                          static_cast<int>(info.size.height));
        std::array<std::uint8_t, 1024> storage{};
        spa_pod_builder builder =
            SPA_POD_BUILDER_INIT(storage.data(), static_cast<std::uint32_t>(storage.size()));
        std::array<const spa_pod*, 3> params = bufferParams(builder);
        pw_stream_update_params(self->stream_, params.data(), static_cast<std::uint32_t>(params.size()));
    }

    static void onRemoveBuffer(void* data, pw_buffer* buffer) {
        auto* self = static_cast<MonitorStream*>(data);
        if (self->held_.removed(buffer))
            self->owner_.frames_.dropFrame(self->index_);
    }

    static void onProcess(void* data) { static_cast<MonitorStream*>(data)->takeBuffers(); }

    // Every waiting buffer is looked at for the pointer; only the newest full frame is
    // kept, and the one kept before goes back.
    void takeBuffers() {
        pw_buffer* newest = nullptr;
        bool pointerNews = false;
        while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream_)) {
            pointerNews = lookForThePointer(*buffer) || pointerNews;
            if (frameIn(buffer).data) {
                if (newest)
                    pw_stream_queue_buffer(stream_, newest);
                newest = buffer;
                nudge_.frameCame();
            } else {
                pw_stream_queue_buffer(stream_, buffer);
            }
        }
        nudge_.checkLater();
        if (newest)
            showFrame(newest);
        if ((newest || pointerNews) && owner_.events_.changed)
            owner_.events_.changed();
    }

    // The frames say whether the place is news: the pointer moved, came or left. A
    // pointer-only update that moves the pointer leaves the frame behind it.
    bool lookForThePointer(const pw_buffer& buffer) {
        const bool moved =
            readPointer(*buffer.buffer, pointer_) && owner_.frames_.setPointer(index_, pointer_);
        if (moved && !frameIn(&buffer).data)
            nudge_.pointerMoved();
        return moved;
    }

    void showFrame(pw_buffer* buffer) {
        owner_.frames_.setFrame(index_, frameIn(buffer));
        owner_.pictureCame_ = true;
        held_.keep(buffer);
    }

    FrameView frameIn(const pw_buffer* buffer) const {
        return frameOf(*buffer->buffer, owner_.frames_.frameWidth(index_), owner_.frames_.frameHeight(index_),
                       order_);
    }

    PipeWireConnection& owner_;
    std::size_t index_;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    HeldBuffer held_;
    FrameByteOrder order_ = FrameByteOrder::Bgrx;
    bool connected_ = false;
    bool gone_ = false;
    bool wasConnected_ = false;
    bool streaming_ = false;
    // The pointer's place in the newest buffer that told it.
    std::optional<FramePoint> pointer_;
    FrameNudge nudge_;
};

PipeWireConnection::PipeWireConnection(int remoteFd, const std::vector<SharedMonitor>& monitors,
                                       Events events, int maxFramesPerSecond)
    : events_(std::move(events)) {
    if (!connect(remoteFd))
        return;
    coreListener_ = std::make_unique<CoreListener>(CoreListener{this});
    hearTheRemoteGo();
    hearNodesGo();
    for (const SharedMonitor& monitor : monitors)
        addStream(monitor, maxFramesPerSecond);
}

bool PipeWireConnection::connect(int remoteFd) {
    // The context starts PipeWire's data-loop thread; the streams' events come on the
    // main loop all the same, through the loop source.
    context_ = pw_context_new(loop_.loop(), nullptr, 0);
    if (!context_) {
        close(remoteFd);
        return false;
    }
    core_ = pw_context_connect_fd(context_, remoteFd, nullptr, 0);
    return core_ != nullptr;
}

void PipeWireConnection::hearTheRemoteGo() {
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = [](void* data, std::uint32_t id, int, int, const char*) {
            // An error on the core itself is the remote going away.
            if (id == PW_ID_CORE)
                static_cast<CoreListener*>(data)->owner->streamsEnded(StreamsEnd::RemoteLost);
        };
        return e;
    }();
    pw_core_add_listener(core_, &coreListener_->hook, &coreEvents, coreListener_.get());
}

void PipeWireConnection::hearNodesGo() {
    // A monitor's node going away is that monitor leaving the cast (a stream whose node is
    // gone only idles, it never fails); all of them going is the compositor ending it.
    static const pw_registry_events registryEvents = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global_remove = [](void* data, std::uint32_t id) {
            static_cast<CoreListener*>(data)->owner->nodeRemoved(id);
        };
        return e;
    }();
    coreListener_->registry = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    if (coreListener_->registry)
        pw_registry_add_listener(coreListener_->registry, &coreListener_->registryHook, &registryEvents,
                                 coreListener_.get());
}

void PipeWireConnection::addStream(const SharedMonitor& monitor, int maxFramesPerSecond) {
    nodes_.push_back(monitor.node);
    const std::size_t index = frames_.addStream(monitor.place);
    streams_.push_back(
        std::make_unique<MonitorStream>(*this, core_, index, monitor.node, maxFramesPerSecond));
    streamsConnected_ = streamsConnected_ && streams_.back()->connected();
}

PipeWireConnection::~PipeWireConnection() {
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

void PipeWireConnection::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    for (auto& stream : streams_)
        stream->setActive(active);
}

void PipeWireConnection::nodeRemoved(std::uint32_t node) {
    bool ours = false, anyLeft = false;
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        if (nodes_[i] == node && !streams_[i]->gone()) {
            ours = true;
            streams_[i]->monitorGone();
        }
        anyLeft = anyLeft || !streams_[i]->gone();
    }
    if (ours && !anyLeft)
        streamsEnded(StreamsEnd::MonitorsGone);
}

void PipeWireConnection::streamsEnded(StreamsEnd why) {
    if (endReported_)
        return;
    endReported_ = true;
    endedWhy_ = why;
    // Told from an idle callback, so whoever is told may tear these streams down.
    endIdle_ = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* self = static_cast<PipeWireConnection*>(data);
            self->endIdle_ = 0;
            if (self->events_.ended)
                self->events_.ended(self->endedWhy_);
            return G_SOURCE_REMOVE;
        },
        this);
}

} // namespace zorbinka::wayland
