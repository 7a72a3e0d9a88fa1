#pragma once

#include "platform/Toolkit.h"
#include "platform/WinApi.h"
#include "views/about/InformaceLayout.h"

#include <memory>
#include <string>

namespace zorbinka {

// The About window: program name, version line, freeware note and the maker's link.
class Informace final : private tk::FormEvents {
public:
    Informace(tk::Toolkit& toolkit, WinApi& api);
    ~Informace();

    void Form_Load();
    void Label5_Click();
    void Command1_Click();

    tk::Form& form() { return *form_; }
    bool loaded() const { return form_->loaded(); }

    // "Verze 2.0 (sestavení: 5)" for major 2, minor 0, revision 5.
    static std::string versionLine(const tk::VersionNumbers& version);

private:
    void onClick(int id) override;

    tk::Toolkit& toolkit_;
    WinApi& api_;
    std::unique_ptr<tk::Form> form_;
};

} // namespace zorbinka
