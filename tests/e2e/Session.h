#pragma once

// What every end-to-end test shares: the colour board, on screen for the whole run,
// and starting the program up to its first window.

#include "e2e/ColorBoard.h"
#include "e2e/Program.h"

#include <memory>
#include <optional>
#include <string>

namespace zorbinka::e2e {

ColorBoard& board();

// Starts the program and waits for its first window; null when it never showed one.
std::unique_ptr<Program> startProgram(std::optional<std::string> viewModeFile = std::nullopt);

// The DPI the run was set up for (ZORBINKA_E2E_DPI, else 96).
int expectedDpi();

// Names a parameterised case after its `name` member.
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const { return info.param.name; }
};

} // namespace zorbinka::e2e
