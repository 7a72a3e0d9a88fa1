/*
 * Before any test runs, a gtest global environment checks that there is a program to test, an X
 * display and an accessibility bus, then puts the colour board on screen. board() hands out that
 * shared board, and startProgram() builds and starts a Program.
 */
#include "linux-e2e/Session.h"

#include "linux-e2e/MissingPiece.h"
#include "linux-e2e/Poll.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorbinka::linux_e2e {

namespace {

// Set in SetUp and reset in TearDown, so board() is only usable between them.
std::unique_ptr<ColorBoard> theBoard;

class SessionEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Without these nothing can run: the whole suite fails, or is skipped where allowed.
        if (programUnderTest().empty())
            cannotRun("no program to test: ZORBINKA_PROGRAM names no file (build the target zorbinka)");
        const char* display = std::getenv("DISPLAY");
        // An unset or empty DISPLAY is refused before testDisplay is asked.
        if (!display || !*display || !testDisplay())
            cannotRun("no X display: run the tests through run-session.sh");
        if (!initAccessibility())
            cannotRun("no accessibility bus in this session: run the tests through run-session.sh");
        theBoard = std::make_unique<ColorBoard>();
        ASSERT_TRUE(theBoard->onScreen()) << "the colour board cannot be read back from the screen";
    }
    void TearDown() override { theBoard.reset(); }
};

// Registering at static initialization means linking this file is enough to give every test binary
// the environment.
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new SessionEnvironment);

} // namespace

ColorBoard& board() {
    return *theBoard;
}

std::unique_ptr<Program> startProgram(ProgramSetup setup) {
    auto program = std::make_unique<Program>(std::move(setup));
    // On a failed start the Program is dropped, so its run is ended and cleared away here.
    if (!program->start())
        return nullptr;
    return program;
}

} // namespace zorbinka::linux_e2e
