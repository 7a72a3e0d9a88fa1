/*
 * Builds the About window from its layout, with this object as the event sink, and sets the
 * version line when the window loads. Clicks are routed so that the link label hands the maker's
 * address to the shell and the OK button unloads the form.
 */
#include "views/about/Informace.h"

#include "BuildInfo.h"

namespace zorbinka {

Informace::Informace(tk::Toolkit& toolkit, WinApi& api)
    : toolkit_(toolkit), api_(api), form_(toolkit.createForm(informaceLayout(), *this)) {}

Informace::~Informace() = default;

std::string Informace::versionLine(const tk::VersionNumbers& version) {
    return "Verze " + std::to_string(version.major) + "." + std::to_string(version.minor) +
           " (sestavení: " + std::to_string(version.revision) + ")";
}

void Informace::Form_Load() {
    form_->control(Informace_Label2).setText(versionLine(toolkit_.versionNumbers()));
}

// The shell's answer is not looked at: a link that fails to open shows nothing.
void Informace::Label5_Click() {
    api_.ShellExecuteA(form_->hWnd(), "OPEN", build::makerUrl);
}

void Informace::Command1_Click() {
    form_->unload();
}

// Only the link label and the OK button react; every other id falls through with no effect.
void Informace::onClick(int id) {
    switch (id) {
    case Informace_Label5:
        Label5_Click();
        break;
    case Informace_Command1:
        Command1_Click();
        break;
    default:
        break;
    }
}

} // namespace zorbinka
