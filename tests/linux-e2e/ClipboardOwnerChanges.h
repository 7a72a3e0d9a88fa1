#pragma once

// Counts every time a client sets the CLIPBOARD selection's owner (XFixes), including a
// program that takes the clipboard it already owns: each copy the program makes is one.
// A copy that a later one overwrote is still counted, so "nothing else was copied" can be
// checked after a copy that must appear.

#include "linux-e2e/XConnection.h"

namespace zorbinka::linux_e2e {

class ClipboardOwnerChanges {
public:
    // Starts counting from now.
    ClipboardOwnerChanges();
    // False when the display or the XFixes extension is missing.
    bool watching() const { return watching_; }
    // The owner changes the server made since the start, up to the server's present.
    int count();

private:
    XConnection display_;
    int eventBase_ = 0;
    bool watching_ = false;
    int count_ = 0;
};

} // namespace zorbinka::linux_e2e
