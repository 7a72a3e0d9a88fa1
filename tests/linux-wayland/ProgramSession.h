#pragma once

// What the program's Wayland tests look at beyond its windows: the folder its restore
// token lives in, its PipeWire stream's state, its message boxes, and the portal backend
// whose going away ends a screen cast.

#include "linux-e2e/Views.h"
#include "linux-wayland/SessionBus.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zorbinka::linux_wayland {

// Writes the restore token's file as something else than a token: the next start must
// neither hang nor keep failing.
enum class BadToken { NamedPipe, TooBig, NotAUuid };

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
    // Puts something that is no token where the token lives.
    void spoil(BadToken how);

private:
    std::filesystem::path folder_;
};

// The state of the program's stream node in the PipeWire graph ("running", "idle",
// "suspended"...), as pw-dump shows it; empty when there is none.
std::string programStreamState();

// True once a message box of the program shows a text that begins with `start`, within
// `timeout`.
bool messageShown(linux_e2e::Ui& ui, const std::string& start,
                  std::chrono::milliseconds timeout = std::chrono::seconds(15));

// How many message boxes of the program show a text that begins with `start` now.
int messagesShown(linux_e2e::Ui& ui, const std::string& start);

// Ends the portal's GNOME backend, as a crash or an upgrade would, which ends its screen
// casts; D-Bus starts it again when next asked. True once it is gone.
bool endPortalBackend(const SessionBus& bus);

// Closes every screen cast session of the portal's GNOME backend the way its "stop
// sharing" does, with the backend and PipeWire staying. The number of sessions closed.
int stopSharingFromTheDesktop(const SessionBus& bus);

// PipeWire and its session manager ended and started again, as on an upgrade; those
// started here are ended with the object. True once the new PipeWire takes clients.
class RestartedPipeWire {
public:
    RestartedPipeWire() = default;
    ~RestartedPipeWire();
    RestartedPipeWire(const RestartedPipeWire&) = delete;
    RestartedPipeWire& operator=(const RestartedPipeWire&) = delete;

    bool restart();

private:
    std::vector<GPid> started_;
};

} // namespace zorbinka::linux_wayland
