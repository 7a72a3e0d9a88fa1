#include "platform/x11/ScreenChangeEvents.h"

#include <gdk/gdkx.h>

#include <X11/Xproto.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <array>

namespace zorbinka::x11 {

namespace {

// Without RECORD, how often the pointer is looked at for another program's warp while
// nothing else is heard.
constexpr guint pointerLookMs = 100;
// While nothing asks for a read, how long until one is asked for all the same: content
// that bypasses damage shows within this, and a still desktop wakes for it once a period
// (a timer and two round trips).
constexpr gint64 lookAgainUs = 2'000'000;

// A connection's socket as a source of the main loop. Xlib may have read events into its
// queue while waiting for a reply: those are dispatched without waiting for the socket.
struct SocketSource {
    GSource source;
    GPollFD poll;
    Display* display;
};

gboolean socketPrepare(GSource* source, gint* timeout) {
    *timeout = -1;
    return XEventsQueued(reinterpret_cast<SocketSource*>(source)->display, QueuedAlready) > 0;
}

gboolean socketCheck(GSource* source) {
    auto* socket = reinterpret_cast<SocketSource*>(source);
    return (socket->poll.revents & G_IO_IN) || XEventsQueued(socket->display, QueuedAlready) > 0;
}

gboolean socketDispatch(GSource*, GSourceFunc callback, gpointer data) {
    return callback(data);
}

GSourceFuncs socketFuncs{socketPrepare, socketCheck, socketDispatch, nullptr, nullptr, nullptr};

} // namespace

void ScreenChangeEvents::SourceDestroyer::operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
}

ScreenChangeEvents::Source ScreenChangeEvents::watchSocket(Display* display, GSourceFunc dispatch,
                                                           gpointer self) {
    GSource* source = g_source_new(&socketFuncs, sizeof(SocketSource));
    auto* socket = reinterpret_cast<SocketSource*>(source);
    socket->display = display;
    socket->poll.fd = ConnectionNumber(display);
    socket->poll.events = G_IO_IN | G_IO_HUP | G_IO_ERR;
    g_source_add_poll(source, &socket->poll);
    g_source_set_callback(source, dispatch, self, nullptr);
    g_source_attach(source, nullptr);
    return Source(source);
}

std::unique_ptr<ScreenChangeEvents> ScreenChangeEvents::attach(GdkDisplay* display, Warps warps,
                                                               DamageNotices damage) {
    if (!GDK_IS_X11_DISPLAY(display))
        return nullptr;
    Connection x(XOpenDisplay(DisplayString(GDK_DISPLAY_XDISPLAY(display))));
    if (!x)
        return nullptr;
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(x.get(), "XInputExtension", &opcode, &firstEvent, &firstError))
        return nullptr;
    // The first version this connection asks for: nothing to contradict. A server of
    // XInput 1 alone is found out by libXi before anything is sent.
    int major = 2, minor = 2;
    if (XIQueryVersion(x.get(), &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return nullptr;
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(x.get(), &damageEvent, &damageError))
        return nullptr;
    // The server takes no damage request of a client that has not told its version.
    int damageMajor = 1, damageMinor = 1;
    if (!XDamageQueryVersion(x.get(), &damageMajor, &damageMinor))
        return nullptr;
    auto events = std::unique_ptr<ScreenChangeEvents>(
        new ScreenChangeEvents(std::move(x), opcode, damageEvent, damage));
    if (warps == Warps::Recorded)
        events->hearWarps();
    return events;
}

ScreenChangeEvents::ScreenChangeEvents(Connection connection, int inputOpcode, int damageEventBase,
                                       DamageNotices damage)
    : display_(std::move(connection)), inputOpcode_(inputOpcode), damageEventBase_(damageEventBase) {
    Display* x = display_.get();
    for (int number = 0; number < ScreenCount(x); ++number)
        roots_.push_back(RootWindow(x, number));
    // Only what is newly damaged since the damage was last emptied is reported: a patch
    // repainted over and over away from the pointer reports once. (A bounding box would
    // span the pointer between two changes on either side of it.)
    if (damage == DamageNotices::Heard)
        for (Window root : roots_)
            damages_.push_back(XDamageCreate(x, root, XDamageReportDeltaRectangles));
    XFlush(x);
    notices_ = watchSocket(x, onNotices, this);
}

