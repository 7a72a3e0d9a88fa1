/*
 * Finds the loupe's cells in a captured image of its window and reads pixels by their offset from
 * the centre cell. The constructor works out a pixel resolution from the image width and sets the
 * cell size, an odd cell count and the grid origin. at, cell, cellIsWhole and cellIsHatch all
 * index through these values.
 */
#include "linux-e2e/LoupePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zorbinka::linux_e2e {

namespace {

int twipsToPixels(int twips, int resolution) {
    // Adding 720 rounds half up: 1650 twips at 96 gives 159120 / 1440, which is 110.
    return static_cast<int>((static_cast<long long>(twips) * resolution + 720) / 1440);
}

} // namespace

std::string hexOf(unsigned long colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06lX", colour & 0xFFFFFF);
    return text;
}

LoupePicture::LoupePicture(XWindow window, int scale, int zoom) {
    read_ = readWindow(window, image_);
    if (!read_)
        return;
    // Integer division by scale comes first. A width of 320 at scale 2 gives 160 * 1440 / 2400 =
    // 96.
    const int resolution = static_cast<int>(std::lround(image_.width / scale * 1440.0 / 2400));
    const int left = twipsToPixels(375, resolution) * scale, top = twipsToPixels(120, resolution) * scale;
    const int side = twipsToPixels(1650, resolution) * scale;
    cell_ = zoom * scale;
    count_ = side / cell_;
    // An odd count keeps a centre cell. If side / cell gives 10, the count becomes 9.
    if (count_ % 2 == 0)
        --count_;
    // Pixels left over are split on both sides: side 110 with 9 cells of 12 leaves 2, so the grid
    // starts 1 pixel in.
    left_ = left + (side - count_ * cell_) / 2;
    top_ = top + (side - count_ * cell_) / 2;
}

unsigned long LoupePicture::at(int dx, int dy, int x, int y) const {
    // count / 2 + dx turns an offset from the centre into a column index, so dx runs from -count/2
    // to count/2.
    return image_.at(left_ + (count_ / 2 + dx) * cell_ + x, top_ + (count_ / 2 + dy) * cell_ + y);
}

bool LoupePicture::cellIsWhole(int dx, int dy) const {
    // A border of cell_/5 (at least 1) is skipped, so frame lines on the cell edges do not count:
    // a 10-pixel cell is checked at 2..7.
    const int frame = std::max(1, cell_ / 5);
    for (int y = frame; y < cell_ - frame; ++y)
        for (int x = frame; x < cell_ - frame; ++x)
            if (at(dx, dy, x, y) != cell(dx, dy))
                return false;
    return true;
}

bool LoupePicture::cellIsHatch(int dx, int dy) const {
    bool dark = false, light = false;
    const int frame = std::max(1, cell_ / 5);
    for (int y = frame; y < cell_ - frame; ++y)
        for (int x = frame; x < cell_ - frame; ++x) {
            const unsigned long c = at(dx, dy, x, y);
            dark = dark || c == 0x000000;
            light = light || c == 0xD0D0D0;
            // Any third colour fails at once; both stripe tones must also appear.
            if (c != 0x000000 && c != 0xD0D0D0)
                return false;
        }
    return dark && light;
}

} // namespace zorbinka::linux_e2e
