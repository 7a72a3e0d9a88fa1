#pragma once

#include "platform/wayland/PipeWireLoopSource.h"
#include "platform/wayland/ScreenCastFrames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct pw_context;
struct pw_core;

namespace zorbinka::wayland {

// One shared monitor: the PipeWire node the portal named and where it lies.
struct SharedMonitor {
    std::uint32_t node = 0;
    StreamPlace place;
};

// Why the streams ended.
enum class StreamsEnd {
    // The connection to PipeWire broke: PipeWire itself went away.
    RemoteLost,
    // Every shared monitor's node went away: the compositor ended the cast.
    MonitorsGone,
    // A stream failed.
    StreamFailed,
};

// One PipeWire connection, to the remote the portal opened, and its streams, one a
// shared monitor.
// Each keeps its newest full frame (the one before goes back to the compositor when a
// new one arrives; nothing is copied) and the pointer's position from the buffers'
// cursor metadata.
class PipeWireConnection {
public:
    // At most this many frames a second are asked of the compositor: a still screen costs
    // nothing either way, and a changing one costs a frame each.
    static constexpr int defaultMaxFramesPerSecond = 30;

    struct Events {
        // Called once, from the main loop, when the remote or a stream goes away for good.
        std::function<void(StreamsEnd why)> ended;
        // What is shown may have changed: a new full frame on a stream, or the pointer
        // moved, came or left.
        std::function<void()> changed;
    };

    // Takes the remote's fd.
    PipeWireConnection(int remoteFd, const std::vector<SharedMonitor>& monitors, Events events,
                       int maxFramesPerSecond = defaultMaxFramesPerSecond);
    ~PipeWireConnection();
    PipeWireConnection(const PipeWireConnection&) = delete;
    PipeWireConnection& operator=(const PipeWireConnection&) = delete;

    // False when the remote could not be reached or a stream could not connect; `ended`
    // is not called for that.
    bool connected() const { return core_ != nullptr && streamsConnected_; }
    const ScreenCastFrames& frames() const { return frames_; }
    // True once any stream delivered a full frame.
    bool pictureCame() const { return pictureCame_; }
    // Paused streams get no frames: the compositor stops sending them. What they kept
    // from before a pause is never read after it: the frames and the pointer are taken
    // afresh from the buffers that come once they resume.
    void setActive(bool active);
    bool active() const { return active_; }

private:
    class MonitorStream;
    bool connect(int remoteFd);
    void hearTheRemoteGo();
    void hearNodesGo();
    void addStream(const SharedMonitor& monitor, int maxFramesPerSecond);
    void streamsEnded(StreamsEnd why);
    void nodeRemoved(std::uint32_t node);

    PipeWireLoopSource loop_;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    struct CoreListener;
    std::unique_ptr<CoreListener> coreListener_;
    ScreenCastFrames frames_;
    std::vector<std::unique_ptr<MonitorStream>> streams_;
    std::vector<std::uint32_t> nodes_;
    Events events_;
    bool streamsConnected_ = true;
    bool pictureCame_ = false;
    bool endReported_ = false;
    StreamsEnd endedWhy_ = StreamsEnd::StreamFailed;
    unsigned endIdle_ = 0;
    bool active_ = true;
};

} // namespace zorbinka::wayland