void ScreenChangeEvents::hearWarps() {
    // Asked first: libXtst would complain on stderr of a missing extension.
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display_.get(), "RECORD", &opcode, &firstEvent, &firstError))
        return;
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(display_.get(), &major, &minor))
        return;
    Connection data(XOpenDisplay(DisplayString(display_.get())));
    if (!data)
        return;
    // Core warps (XWarpPointer, as xdotool's) and XInput 2 warps, of every client.
    std::array<XRecordRange*, 2> ranges{XRecordAllocRange(), XRecordAllocRange()};
    if (!ranges[0] || !ranges[1]) {
        for (XRecordRange* range : ranges)
            XFree(range);
        return;
    }
    ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_WarpPointer;
    ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last =
        static_cast<unsigned char>(inputOpcode_);
    ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = X_XIWarpPointer;
    XRecordClientSpec everyone = XRecordAllClients;
    recordContext_ = XRecordCreateContext(display_.get(), 0, &everyone, 1, ranges.data(), 2);
    for (XRecordRange* range : ranges)
        XFree(range);
    // The context is made on this connection and enabled on the other: made first.
    XSync(display_.get(), False);
    if (!recordContext_ ||
        !XRecordEnableContextAsync(data.get(), recordContext_, recorded, reinterpret_cast<XPointer>(this)))
        return;
    XFlush(data.get());
    recording_ = std::move(data);
    recorded_ = watchSocket(recording_.get(), onRecorded, this);
}

ScreenChangeEvents::~ScreenChangeEvents() {
    for (guint source : {pointerLook_, lookAgain_})
        if (source)
            g_source_remove(source);
    recorded_.reset();
    notices_.reset();
    // The server reads nothing more of the recording connection while its context is
    // enabled, so closing it would wait for ever: the context ends first. Closing the
    // other connection frees the context and the damage objects with it.
    if (recording_) {
        XRecordDisableContext(display_.get(), recordContext_);
        XFlush(display_.get());
        recording_.reset();
    }
}

void ScreenChangeEvents::watch(bool watched) {
    if (watched == watched_)
        return;
    watched_ = watched;
    selectMotion(watched);
    XFlush(display_.get());
    // Damage from before the watch began is old news: it is emptied on the reading
    // connection just before the read a watch begins with, so that a change made after
    // the emptying and before the read is reported. Emptied here, on this connection, the
    // server could take it after the read.
    if (watched)
        damageOwed_ = true;
    for (guint* source : {&pointerLook_, &lookAgain_})
        if (*source) {
            g_source_remove(*source);
            *source = 0;
        }
    if (!watched)
        return;
    if (!recording_)
        pointerLook_ =
            g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, pointerLookMs, onPointerLook, this, nullptr);
    lastReadUs_ = g_get_monotonic_time();
    scheduleLookAgain(lookAgainUs);
}

void ScreenChangeEvents::scheduleLookAgain(gint64 delayUs) {
    const auto delayMs = static_cast<guint>((std::max<gint64>(delayUs, 0) + 999) / 1000);
    lookAgain_ = g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, delayMs, onLookAgain, this, nullptr);
}

void ScreenChangeEvents::selectMotion(bool selected) {
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (selected)
        for (int type : {XI_RawMotion, XI_RawTouchBegin, XI_RawTouchUpdate, XI_RawTouchEnd})
            XISetMask(bits.data(), type);
    XIEventMask mask{};
    // Each move reaches the moving device and its master: the masters alone carry it once,
    // and a master added later is covered too.
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = static_cast<int>(bits.size());
    mask.mask = bits.data();
    for (Window root : roots_)
        XISelectEvents(display_.get(), root, &mask, 1);
}

void ScreenChangeEvents::lookedAt(Window root, int x, int y) {
    looked_ = true;
    lookedRoot_ = root;
    lookedX_ = x;
    lookedY_ = y;
}

