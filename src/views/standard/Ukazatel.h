#pragma once

#include "color/ColorText.h"
#include "platform/Toolkit.h"
#include "platform/WinApi.h"
#include "sampling/SamplingTick.h"
#include "views/standard/UkazatelLayout.h"

#include <memory>

namespace zorbinka {

class Advanced;
class Lupa;
class AboutWindow;
class ViewModeFile;

// The standard view: the startup window, which owns the sampling.
class Ukazatel final : private tk::FormEvents {
public:
    Ukazatel(tk::Toolkit& toolkit, WinApi& api, const ViewModeFile& viewMode, AboutWindow& about);
    ~Ukazatel();

    // Creates nothing new: runs Form_Load and shows the window unless it switched to
    // the extended view; the swatch takes the focus.
    void start();

    // Handlers, named as the form names them.
    void Form_Load();
    void Form_KeyDown(std::int16_t keyCode, std::int16_t shift);
    void zablok_Click();
    void odblok_Click();
    void info_Click();
    void exit_Click();
    void adv_Click();
    // Opens the loupe, or closes it when open.
    void lupa_Click();
    void Timer1_Timer();

    // What the extended view uses of this window.
    tk::Form& form() { return *form_; }
    tk::Control& control(UkazatelId id) { return form_->control(id); }
    bool visible() const { return form_->visible(); }
    void setVisible(bool visible) { form_->setVisible(visible); }

    // The extended view, while one exists (tests).
    Advanced* advanced() { return advanced_.get(); }
    // The loupe, while one exists (tests).
    Lupa* lupa() { return lupa_.get(); }

private:
    void onKeyDown(std::int16_t keyCode, std::int16_t shift) override { Form_KeyDown(keyCode, shift); }
    void onClick(int id) override;
    void onTimer(int id) override;

    tk::Toolkit& toolkit_;
    WinApi& api_;
    const ViewModeFile& viewMode_;
    AboutWindow& about_;
    std::unique_ptr<tk::Form> form_;
    // Window-level values that serve the sampling tick alone.
    CursorPos CursorPos_{};
    ComponentTexts components_;
    SamplingFields fields_;
    std::unique_ptr<Advanced> advanced_;
    std::unique_ptr<Lupa> lupa_;
};

} // namespace zorbinka
