// The colour board stays on screen for the whole test run, as in the end-to-end tests.

#include "reliability/Checks.h"

#include "e2e/WindowQuery.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorbinka::reliability {

namespace {

std::unique_ptr<e2e::ColorBoard> theBoard;

class BoardEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        e2e::becomeDpiAware();
        theBoard = std::make_unique<e2e::ColorBoard>();
        ASSERT_TRUE(theBoard->onScreen()) << "the colour board cannot be read back from the screen";
    }
    void TearDown() override { theBoard.reset(); }
};

[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new BoardEnvironment);

} // namespace

e2e::ColorBoard& board() {
    return *theBoard;
}

} // namespace zorbinka::reliability
