#include "app/Program.h"

#include "settings/ViewModeFile.h"
#include "views/about/AboutWindow.h"
#include "views/standard/Ukazatel.h"

namespace zorbinka {

int runProgram(tk::Toolkit& toolkit, WinApi& api) {
    const ViewModeFile viewMode = ViewModeFile::inFolder(toolkit.settingsFolder());
    AboutWindow about(toolkit, api);
    Ukazatel ukazatel(toolkit, api, viewMode, about);
    // Without its startup window the program has nothing to show and nothing to sample:
    // it ends quietly, and only its exit code says why.
    if (!ukazatel.form().loaded())
        return 1;
    ukazatel.start();
    return toolkit.runMessageLoop();
}

} // namespace zorbinka
