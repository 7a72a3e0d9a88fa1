/*
 * Test doubles for the GUI toolkit and the Win32 calls. A FakeForm builds one FakeControl per spec
 * entry and registers itself in the toolkit's forms list until it is unloaded or destroyed. Every
 * control property write goes through record into toolkit.writes, followed by the optional onWrite
 * hook. Key, click, timer and wheel input reach the form's event handler only while the form is
 * loaded. FakeWinApi logs each call by name in calls, counts created and open device contexts, and
 * returns colours from its screen function, so tests can script failures and check call order.
 */
#include "support/FakeToolkit.h"

#include <algorithm>
#include <stdexcept>

namespace zorbinka::testing {

// A null caption starts as empty text; back colour is set only when the spec supplies one.
FakeControl::FakeControl(FakeForm& form, const tk::ControlSpec& layout)
    : form_(form), spec_(layout), text_(layout.caption ? layout.caption : ""), visible_(layout.visible),
      enabled_(layout.enabled) {
    if (layout.backColor)
        backColor_ = *layout.backColor;
}

void FakeControl::record(const char* property, std::string value) {
    auto& toolkit = form_.toolkit();
    // The hook sees the record only after it has been appended, so toolkit.writes already includes
    // it.
    toolkit.writes.push_back({form_.name(), spec_.name, property, std::move(value)});
    if (toolkit.onWrite)
        toolkit.onWrite(toolkit.writes.back());
}

void FakeControl::setText(std::string_view text) {
    text_ = text;
    record("text", text_);
}

void FakeControl::setVisible(bool visible) {
    visible_ = visible;
    record("visible", visible ? "1" : "0");
}

void FakeControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    record("enabled", enabled ? "1" : "0");
}

void FakeControl::setBackColor(ColorValue color) {
    backColor_ = color;
    record("backColor", std::to_string(color));
}

void FakeControl::setValue(int value) {
    value_ = value;
    record("value", std::to_string(value));
}

void FakeControl::setFocus() {
    record("focus", "");
}

void FakeControl::setMagnifiedPixels(const tk::MagnifiedPixels& pixels) {
    // The cells are copied, so the pixels passed in need not outlive this call. magnifiedDraws
    // counts each redraw.
    magnified = {pixels.cellsPerSide,
                 pixels.cellPixels,
                 {pixels.cells.begin(), pixels.cells.end()},
                 pixels.centreFrame};
    ++magnifiedDraws;
}

tk::DeviceArea FakeControl::deviceArea() const {
    // Twips at 96 dpi make logical pixels (15 twips each); the scale makes device pixels.
    const double scale = form_.toolkit().deviceScale;
    // For example, 1500 twips is 100 logical pixels, which at scale 1.5 gives 150 device pixels.
    return {static_cast<int>(spec_.width / 15 * scale), static_cast<int>(spec_.height / 15 * scale), scale};
}

FakeForm::FakeForm(FakeToolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events)
    : toolkit_(toolkit), spec_(layout), name_(layout.name), events_(&events), handle_(toolkit.nextHandle_++) {
    for (const auto& c : layout.controls)
        controls_.emplace(c.id, std::make_unique<FakeControl>(*this, c));
    // With failWindows set the form never counts as loaded, so all input and unload calls are
    // ignored.
    loaded_ = !toolkit.failWindows;
    toolkit_.forms.push_back(this);
}

FakeForm::~FakeForm() {
    // Removing an entry that is not present does nothing, so destroying an already unloaded form
    // is harmless.
    std::erase(toolkit_.forms, this);
}

FakeControl& FakeForm::fake(int id) {
    auto it = controls_.find(id);
    if (it == controls_.end())
        throw std::out_of_range("no control with id " + std::to_string(id) + " in " + name_);
    return *it->second;
}

FakeControl& FakeForm::fake(std::string_view name) {
    for (auto& [id, c] : controls_)
        if (c->layout().name == name)
            return *c;
    throw std::out_of_range("no control " + std::string(name) + " in " + name_);
}

void FakeForm::show(tk::Form* ownerForm) {
    owner = ownerForm;
    visible_ = true;
    ++showCount;
}

void FakeForm::setVisible(bool visible) {
    visible_ = visible;
}

void FakeForm::unload() {
    if (!loaded_)
        return;
    // The handler runs while the form still counts as loaded. A second unload returns at the check
    // above.
    events_->onQueryUnload();
    loaded_ = false;
    visible_ = false;
    std::erase(toolkit_.forms, this);
}

void FakeForm::pressKey(std::int16_t keyCode, std::int16_t shift) {
    if (!loaded_)
        return;
    events_->onKeyDown(keyCode, shift);
    // Then the menu shortcuts, as the message loop does after the key preview. A
    // shortcut matches only with exactly its own modifiers.
    if (!loaded_ || toolkit_.ended)
        return;
    // Modifiers must match exactly. A Ctrl shortcut fires only when shift equals shiftMaskCtrl,
    // and a plain shortcut only when shift is 0.
    for (const auto& m : spec_.menu)
        if (m.shortcut.key != 0 && m.shortcut.key == keyCode &&
            shift == (m.shortcut.ctrl ? tk::shiftMaskCtrl : 0))
            return events_->onClick(m.id);
}

