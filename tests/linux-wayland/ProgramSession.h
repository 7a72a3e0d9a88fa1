#pragma once

// What the program's Wayland tests look at beyond its windows: the folder its restore
// token lives in, its PipeWire stream's state, its message boxes, and the portal backend
// whose going away ends a screen cast.

#include "linux-e2e/Views.h"
#include "linux-wayland/SessionBus.h"

#include <filesystem>
#include <string>

namespace zorbinka::linux_wayland {

// A state folder of the tests' own, given to every program they start
// ($XDG_STATE_HOME); removed when the object goes.
class StateFolder {
public:
    StateFolder();
    ~StateFolder();
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    // Forgets the restore token: the next start asks again.
    void clear();
    bool hasToken() const;

private:
    std::filesystem::path folder_;
};

// The state of the program's stream node in the PipeWire graph ("running", "idle",
// "suspended"...), as pw-dump shows it; empty when there is none.
std::string programStreamState();

// True once a message box of the program shows a text that begins with `start`.
bool messageShown(linux_e2e::Ui& ui, const std::string& start);

// Ends the portal's GNOME backend, as a crash or the desktop's "stop sharing" would end
// its screen casts; D-Bus starts it again when next asked. True once it is gone.
bool endPortalBackend(const SessionBus& bus);

} // namespace zorbinka::linux_wayland
