// "Přichytit": keeps the extended view above all windows that are not pinned themselves.

#include "views/extended/Advanced.h"

namespace zorbinka {

void Advanced::Check1_Click() {
    // Two tests, each reading the value afresh; the greyed value 2 leaves the window as it is.
    const tk::NativeHandle window = form_->hWnd();
    if (control(Advanced_Check1).value() == 1)
        api_.SetWindowPos(window, insertTopmost, 0, 0, 0, 0, swpNoMove | swpNoSize);
    if (control(Advanced_Check1).value() == 0)
        api_.SetWindowPos(window, insertNoTopmost, 0, 0, 0, 0, swpNoMove | swpNoSize);
}

// Ctrl+Q: setting the value from code raises no click, so the handler is called here.
void Advanced::togglePin() {
    tk::Control& check = control(Advanced_Check1);
    check.setValue(check.value() == 1 ? 0 : 1);
    Check1_Click();
}

} // namespace zorbinka
