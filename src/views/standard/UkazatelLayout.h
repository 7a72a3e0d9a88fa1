#pragma once

#include "platform/Toolkit.h"

namespace zorbinka {

// Controls and menu items of the standard view, by the names the form gives them.
enum UkazatelId : int {
    Ukazatel_Picture1 = 1,
    Ukazatel_Label1,
    Ukazatel_Label2,
    Ukazatel_Text1,
    Ukazatel_Text2,
    Ukazatel_Text3,
    Ukazatel_Label4,
    Ukazatel_Text8,
    Ukazatel_Text7,
    Ukazatel_Text6,
    Ukazatel_Label5,
    Ukazatel_Label6,
    Ukazatel_Text9,
    Ukazatel_Label3,
    Ukazatel_Text4,
    Ukazatel_Text5,
    Ukazatel_Label7,
    Ukazatel_Timer1,
    // menu
    Ukazatel_zorbinka = 100,
    Ukazatel_zablok,
    Ukazatel_odblok,
    Ukazatel_od1,
    Ukazatel_info,
    Ukazatel_od2,
    Ukazatel_exit,
    Ukazatel_vzhled,
    Ukazatel_adv,
    Ukazatel_od3,
    Ukazatel_lupa,
};

// The standard view's layout table.
const tk::FormSpec& ukazatelLayout();

} // namespace zorbinka
