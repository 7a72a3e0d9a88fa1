/*
 * The standard window samples the colour under the pointer on each timer tick and passes each
 * reading to an open loupe. Its menu and keys lock or unlock that timer, open the about window,
 * end the program, switch to the extended view and open or close the loupe. It owns both the
 * extended view and the loupe, and builds a new one whenever the old one is found unloaded. start
 * must follow construction, so that Form_Load can pick the view before anything is shown.
 */
#include "views/standard/Ukazatel.h"

#include "settings/ViewModeFile.h"
#include "views/about/AboutWindow.h"
#include "views/extended/Advanced.h"
#include "views/loupe/Lupa.h"

namespace zorbinka {

namespace {

// Called from the constructor's initialiser list; fields_ is declared after form_, so the form
// already exists here.
SamplingFields samplingFields(tk::Form& form) {
    return {
        .Picture1 = form.control(Ukazatel_Picture1),
        .Text1 = form.control(Ukazatel_Text1),
        .Text2 = form.control(Ukazatel_Text2),
        .Text3 = form.control(Ukazatel_Text3),
        .Text4 = form.control(Ukazatel_Text4),
        .Text5 = form.control(Ukazatel_Text5),
        .Text6 = form.control(Ukazatel_Text6),
        .Text7 = form.control(Ukazatel_Text7),
        .Text8 = form.control(Ukazatel_Text8),
        .Text9 = form.control(Ukazatel_Text9),
    };
}

} // namespace

Ukazatel::Ukazatel(tk::Toolkit& toolkit, WinApi& api, const ViewModeFile& viewMode, AboutWindow& about)
    : toolkit_(toolkit), api_(api), viewMode_(viewMode), about_(about),
      form_(toolkit.createForm(ukazatelLayout(), *this)), fields_(samplingFields(*form_)) {}

Ukazatel::~Ukazatel() = default;

void Ukazatel::start() {
    Form_Load();
    // Form_Load may already have opened the extended view from the saved mode; the standard window
    // then stays hidden.
    if (advanced_ && advanced_->loaded())
        return;
    form_->show(nullptr);
    control(Ukazatel_Picture1).setFocus();
}

void Ukazatel::Form_Load() {
    control(Ukazatel_Label1).setText("F5 - zablokování výběru\r\nF6 - odblokování výběru");
    // Only the exact text "Adv" selects the extended view; any other value keeps the standard one.
    if (viewMode_.ReadViewMode() == "Adv")
        adv_Click();
}

void Ukazatel::Form_KeyDown(std::int16_t keyCode, std::int16_t /*shift*/) {
    // F5 stops and F6 restarts the sampling timer; the shift state is ignored.
    if (keyCode == tk::keyF5)
        control(Ukazatel_Timer1).setEnabled(false);
    if (keyCode == tk::keyF6)
        control(Ukazatel_Timer1).setEnabled(true);
}

void Ukazatel::zablok_Click() {
    control(Ukazatel_Timer1).setEnabled(false);
}

void Ukazatel::odblok_Click() {
    control(Ukazatel_Timer1).setEnabled(true);
}

void Ukazatel::info_Click() {
    about_.show(*form_);
}

void Ukazatel::exit_Click() {
    toolkit_.endProgram();
}

void Ukazatel::adv_Click() {
    // Hidden first; the extended view is then shown with this form as its owner.
    form_->setVisible(false);
    // Each opening after an unload starts afresh. An old extended view may still have
    // a bulk copy waiting on its stack; it notices through its own liveness flag.
    if (!advanced_ || !advanced_->loaded()) {
        advanced_ = std::make_unique<Advanced>(toolkit_, api_, viewMode_, about_, *this);
        advanced_->Form_Load();
    }
    advanced_->form().show(form_.get());
}

void Ukazatel::lupa_Click() {
    // A loupe closed from its own title bar or keys is unloaded, never destroyed from
    // inside its handlers; the next opening replaces it.
    if (lupa_ && lupa_->loaded())
        return lupa_->form().unload();
    // Destroys the previous loupe, which is already unloaded by this point.
    lupa_ = std::make_unique<Lupa>(toolkit_, api_, *this);
    // The loupe opens beside whichever view is currently loaded.
    tk::Form& opener = advanced_ && advanced_->loaded() ? advanced_->form() : *form_;
    lupa_->show(opener);
    // Shows the neighbourhood at once, also while the reading is locked.
    lupa_->gfnShowReading(CursorPos_, control(Ukazatel_Picture1).backColor());
}

void Ukazatel::Timer1_Timer() {
    // Sampling runs first, so the loupe gets the position and swatch colour from this same tick.
    SamplingTick(api_, fields_, CursorPos_, components_);
    if (lupa_ && lupa_->loaded())
        lupa_->gfnShowReading(CursorPos_, control(Ukazatel_Picture1).backColor());
}

void Ukazatel::onClick(int id) {
    // Ids with no handler here, such as the two top-level menus, fall through to default.
    switch (id) {
    case Ukazatel_zablok:
        zablok_Click();
        break;
    case Ukazatel_odblok:
        odblok_Click();
        break;
    case Ukazatel_info:
        info_Click();
        break;
    case Ukazatel_exit:
        exit_Click();
        break;
    case Ukazatel_adv:
        adv_Click();
        break;
    case Ukazatel_lupa:
        lupa_Click();
        break;
    default:
        break;
    }
}

void Ukazatel::onTimer(int id) {
    if (id == Ukazatel_Timer1)
        Timer1_Timer();
}

} // namespace zorbinka
