#pragma once

// A monitor plugged in while the session runs: mutter's virtual monitor, made by a
// org.gnome.Mutter.ScreenCast RecordVirtual stream. Mutter makes the monitor once a
// PipeWire consumer of the stream settles on a size, gives it the new size when the
// consumer asks for another (a mode change), and takes it away when the session stops
// (the monitor unplugged). The consumer here takes the frames and gives them straight back.

#include "linux-wayland/SessionBus.h"

#include <memory>
#include <string>

namespace zorbinka::linux_wayland {

class VirtualMonitor {
public:
    // Plugs in a monitor of this size; check plugged() before use.
    VirtualMonitor(SessionBus& bus, int width, int height);
    // Unplugs it, if it is still in.
    ~VirtualMonitor();
    VirtualMonitor(const VirtualMonitor&) = delete;
    VirtualMonitor& operator=(const VirtualMonitor&) = delete;

    // True once mutter lists one monitor more than before.
    bool plugged() const { return plugged_; }
    // Why plugging failed; empty when it did not.
    const std::string& failure() const { return failure_; }
    // Its connector, as mutter's display configuration names it.
    const std::string& connector() const { return connector_; }

    // Changes its mode to another size; true once mutter lists it at that size.
    bool changeMode(int width, int height);
    // Unplugs it; true once mutter no longer lists it.
    bool unplug();

private:
    class Consumer;

    bool plug(int width, int height);
    bool listedAt(int width, int height) const;

    SessionBus& bus_;
    std::string sessionPath_;
    std::unique_ptr<Consumer> consumer_;
    std::string connector_;
    bool plugged_ = false;
    std::string failure_;
};

} // namespace zorbinka::linux_wayland
