/*
 * The loupe window turns each sampling reading into a magnified view. gfnShowReading reads the
 * screen block around the reading once, sized for the smallest zoom, and redraw cuts the current
 * zoom's grid from the middle of that block. Keys and the wheel change the zoom or nudge the
 * pointer, and F5, F6 and Ctrl+L go to the standard view. The watched block is cleared both on
 * unload and on destruction.
 */
#include "views/loupe/Lupa.h"

#include "views/standard/Ukazatel.h"

#include <string>

namespace zorbinka {

namespace {

constexpr int shiftedArrowPixels = 10;

} // namespace

Lupa::Lupa(tk::Toolkit& toolkit, WinApi& api, Ukazatel& standard)
    : api_(api), standard_(standard), form_(toolkit.createForm(lupaLayout(), *this)) {}

Lupa::~Lupa() {
    // Unregisters the watched block, just as an unload does.
    api_.watchScreenBlock(nullptr);
}

void Lupa::show(tk::Form& opener) {
    form_->show(&opener);
    control(Lupa_Picture1).setFocus();
}

void Lupa::gfnShowReading(const CursorPos& position, ColorValue reading) {
    const tk::DeviceArea area = control(Lupa_Picture1).deviceArea();
    // The smallest zoom fits the most cells, so this block covers the grid of every zoom; 110
    // device pixels at zoom 4 and scale 1 give 27 cells.
    const int side = loupe::cellGrid(area, loupe::minZoom).cellsPerSide;
    const ScreenBlock block = loupe::blockAround(position, side);
    api_.readScreenBlock(block, block_);
    api_.watchScreenBlock(&block);
    // A short read returns here and keeps the previous block, centre and status.
    if (block_.size() != static_cast<std::size_t>(side) * static_cast<std::size_t>(side))
        return;
    // The block is a second look at the screen; its centre is the tick's own reading, so
    // the centre cell and the texts never disagree.
    auto& centre = block_[block_.size() / 2];
    // An unreadable centre, or a reading above maxColorValue, keeps the block's own pixel.
    if (centre != tk::unreadableCell && reading <= maxColorValue)
        centre = reading;
    centre_ = position;
    blockSide_ = side;
    read_ = true;
    redraw();
    showStatus();
}

void Lupa::redraw() {
    if (!read_)
        return;
    const loupe::CellGrid grid = loupe::cellGrid(control(Lupa_Picture1).deviceArea(), zoom_);
    loupe::centreCells(block_, blockSide_, grid.cellsPerSide, cells_);
    // The side is odd, so size / 2 is the middle cell: with 11 x 11 = 121 cells, index 60 is row
    // 5, column 5.
    const ColorValue centre = cells_[cells_.size() / 2];
    control(Lupa_Picture1)
        .setMagnifiedPixels(
            {.cellsPerSide = grid.cellsPerSide,
             .cellPixels = grid.cellPixels,
             .cells = cells_,
             .centreFrame = centre == tk::unreadableCell ? 0 : loupe::contrastingFrame(centre)});
}

void Lupa::showStatus() {
    std::string status = "Poloha: " + std::to_string(centre_.x) + ", " + std::to_string(centre_.y);
    if (pointerFixed_)
        status += "\r\nŠipky zde ukazatelem nepohnou.";
    control(Lupa_Label1).setText(status);
}

void Lupa::Form_KeyDown(std::int16_t keyCode, std::int16_t shift) {
    // Shift makes each arrow press move 10 pixels instead of 1.
    const int step = (shift & tk::shiftMaskShift) ? shiftedArrowPixels : 1;
    switch (keyCode) {
    case tk::keyEscape:
        return form_->unload();
    // Only plain Ctrl is accepted: shift must equal the Ctrl mask exactly, so Ctrl+Shift+L does
    // nothing.
    case tk::keyL:
        // The same shortcut that opened it, read as the standard view reads Ctrl+X.
        if (shift == tk::shiftMaskCtrl)
            return standard_.lupa_Click();
        return;
    case tk::keyF5:
        return standard_.zablok_Click();
    case tk::keyF6:
        return standard_.odblok_Click();
    case tk::keyPlus:
    case tk::keyNumPlus:
        return setZoom(loupe::zoomAfter(zoom_, 1));
    case tk::keyMinus:
    case tk::keyNumMinus:
        return setZoom(loupe::zoomAfter(zoom_, -1));
    case tk::keyLeft:
        return movePointer(-step, 0);
    case tk::keyRight:
        return movePointer(step, 0);
    case tk::keyUp:
        return movePointer(0, -step);
    case tk::keyDown:
        return movePointer(0, step);
    default:
        return;
    }
}

void Lupa::Picture1_MouseWheel(int notches) {
    setZoom(loupe::zoomAfter(zoom_, notches));
}

void Lupa::setZoom(int zoom) {
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    redraw();
}

void Lupa::movePointer(int dx, int dy) {
    CursorPos position;
    if (!api_.GetCursorPos(position))
        return;
    // The refusal is reported once. pointerFixed_ then stays set, so the note stays on the status
    // line for this loupe's life.
    if (api_.SetCursorPos(position.x + dx, position.y + dy) || pointerFixed_)
        return;
    pointerFixed_ = true;
    showStatus();
}

void Lupa::Form_QueryUnload() {
    api_.watchScreenBlock(nullptr);
}

// Only wheel turns over the magnifier change the zoom.
void Lupa::onMouseWheel(int id, int notches) {
    if (id == Lupa_Picture1)
        Picture1_MouseWheel(notches);
}

} // namespace zorbinka
