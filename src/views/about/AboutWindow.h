#pragma once

#include "platform/Toolkit.h"
#include "platform/WinApi.h"

#include <memory>

namespace zorbinka {

class Informace;

// Opens the About window for either view. While one is open, another opening brings
// it to the front instead of stacking a second copy.
class AboutWindow {
public:
    AboutWindow(tk::Toolkit& toolkit, WinApi& api);
    ~AboutWindow();

    void show(tk::Form& owner);
    bool isOpen() const;
    Informace* window() { return window_.get(); } // tests

private:
    tk::Toolkit& toolkit_;
    WinApi& api_;
    std::unique_ptr<Informace> window_;
};

} // namespace zorbinka
