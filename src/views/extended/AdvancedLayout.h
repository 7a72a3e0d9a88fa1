#pragma once

#include "platform/Toolkit.h"

namespace zorbinka {

// Controls of the extended view, by the names the form gives them.
enum AdvancedId : int {
    Advanced_Frame1 = 1,
    Advanced_Shape1,
    Advanced_Label1,
    Advanced_Label2,
    Advanced_Label3,
    Advanced_Image2,
    Advanced_Image1,
    Advanced_Shape2,
    Advanced_Picture1,
    Advanced_Command3,
    Advanced_Check1,
    Advanced_Command4,
    Advanced_Command5,
    Advanced_Image14,
    Advanced_Timer1,
    Advanced_Frame2,
    Advanced_Frame3,
    Advanced_Frame4,
    Advanced_Label4,
    Advanced_Text1,
    Advanced_Image3,
    Advanced_Label5,
    Advanced_Text2,
    Advanced_Image4,
    Advanced_Label6,
    Advanced_Text3,
    Advanced_Image5,
    Advanced_Command1,
    Advanced_Image6,
    Advanced_Label7,
    Advanced_Label11,
    Advanced_Text6,
    Advanced_Image10,
    Advanced_Label10,
    Advanced_Text5,
    Advanced_Image9,
    Advanced_Label9,
    Advanced_Text4,
    Advanced_Image8,
    Advanced_Command2,
    Advanced_Image7,
    Advanced_Label8,
    Advanced_Label12,
    Advanced_Text7,
    Advanced_Image11,
    Advanced_Label13,
    Advanced_Text8,
    Advanced_Image12,
    Advanced_Label14,
    Advanced_Text9,
    Advanced_Image13,
};

// How often the extended view asks to copy the standard view's results, in
// milliseconds. Every toolkit raises a timer interval below 10 ms to 10 ms, as Windows
// does (USER_TIMER_MINIMUM), so the mirror runs every 10 ms, as often as the sampling.
inline constexpr int mirrorIntervalMs = 1;

// The extended view's layout table.
const tk::FormSpec& advancedLayout();

} // namespace zorbinka
