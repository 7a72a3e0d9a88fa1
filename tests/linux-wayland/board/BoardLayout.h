#pragma once

// Where the Wayland colour board puts its patches: the window split into three columns
// and two rows, in the order of the patches. Shared by the board and the tests that
// point at it, so both agree without asking each other.

#include "support/BoardPatches.h"

namespace zorbinka::board {

inline constexpr int boardColumns = 3;
inline constexpr int boardRows = 2;
static_assert(boardColumns * boardRows == patchCount);

struct PatchArea {
    int x, y, width, height;
};

// The patch's rectangle in a board of this size (window coordinates).
inline PatchArea patchArea(Patch patch, int boardWidth, int boardHeight) {
    const int column = patch % boardColumns, row = patch / boardColumns;
    const int left = column * boardWidth / boardColumns, right = (column + 1) * boardWidth / boardColumns;
    const int top = row * boardHeight / boardRows, bottom = (row + 1) * boardHeight / boardRows;
    return {left, top, right - left, bottom - top};
}

} // namespace zorbinka::board
