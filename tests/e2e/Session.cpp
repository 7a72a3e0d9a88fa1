/*
 * Keeps the one ColorBoard that every test reads colours from, and starts the program for a test.
 * A gtest global environment makes this process DPI aware, then builds the board before the first
 * test and frees it after the last.
 */
#include "e2e/Session.h"

#include "e2e/WindowQuery.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorbinka::e2e {

namespace {

// Holds a board only between the environment's SetUp and TearDown; board() may be called only in
// that span.
std::unique_ptr<ColorBoard> theBoard;

class BoardEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        becomeDpiAware();
        theBoard = std::make_unique<ColorBoard>();
        ASSERT_TRUE(theBoard->onScreen()) << "the colour board cannot be read back from the screen";
    }
    void TearDown() override { theBoard.reset(); }
};

// Registering during static initialisation puts the environment in place before the tests run;
// gtest takes ownership of it.
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new BoardEnvironment);

} // namespace

ColorBoard& board() {
    return *theBoard;
}

std::unique_ptr<Program> startProgram(std::optional<std::string> viewModeFile) {
    auto program = std::make_unique<Program>(std::move(viewModeFile));
    // A program that started but never showed a window is dropped here, and its destructor ends
    // the process.
    if (!program->started() || !program->waitForFirstWindow())
        return nullptr;
    return program;
}

int expectedDpi() {
    const char* dpi = std::getenv("ZORBINKA_E2E_DPI");
    // An unset or empty variable gives 96.
    return dpi && *dpi ? std::atoi(dpi) : 96;
}

} // namespace zorbinka::e2e
