#pragma once

#include "platform/WinApi.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zorbinka::gtk {

// One way of reading the screen on Linux: the pointer's position and the pixels of the
// desktop, behind the four Windows API routines the views call to read them. A source
// that can also tell when what it shows may have changed says so, and the toolkit's
// screen-paced timers then read on its notices instead of on their interval.
class Screen {
public:
    Screen() = default;
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual bool GetCursorPos(CursorPos& position) = 0;
    // 0 when no context could be made.
    virtual DeviceContext CreateDCA(const char* driver, const char* device, const char* output) = 0;
    // invalidColor where nothing can be read.
    virtual ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) = 0;
    virtual bool DeleteDC(DeviceContext dc) = 0;

    // The loupe's reads (WinApi.h). The default reads pixel by pixel.
    virtual void readBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels);
    virtual bool movePointer(std::int32_t /*x*/, std::int32_t /*y*/) { return false; }
    virtual void watchBlock(const ScreenBlock* /*block*/) {}

    // False when no notices come: whatever reads the screen then reads on a timer.
    virtual bool tellsChanges() const { return false; }
    // Notices are gathered only while watched, so a program nobody reads for sleeps.
    virtual void watchChanges(bool /*watched*/) {}
    // A read is about to happen: what changes from now on is told again.
    virtual void readStarting() {}
    // Called from the main loop for each notice while watched.
    void setChangeListener(std::function<void()> changed) { changed_ = std::move(changed); }

protected:
    // What is shown may have changed.
    void tellChanged() const {
        if (changed_)
            changed_();
    }

private:
    std::function<void()> changed_;
};

} // namespace zorbinka::gtk
