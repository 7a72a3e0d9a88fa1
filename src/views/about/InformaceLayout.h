#pragma once

#include "platform/Toolkit.h"

namespace zorbinka {

enum InformaceId : int {
    Informace_Image1 = 1,
    Informace_Label1,
    Informace_Label2,
    Informace_Frame1,
    Informace_Label3,
    Informace_Label4,
    Informace_Label5,
    Informace_Command1,
};

// The About window's layout table.
const tk::FormSpec& informaceLayout();

} // namespace zorbinka
