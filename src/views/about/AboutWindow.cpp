#include "views/about/AboutWindow.h"

#include "views/about/Informace.h"

namespace zorbinka {

AboutWindow::AboutWindow(tk::Toolkit& toolkit, WinApi& api) : toolkit_(toolkit), api_(api) {}

AboutWindow::~AboutWindow() = default;

void AboutWindow::show(tk::Form& owner) {
    if (isOpen()) {
        window_->form().bringToFront();
        return;
    }
    // An unloaded window is replaced: each opening loads afresh and runs Form_Load.
    window_ = std::make_unique<Informace>(toolkit_, api_);
    window_->Form_Load();
    window_->form().show(&owner);
}

bool AboutWindow::isOpen() const {
    return window_ && window_->loaded();
}

} // namespace zorbinka
