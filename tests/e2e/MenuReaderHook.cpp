// The menu-reading hook: a WH_GETMESSAGE hook procedure that the test installs on the
// program's user-interface thread, so it runs inside the program, where the menu is
// readable. It answers a posted request with the requesting form's whole menu.

#include "e2e/MenuReaderProtocol.h"

#include <string>

namespace menureader = zorbinka::e2e::menureader;

namespace {

std::wstring captionAt(HMENU menu, int position) {
    const int length = GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return {};
    std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
    caption.resize(static_cast<size_t>(
        GetMenuStringW(menu, static_cast<UINT>(position), caption.data(), length + 1, MF_BYPOSITION)));
    return caption;
}

void appendItems(HMENU menu, int depth, std::wstring& lines) {
    const std::wstring indent(static_cast<size_t>(depth) * 2, L' ');
    const int count = GetMenuItemCount(menu);
    if (count < 0) {
        lines += indent + menureader::unreadableText + L'\n';
        return;
    }
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        const bool known = GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) != FALSE;
        if (!known)
            lines += indent + menureader::unreadableText;
        else if (info.fType & MFT_SEPARATOR)
            lines += indent + menureader::separatorText;
        else
            lines += indent + captionAt(menu, position);
        lines += L'\n';
        if (known && info.hSubMenu)
            appendItems(info.hSubMenu, depth + 1, lines);
    }
}

void answer(HWND form, HWND replyTo) {
    std::wstring lines;
    if (HMENU bar = GetMenu(form))
        appendItems(bar, 0, lines);
    COPYDATASTRUCT data{};
    data.dwData = menureader::answerTag;
    data.cbData = static_cast<DWORD>(lines.size() * sizeof(wchar_t));
    data.lpData = lines.data();
    // The test pumps its messages while it waits; a test that has gone must not hang
    // the program.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(replyTo, WM_COPYDATA, reinterpret_cast<WPARAM>(form), reinterpret_cast<LPARAM>(&data),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK readMenuHook(int code, WPARAM removed, LPARAM lParam) {
    static const UINT request = RegisterWindowMessageW(menureader::requestName);
    // A message only peeked at comes again when it is taken from the queue.
    if (code == HC_ACTION && removed == PM_REMOVE) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (msg->message == request && msg->hwnd) {
            answer(msg->hwnd, reinterpret_cast<HWND>(msg->wParam));
            // The program never sees the request.
            msg->message = WM_NULL;
        }
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}