void ScreenChangeEvents::readStarting(Display* reader) {
    lastReadUs_ = g_get_monotonic_time();
    // Without a notice since the last read the damage is empty, or its notice is on the
    // way and asks for another read.
    if (!damageOwed_)
        return;
    damageOwed_ = false;
    // Emptied on the connection that reads, ahead of the read: the server takes the two
    // in that order, so a change between them is reported, with no round trip. A damage
    // object is the server's, whichever client made it.
    for (Damage damage : damages_)
        XDamageSubtract(reader, damage, None, None);
}

void ScreenChangeEvents::lookedAtBlock(Window root, int x, int y, int width, int height) {
    blockRoot_ = root;
    block_ = {static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(width),
              static_cast<unsigned short>(height)};
}

bool ScreenChangeEvents::reaches(const XDamageNotifyEvent& notice) const {
    if (!looked_)
        return true;
    const XRectangle& area = notice.area;
    if (blockRoot_ != 0 && notice.drawable == blockRoot_ && area.x < block_.x + block_.width &&
        block_.x < area.x + area.width && area.y < block_.y + block_.height &&
        block_.y < area.y + area.height)
        return true;
    return notice.drawable == lookedRoot_ && lookedX_ >= area.x && lookedY_ >= area.y &&
           lookedX_ < area.x + area.width && lookedY_ < area.y + area.height;
}

void ScreenChangeEvents::heard() {
    heardSinceLook_ = true;
    if (watched_ && changed_)
        changed_();
}

gboolean ScreenChangeEvents::onNotices(gpointer data) {
    auto* self = static_cast<ScreenChangeEvents*>(data);
    Display* x = self->display_.get();
    bool changed = false;
    // Reads what has arrived without waiting; the notices that came together ask for one
    // read.
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        // Raw events are selected on this connection alone; their data is never needed.
        if (event.type == GenericEvent && event.xcookie.extension == self->inputOpcode_) {
            changed = true;
        } else if (event.type == self->damageEventBase_ + XDamageNotify) {
            self->damageOwed_ = true;
            changed = changed || self->reaches(reinterpret_cast<const XDamageNotifyEvent&>(event));
        }
    }
    if (changed)
        self->heard();
    return G_SOURCE_CONTINUE;
}

gboolean ScreenChangeEvents::onRecorded(gpointer data) {
    // Hands what has arrived to recorded(), without waiting.
    XRecordProcessReplies(static_cast<ScreenChangeEvents*>(data)->recording_.get());
    return G_SOURCE_CONTINUE;
}

void ScreenChangeEvents::recorded(XPointer data, XRecordInterceptData* intercepted) {
    // Besides the warps themselves come the start and the end of the recording.
    if (intercepted->category == XRecordFromClient)
        reinterpret_cast<ScreenChangeEvents*>(data)->heard();
    XRecordFreeData(intercepted);
}

gboolean ScreenChangeEvents::onLookAgain(gpointer data) {
    auto* self = static_cast<ScreenChangeEvents*>(data);
    self->lookAgain_ = 0;
    // Reads while things change put the look off: the timer wakes at most once a period,
    // however often they come.
    const gint64 since = g_get_monotonic_time() - self->lastReadUs_;
    if (since + 1000 < lookAgainUs) {
        self->scheduleLookAgain(lookAgainUs - since);
        return G_SOURCE_REMOVE;
    }
    self->lastReadUs_ = g_get_monotonic_time();
    self->scheduleLookAgain(lookAgainUs);
    self->heard();
    return G_SOURCE_REMOVE;
}

gboolean ScreenChangeEvents::onPointerLook(gpointer data) {
    auto* self = static_cast<ScreenChangeEvents*>(data);
    // A read is on its way for whatever was heard, and it reads the pointer where it is.
    if (self->heardSinceLook_ || !self->looked_) {
        self->heardSinceLook_ = false;
        return G_SOURCE_CONTINUE;
    }
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(self->display_.get(), self->roots_.front(), &root, &child, &x, &y, &windowX, &windowY,
                  &mask);
    if (root != self->lookedRoot_ || x != self->lookedX_ || y != self->lookedY_)
        self->heard();
    self->heardSinceLook_ = false;
    return G_SOURCE_CONTINUE;
}

} // namespace zorbinka::x11
