#pragma once

#include "platform/Toolkit.h"
#include "platform/WinApi.h"
#include "views/extended/AdvancedLayout.h"

#include <memory>
#include <string_view>

namespace zorbinka {

enum class BulkGroup;
class AboutWindow;
class Ukazatel;
class ViewModeFile;

// The extended view: mirrors the standard view's results, has its own lock, copies
// values to the clipboard and can be pinned on top. Each opening creates a new one.
class Advanced final : private tk::FormEvents {
public:
    // Creates the window hidden, with every control as the layout gives it.
    Advanced(tk::Toolkit& toolkit, WinApi& api, const ViewModeFile& viewMode, AboutWindow& about,
             Ukazatel& standard);
    ~Advanced();

    void Form_Load();
    void Form_KeyDown(std::int16_t keyCode, std::int16_t shift);
    void Form_QueryUnload();
    void MirrorTick(); // Timer1_Timer

    void Command1_Click(); // bulk copy R, G, B
    void Command2_Click(); // bulk copy H, S, L
    void Command3_Click(); // "Základní"
    void Command4_Click(); // "Informace"
    void Command5_Click(); // "Konec"
    void Check1_Click();   // pin

    // The nine copy pictures and the two help pictures.
    void copyPicture_Click(AdvancedId picture);
    void Image6_Click();
    void Image7_Click();

    tk::Form& form() { return *form_; }
    tk::Control& control(AdvancedId id) { return form_->control(id); }
    bool loaded() const { return form_->loaded(); }

private:
    void onQueryUnload() override { Form_QueryUnload(); }
    void onKeyDown(std::int16_t keyCode, std::int16_t shift) override { Form_KeyDown(keyCode, shift); }
    void onClick(int id) override;
    void onTimer(int id) override;

    void lock();
    void unlock();
    void togglePin();
    void BulkCopy(BulkGroup group);

    tk::Toolkit& toolkit_;
    WinApi& api_;
    const ViewModeFile& viewMode_;
    AboutWindow& about_;
    Ukazatel& standard_;
    std::unique_ptr<tk::Form> form_;
    // Shared with a running bulk copy, which outlives an unload of this window on its
    // own stack frame: it checks the flag after every wait before touching anything.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace zorbinka