void FakeForm::click(int id) {
    if (!loaded_)
        return;
    auto& c = fake(id);
    // A push-button check box flips its value before the click is reported.
    if (c.layout().kind == tk::ControlKind::CheckBox)
        c.setValue(c.value() == 1 ? 0 : 1);
    events_->onClick(id);
}

void FakeForm::click(std::string_view name) {
    // Control names are searched before menu names. An unknown name throws even when the form is
    // unloaded.
    for (auto& [id, c] : controls_)
        if (c->layout().name == name)
            return click(id);
    for (const auto& m : spec_.menu)
        if (std::string_view(m.name) == name)
            return loaded_ ? events_->onClick(m.id) : void();
    throw std::out_of_range("no control or menu item " + std::string(name) + " in " + name_);
}

void FakeForm::fireTimer(int id) {
    // A disabled timer control never fires.
    if (loaded_ && fake(id).enabled())
        events_->onTimer(id);
}

void FakeForm::closeBox() {
    if (loaded_)
        unload();
}

void FakeForm::wheel(int id, int notches) {
    if (loaded_)
        events_->onMouseWheel(id, notches);
}

std::unique_ptr<tk::Form> FakeToolkit::createForm(const tk::FormSpec& layout, tk::FormEvents& events) {
    return std::make_unique<FakeForm>(*this, layout, events);
}

void FakeToolkit::copyToClipboard(std::string_view text) {
    if (clipboardBusy) {
        events.push_back("clipboard busy");
        return;
    }
    clipboard = text;
    clipboardHistory.emplace_back(text);
    events.push_back("clipboard " + std::string(text));
}

void FakeToolkit::messageBox(tk::Form* owner, std::string_view text, std::string_view title) {
    auto* f = dynamic_cast<FakeForm*>(owner);
    messages.push_back({f ? f->name() : "", std::string(text), std::string(title)});
    events.push_back("message");
}

void FakeToolkit::beep() {
    ++beeps;
    events.push_back("beep");
}

bool FakeToolkit::waitForEvents(double deadline) {
    if (ended)
        return false;
    ++waits;
    if (onWait)
        onWait(deadline);
    else
        now = std::max(now, deadline);
    // A hook may end the program during the wait, and then this returns false.
    return !ended;
}

FakeForm* FakeToolkit::find(std::string_view name) const {
    for (auto* f : forms)
        if (f->name() == name)
            return f;
    return nullptr;
}

FakeForm& FakeToolkit::form(std::string_view name) const {
    if (auto* f = find(name))
        return *f;
    throw std::out_of_range("no live form " + std::string(name));
}

bool FakeWinApi::GetCursorPos(CursorPos& position) {
    calls.push_back("GetCursorPos");
    position = cursor;
    return true;
}

DeviceContext FakeWinApi::CreateDCA(const char* driver, const char*, const char*) {
    calls.push_back(std::string("CreateDCA ") + driver);
    ++createCalls;
    // A failed create is still logged and counted in createCalls, but it opens no context and
    // returns 0.
    if (failCreateDC)
        return 0;
    ++openContexts;
    return 0xDC;
}

ColorValue FakeWinApi::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    calls.push_back("GetPixel " + std::to_string(x) + "," + std::to_string(y));
    // A null context or a scripted failure yields invalidColor without consulting the screen.
    if (dc == 0 || failGetPixel)
        return invalidColor;
    return screen(x, y);
}

bool FakeWinApi::DeleteDC(DeviceContext dc) {
    calls.push_back("DeleteDC");
    ++deleteCalls;
    // Deleting the null context is logged and counted, but it fails and leaves openContexts
    // unchanged.
    if (dc == 0)
        return false;
    --openContexts;
    return true;
}

bool FakeWinApi::SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx,
                              int cy, unsigned flags) {
    windowPosCalls.push_back({window, insertAfter, x, y, cx, cy, flags});
    return true;
}

void FakeWinApi::ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) {
    shellCalls.push_back({window, operation, file});
}

void FakeWinApi::readScreenBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    ++blockReads;
    // The block is filled in row-major order, so cell i is y * width + x. Colours above
    // maxColorValue keep the unreadableCell marker.
    pixels.assign(static_cast<std::size_t>(block.width) * block.height, tk::unreadableCell);
    std::size_t i = 0;
    for (std::int32_t y = 0; y < block.height; ++y)
        for (std::int32_t x = 0; x < block.width; ++x, ++i)
            if (const ColorValue color = screen(block.left + x, block.top + y); color <= maxColorValue)
                pixels[i] = color;
}

bool FakeWinApi::SetCursorPos(std::int32_t x, std::int32_t y) {
    // The call is logged even when pointerMovable refuses the move.
    calls.push_back("SetCursorPos " + std::to_string(x) + "," + std::to_string(y));
    if (!pointerMovable)
        return false;
    cursor = {x, y};
    return true;
}

void FakeWinApi::watchScreenBlock(const ScreenBlock* block) {
    // The block is copied, so the caller's pointer need not stay valid; a null pointer clears the
    // watch.
    watchedBlock = block ? std::optional<ScreenBlock>(*block) : std::nullopt;
}

} // namespace zorbinka::testing
