#pragma once

// The program as it stands after the user's switch to the extended view: a standard
// view hidden, an extended view shown over it, the view-mode file in a folder of its own.

#include "settings/ViewModeFile.h"
#include "support/FakeToolkit.h"
#include "views/about/AboutWindow.h"
#include "views/extended/Advanced.h"
#include "views/standard/Ukazatel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zorbinka::testing {

inline std::filesystem::path freshFolder() {
    static std::atomic<int> counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(counter++);
    for (char& c : name)
        if (c == '/')
            c = '_';
    auto folder = std::filesystem::temp_directory_path() / "zorbinka-extended-tests" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class AdvancedFixture : public ::testing::Test {
protected:
    AdvancedFixture() {
        standard.start();
        standard.adv_Click();
    }
    ~AdvancedFixture() override { std::filesystem::remove_all(folder); }

    // The extended view currently opened by the standard view.
    Advanced& adv() { return *standard.advanced(); }
    FakeForm& advForm() { return tk.form("Advanced"); }
    FakeForm& stdForm() { return tk.form("Ukazatel"); }
    FakeControl& field(AdvancedId id) { return advForm().fake(id); }

    std::string fileContent() const {
        std::ifstream in(file.path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Property writes to the extended view since the last call.
    std::vector<WriteRecord> takeAdvancedWrites() {
        std::vector<WriteRecord> result;
        for (const auto& w : tk.writes)
            if (w.form == "Advanced")
                result.push_back(w);
        tk.writes.clear();
        return result;
    }

    void lock() { advForm().pressKey(tk::keyF5); }

    FakeToolkit tk;
    FakeWinApi api;
    std::filesystem::path folder = freshFolder();
    ViewModeFile file{folder};
    AboutWindow about{tk, api};
    Ukazatel standard{tk, api, file, about};
};

} // namespace zorbinka::testing
