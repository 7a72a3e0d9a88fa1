#pragma once

#include "platform/Toolkit.h"
#include "platform/WinApi.h"
#include "views/loupe/LoupeGeometry.h"
#include "views/loupe/LupaLayout.h"

#include <memory>
#include <vector>

namespace zorbinka {

class Ukazatel;

// The loupe: the screen pixels around the standard view's reading, magnified. It reads
// only when that view's tick hands it a reading, so it freezes with the view's lock and
// costs nothing while closed. Each opening creates a new one.
class Lupa final : private tk::FormEvents {
public:
    // Creates the window hidden.
    Lupa(tk::Toolkit& toolkit, WinApi& api, Ukazatel& standard);
    ~Lupa();

    // Shows the window beside `opener`, kept above other windows.
    void show(tk::Form& opener);
    // The reading of one sampling tick: the pointer's position and the swatch's colour.
    // The block around it is read here, and its centre is the reading's own colour.
    void gfnShowReading(const CursorPos& position, ColorValue reading);

    void Form_KeyDown(std::int16_t keyCode, std::int16_t shift);
    void Form_QueryUnload();
    void Picture1_MouseWheel(int notches);

    tk::Form& form() { return *form_; }
    tk::Control& control(LupaId id) { return form_->control(id); }
    bool loaded() const { return form_->loaded(); }

private:
    void onQueryUnload() override { Form_QueryUnload(); }
    void onKeyDown(std::int16_t keyCode, std::int16_t shift) override { Form_KeyDown(keyCode, shift); }
    void onMouseWheel(int id, int notches) override;

    void setZoom(int zoom);
    void movePointer(int dx, int dy);
    // Draws the cells of the current zoom from the last block read.
    void redraw();
    void showStatus();

    WinApi& api_;
    Ukazatel& standard_;
    std::unique_ptr<tk::Form> form_;
    int zoom_ = loupe::defaultZoom;
    // The last block read, as many pixels per side as the smallest zoom shows, so a
    // zoom change while the reading is locked still has the whole neighbourhood.
    CursorPos centre_{};
    int blockSide_ = 0;
    std::vector<ColorValue> block_;
    std::vector<ColorValue> cells_;
    bool pointerFixed_ = false; // arrows were refused: the platform moves no pointer
    bool read_ = false;
};

} // namespace zorbinka
