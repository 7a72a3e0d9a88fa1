#include "platform/wayland/PipeWireLoopSource.h"

#include <pipewire/pipewire.h>

namespace zorbinka::wayland {

namespace {

struct LoopSource {
    GSource base;
    pw_loop* loop;
};

gboolean dispatchLoop(GSource* source, GSourceFunc, gpointer) {
    // Runs what is ready without waiting: GLib did the waiting.
    pw_loop_iterate(reinterpret_cast<LoopSource*>(source)->loop, 0);
    return G_SOURCE_CONTINUE;
}

GSourceFuncs loopSourceFuncs = {nullptr, nullptr, dispatchLoop, nullptr, nullptr, nullptr};

} // namespace

PipeWireLoopSource::PipeWireLoopSource() {
    pw_init(nullptr, nullptr);
    loop_ = pw_loop_new(nullptr);
    source_ = g_source_new(&loopSourceFuncs, sizeof(LoopSource));
    reinterpret_cast<LoopSource*>(source_)->loop = loop_;
    g_source_set_name(source_, "PipeWire");
    g_source_add_unix_fd(source_, pw_loop_get_fd(loop_), static_cast<GIOCondition>(G_IO_IN | G_IO_ERR));
    // The loop belongs to this thread for as long as it runs.
    pw_loop_enter(loop_);
    g_source_attach(source_, nullptr);
}

PipeWireLoopSource::~PipeWireLoopSource() {
    g_source_destroy(source_);
    g_source_unref(source_);
    pw_loop_leave(loop_);
    pw_loop_destroy(loop_);
}

} // namespace zorbinka::wayland
