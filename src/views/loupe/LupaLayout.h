#pragma once

#include "platform/Toolkit.h"

namespace zorbinka {

// Controls of the loupe.
enum LupaId : int {
    Lupa_Picture1 = 1, // the magnified pixels
    Lupa_Label1,       // status line: the pointer's position, and a note
};

// The loupe's layout table: 11 cells of 10 device-independent pixels fill the
// magnifier (1650 twips), with the status line beneath.
const tk::FormSpec& lupaLayout();

} // namespace zorbinka
