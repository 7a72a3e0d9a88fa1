// The toolkit's run-time services that read the program file (the version resource,
// linked into this test program as into the real one), and the UTF-8 to UTF-16 step
// every text takes on its way to the API.

#include "platform/win32/Text.h"
#include "platform/win32/Win32Toolkit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace zorbinka::win32 {
namespace {

std::wstring versionText(const wchar_t* name) {
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    std::vector<unsigned char> data(GetFileVersionInfoSizeW(path, &ignored));
    if (data.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(data.size()), data.data()))
        return L"(no version resource)";
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040504E2\\") + name;
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
        return L"(missing)";
    return text;
}

TEST(Win32ToolkitTest, VersionNumbersAndTheirTextFormComeFromTheVersionResource) {
    Win32Toolkit toolkit(GetModuleHandleW(nullptr));
    const tk::VersionNumbers version = toolkit.versionNumbers();
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.revision, 5);
    // The text form pads the minor number to two digits and the revision to four.
    EXPECT_EQ(versionText(L"FileVersion"), L"2.00.0005");
    EXPECT_EQ(versionText(L"ProductVersion"), L"2.00.0005");
}

TEST(Win32TextTest, TextsOutsideTheCodePageCrossToUtf16Whole) {
    // A maker address set at build time may hold characters no ANSI code page has.
    const std::string address = "https://zorbinka.example/ceník/žluť/\xF0\x9F\x8E\xA8";
    const std::wstring wide = L"https://zorbinka.example/cen\u00EDk/\u017Elu\u0165/\xD83C\xDFA8";
    EXPECT_EQ(widen(address), wide);
    EXPECT_EQ(narrow(wide), address);
    EXPECT_EQ(widen(""), L"");
}

} // namespace
} // namespace zorbinka::win32
