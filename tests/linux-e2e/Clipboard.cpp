/*
 * Acts as the other X program on both sides of the CLIPBOARD selection. Reading opens a fresh
 * connection and window for each call, asks the owner to convert into a property on that window,
 * and accepts the answer only in the requested type with 8-bit format. Setting replaces the single
 * ClipboardOwner held in currentOwner. Its background thread, on a connection of its own, answers
 * TARGETS, UTF8_STRING and STRING requests. setClipboardText returns true only after the text
 * reads back through the same path another program would use.
 */
#include "linux-e2e/Clipboard.h"

#include "linux-e2e/Poll.h"
#include "linux-e2e/XConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <poll.h>
#include <thread>

namespace zorbinka::linux_e2e {

namespace {

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// Owns the clipboard from a thread of its own and answers every request for its text
// until another program takes the clipboard or the owner goes.
class ClipboardOwner {
public:
    // When the display cannot be opened, no window or thread is made and owned() stays false. The
    // XSync round trip lets the server process the ownership request before the owner is read back
    // into owned_. The thread starts last, so it sees every member already set.
    explicit ClipboardOwner(std::string text) : text_(std::move(text)), display_(openDisplay()) {
        if (!display_)
            return;
        Display* display = display_.get();
        window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, atom(display, "CLIPBOARD"), window_, CurrentTime);
        XSync(display, False);
        owned_ = XGetSelectionOwner(display, atom(display, "CLIPBOARD")) == window_;
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ ends the serve loop within one 20 ms poll. The join comes before the window is
    // destroyed, so the thread never uses a destroyed window.
    ~ClipboardOwner() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (display_ && window_)
            XDestroyWindow(display_.get(), window_);
    }
    bool owned() const { return owned_; }

private:
    void serve() {
        Display* display = display_.get();
        const Atom targets = atom(display, "TARGETS"), utf8 = atom(display, "UTF8_STRING");
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        while (!stop_) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != SelectionRequest)
                    continue;
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = request.requestor;
                reply.selection = request.selection;
                reply.target = request.target;
                reply.time = request.time;
                // A request that names no property gets the answer in a property named after its
                // target.
                reply.property = request.property ? request.property : request.target;
                if (request.target == targets) {
                    // TARGETS is answered with the list of offered atoms: three items in 32-bit
                    // format.
                    const Atom offered[] = {targets, utf8, XA_STRING};
                    XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(offered), 3);
                } else if (request.target == utf8 || request.target == XA_STRING) {
                    // The text's bytes go out unchanged in 8-bit format, typed as whichever of the
                    // two targets was asked for.
                    XChangeProperty(display, request.requestor, reply.property, request.target, 8,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(text_.data()),
                                    static_cast<int>(text_.size()));
                } else {
                    // Property None in the reply refuses the target.
                    reply.property = None;
                }
                // Every request gets a SelectionNotify, refusals included.
                XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
                XFlush(display);
            }
            ::poll(&connection, 1, 20);
        }
    }

    std::string text_;
    XConnection display_;
    Window window_ = 0;
    bool owned_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// At most one owner lives at a time; resetting it joins its thread and destroys its window.
std::unique_ptr<ClipboardOwner> currentOwner;

} // namespace

std::optional<std::string> clipboardText(TextTarget target) {
    const XConnection connection = openDisplay();
    Display* display = connection.get();
    if (!display)
        return std::nullopt;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The owner writes its answer into this property on the reader's own window.
    const Atom property = atom(display, "ZORBINKA_E2E_CLIPBOARD");
    const Atom wanted = target == TextTarget::Utf8String ? atom(display, "UTF8_STRING") : XA_STRING;
    XConvertSelection(display, atom(display, "CLIPBOARD"), wanted, property, window, CurrentTime);
    XFlush(display);

    std::optional<std::string> text;
    XEvent event{};
    // Waits up to two seconds for a SelectionNotify to this window; when the selection has no
    // owner, the server sends one itself with property None.
    const bool answered = pollUntil(
        [&] { return XCheckTypedWindowEvent(display, window, SelectionNotify, &event) == True; }, 2s);
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so up to 4 MiB is read; deleting the property as
        // it is read leaves the window clean.
        if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                               &items, &remaining, &data) == Success &&
            data) {
            // For format 8, items is the byte count.
            if (type == wanted && format == 8)
                text = std::string(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
    }
    XDestroyWindow(display, window);
    return text;
}

bool setClipboardText(const std::string& text) {
    // The old owner is destroyed first, so its window and thread are gone before the new one
    // claims the clipboard.
    currentOwner.reset();
    currentOwner = std::make_unique<ClipboardOwner>(text);
    // Success needs both ownership and the text coming back through clipboardText within two
    // seconds, which shows that the serving thread answers requests.
    return currentOwner->owned() && pollUntil([&] { return clipboardText() == text; }, 2s);
}

void releaseClipboard() {
    currentOwner.reset();
}

bool selectionHasOwner(const std::string& selection) {
    // Asks on the shared test connection; a selection with no owner reports None.
    Display* display = testDisplay();
    return XGetSelectionOwner(display, atom(display, selection.c_str())) != None;
}

} // namespace zorbinka::linux_e2e
