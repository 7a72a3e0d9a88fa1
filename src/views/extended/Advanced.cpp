#include "views/extended/Advanced.h"

#include "settings/ViewModeFile.h"
#include "views/about/AboutWindow.h"
#include "views/extended/ColorFields.h"
#include "views/standard/Ukazatel.h"

namespace zorbinka {

Advanced::Advanced(tk::Toolkit& toolkit, WinApi& api, const ViewModeFile& viewMode, AboutWindow& about,
                   Ukazatel& standard)
    : toolkit_(toolkit), api_(api), viewMode_(viewMode), about_(about), standard_(standard),
      form_(toolkit.createForm(advancedLayout(), *this)) {}

Advanced::~Advanced() {
    *alive_ = false;
}

void Advanced::Form_Load() {
    viewMode_.WriteViewMode("Adv");
}

void Advanced::MirrorTick() {
    control(Advanced_Picture1).setBackColor(standard_.control(Ukazatel_Picture1).backColor());
    for (const auto& field : colorFields)
        control(field.extended).setText(standard_.control(field.standard).text());
}

void Advanced::Form_KeyDown(std::int16_t keyCode, std::int16_t shift) {
    // Ctrl alone for the letters; the function keys ignore the shift state. Each
    // command may unload the window or end the program, so nothing runs after it.
    if (keyCode == tk::keyF5)
        return lock();
    if (keyCode == tk::keyF6)
        return unlock();
    if (keyCode == tk::keyA && shift == tk::shiftMaskCtrl)
        return Command3_Click();
    if (keyCode == tk::keyQ && shift == tk::shiftMaskCtrl)
        return togglePin();
    if (keyCode == tk::keyX && shift == tk::shiftMaskCtrl)
        return Command5_Click();
    if (keyCode == tk::keyF1)
        return Command4_Click();
    if (keyCode == tk::keyL && shift == tk::shiftMaskCtrl)
        return standard_.lupa_Click();
}

// Only the timer holds the lock; the rest shows it. Every element is set each time,
// whatever the state was.
void Advanced::lock() {
    control(Advanced_Timer1).setEnabled(false);
    control(Advanced_Image2).setVisible(false);
    control(Advanced_Image1).setVisible(true);
    control(Advanced_Label3).setText("F6");
    control(Advanced_Label2).setText("Stiskni F6 pro umožnění výběru nové barvy");
    control(Advanced_Command1).setEnabled(true);
    control(Advanced_Command2).setEnabled(true);
}

void Advanced::unlock() {
    control(Advanced_Timer1).setEnabled(true);
    control(Advanced_Image2).setVisible(true);
    control(Advanced_Image1).setVisible(false);
    control(Advanced_Label3).setText("F5");
    control(Advanced_Label2).setText("Stiskni F5 pro zablokování výběru");
    control(Advanced_Command1).setEnabled(false);
    control(Advanced_Command2).setEnabled(false);
}

void Advanced::Command3_Click() {
    viewMode_.WriteViewMode("Std");
    // The standard view is visible before the unload, so the close handler lets the
    // program go on.
    standard_.setVisible(true);
    form_->unload();
}

void Advanced::Command4_Click() {
    about_.show(*form_);
}

void Advanced::Command5_Click() {
    toolkit_.endProgram();
}

void Advanced::Form_QueryUnload() {
    // A bulk copy waiting on this window stops when it wakes.
    *alive_ = false;
    if (!standard_.visible())
        toolkit_.endProgram();
}

void Advanced::onClick(int id) {
    switch (id) {
    case Advanced_Command1:
        return Command1_Click();
    case Advanced_Command2:
        return Command2_Click();
    case Advanced_Command3:
        return Command3_Click();
    case Advanced_Command4:
        return Command4_Click();
    case Advanced_Command5:
        return Command5_Click();
    case Advanced_Check1:
        return Check1_Click();
    case Advanced_Image6:
        return Image6_Click();
    case Advanced_Image7:
        return Image7_Click();
    default:
        if (fieldCopiedBy(id))
            return copyPicture_Click(static_cast<AdvancedId>(id));
        return;
    }
}

void Advanced::onTimer(int id) {
    if (id == Advanced_Timer1)
        MirrorTick();
}

} // namespace zorbinka
