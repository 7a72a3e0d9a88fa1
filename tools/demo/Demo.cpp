// A short demonstration of the real program for a machine without a display: it opens
// a window of known colours, moves the pointer over them, prints the nine values the
// program shows for each and saves screenshots of the standard view, the extended view
// (following and locked) and the About window as BMP files.
//
// zorbinka_demo <zorbinka.exe> <folder for screenshots>

#include "e2e/ColorBoard.h"
#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Program.h"
#include "e2e/Reading.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zorbinka::e2e;

namespace {

const char* patchName(Patch patch) {
    switch (patch) {
    case RedPatch:
        return "red";
    case BlackPatch:
        return "black";
    case WhitePatch:
        return "white";
    case BluePatch:
        return "blue";
    case MidPatch:
        return "mid";
    case GreenPatch:
        return "green";
    default:
        return "?";
    }
}

// Saves what the screen shows of the window as a 24-bit BMP.
bool saveScreenshot(HWND window, const std::filesystem::path& file) {
    const RECT rect = screenRectOf(window);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as BMP files store rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const DWORD stride = ((width * 3 + 3) / 4) * 4;
    const DWORD imageSize = stride * height;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + imageSize;
    info.bmiHeader.biSizeImage = imageSize;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), imageSize);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return static_cast<bool>(out);
}

void printReading(const char* what, const Reading& r) {
    std::printf("%-6s R %-3s G %-3s B %-3s  H %-3s S %-3s L %-3s  system %-8s HEX %-6s HTML %s\n", what,
                r.red.c_str(), r.green.c_str(), r.blue.c_str(), r.hue.c_str(), r.saturation.c_str(),
                r.lightness.c_str(), r.system.c_str(), r.hex.c_str(), r.html.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zorbinka_demo <zorbinka.exe> <screenshot folder>\n");
        return 2;
    }
    SetEnvironmentVariableA("ZORBINKA_EXE", argv[1]);
    const std::filesystem::path shots = argv[2];
    std::filesystem::create_directories(shots);

    ColorBoard board;
    Program program;
    if (!program.waitForFirstWindow()) {
        std::fprintf(stderr, "the program did not open its window\n");
        return 1;
    }
    HWND standard = program.standardView();
    std::printf("The pointer over known colours, as the standard view shows them:\n");
    for (int p = 0; p < patchCount; ++p) {
        const auto patch = static_cast<Patch>(p);
        movePointer(board.centreOf(patch));
        const Reading shown = eventually([&] { return standardReading(standard); }, expectedReading(patch));
        printReading(patchName(patch), shown);
    }
    saveScreenshot(standard, shots / "standard-view.bmp");

    // The extended view, following and then locked with F5.
    activate(standard);
    pressKey('A', Ctrl);
    pollUntil([&] { return isShown(program.extendedView()); });
    HWND extended = program.extendedView();
    movePointer(board.centreOf(MidPatch));
    eventually([&] { return extendedReading(extended); }, expectedReading(MidPatch));
    saveScreenshot(extended, shots / "extended-view.bmp");
    activate(extended);
    pressKey(VK_F5);
    pollUntil([&] { return textOf(controlOf(extended, zorbinka::Advanced_Label3)) == "F6"; });
    movePointer(board.centreOf(GreenPatch));
    pumpFor(std::chrono::milliseconds(200));
    saveScreenshot(extended, shots / "extended-view-locked.bmp");
    printReading("locked", extendedReading(extended));

    pressKey(VK_F1);
    pollUntil([&] { return isShown(program.aboutWindow()); });
    pumpFor(std::chrono::milliseconds(200));
    saveScreenshot(program.aboutWindow(), shots / "about-window.bmp");
    pressKey(VK_RETURN);
    pollUntil([&] { return !isShown(program.aboutWindow()); });

    // Back to the standard view, so the next start of the copy in the temporary folder
    // would open where a user left it; the copy is removed with the Program object.
    activate(extended);
    clickCentreOf(controlOf(extended, zorbinka::Advanced_Command3));
    pollUntil([&] { return isShown(program.standardView()); });
    std::printf("Screenshots saved in %s\n", shots.string().c_str());
    return 0;
}
