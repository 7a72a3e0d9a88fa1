/*
 * Wraps libatspi nodes in an owning handle that holds one GObject reference per object, and walks
 * the tree from them. Copies take a reference of their own, moves pass one on, and the destructor
 * drops it. Every reader returns an empty or invalid value for an empty handle and discards any
 * GError, so a node that went away reads as nothing. find and findAll recurse through children(),
 * which asks the program again at each level. applicationOf starts the walk at the desktop, whose
 * children are the registered applications.
 */
#include "linux-e2e/Accessible.h"

#include <utility>

namespace zorbinka::linux_e2e {

namespace {

// An error from a call that may race the program is an answer: "nothing there".
struct ErrorSink {
    GError* error = nullptr;
    ~ErrorSink() {
        if (error)
            g_error_free(error);
    }
    // Overloading unary & lets a call site pass `&error` where libatspi wants a GError**, so the
    // sink receives the error and frees it when it goes out of scope.
    GError** operator&() { return &error; }
};

// Turns a g_malloc'd string into a std::string and frees it; a null pointer becomes an empty
// string.
std::string takeString(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

} // namespace

Accessible::Accessible(const Accessible& other)
    : node_(other.node_ ? static_cast<AtspiAccessible*>(g_object_ref(other.node_)) : nullptr) {}

// Copy-and-swap: the temporary takes its own reference to other's node, the move assignment swaps
// it in, and the temporary's destructor then releases the node this object held before.
Accessible& Accessible::operator=(const Accessible& other) {
    if (this != &other)
        *this = Accessible(other);
    return *this;
}

Accessible::Accessible(Accessible&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

// Swapping rather than releasing hands this object's old node to `other`, whose destructor unrefs
// it.
Accessible& Accessible::operator=(Accessible&& other) noexcept {
    std::swap(node_, other.node_);
    return *this;
}

Accessible::~Accessible() {
    if (node_)
        g_object_unref(node_);
}

std::string Accessible::name() const {
    if (!node_)
        return {};
    atspi_accessible_clear_cache(node_);
    ErrorSink error;
    return takeString(atspi_accessible_get_name(node_, &error));
}

AtspiRole Accessible::role() const {
    if (!node_)
        return ATSPI_ROLE_INVALID;
    ErrorSink error;
    return atspi_accessible_get_role(node_, &error);
}

std::vector<Accessible> Accessible::children() const {
    std::vector<Accessible> result;
    if (!node_)
        return result;
    atspi_accessible_clear_cache(node_);
    ErrorSink error;
    const gint count = atspi_accessible_get_child_count(node_, &error);
    for (gint i = 0; i < count; ++i) {
        ErrorSink childError;
        // The adopting constructor takes over the reference the call returns, so no extra ref is
        // taken here; a child that does not come back is skipped, leaving no empty entry.
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node_, i, &childError))
            result.emplace_back(child);
    }
    return result;
}

// Pre-order depth first: each child is tested, then its whole subtree, before its next sibling;
// for children A (with child A1) and B, the order is A, A1, B.
Accessible Accessible::find(const std::function<bool(const Accessible&)>& match) const {
    for (const Accessible& child : children()) {
        if (match(child))
            return child;
        if (Accessible found = child.find(match))
            return found;
    }
    return {};
}

// Collects in the same pre-order as find; a matching node's matching descendants are included as
// well, after it.
std::vector<Accessible> Accessible::findAll(const std::function<bool(const Accessible&)>& match) const {
    std::vector<Accessible> result;
    for (const Accessible& child : children()) {
        if (match(child))
            result.push_back(child);
        for (Accessible& below : child.findAll(match))
            result.push_back(std::move(below));
    }
    return result;
}

Accessible Accessible::find(AtspiRole role, const std::string& name) const {
    return find([&](const Accessible& node) { return node.role() == role && node.name() == name; });
}

pid_t Accessible::processId() const {
    if (!node_)
        return 0;
    ErrorSink error;
    return static_cast<pid_t>(atspi_accessible_get_process_id(node_, &error));
}

bool Accessible::has(AtspiStateType state) const {
    if (!node_)
        return false;
    atspi_accessible_clear_cache(node_);
    // The state set is a new object, released right after the one test.
    AtspiStateSet* states = atspi_accessible_get_state_set(node_);
    if (!states)
        return false;
    const bool contains = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return contains;
}

std::string Accessible::text() const {
    if (!node_)
        return {};
    AtspiText* text = atspi_accessible_get_text_iface(node_);
    if (!text)
        return {};
    ErrorSink error;
    // Offsets 0 to -1 ask for the whole text.
    std::string result = takeString(atspi_text_get_text(text, 0, -1, &error));
    g_object_unref(text);
    return result;
}

Rect Accessible::extents() const {
    if (!node_)
        return {};
    AtspiComponent* component = atspi_accessible_get_component_iface(node_);
    if (!component)
        return {};
    ErrorSink error;
    // Screen coordinates rather than window-relative ones, so the Rect can be used directly as a
    // screen position.
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    if (!rect)
        return {};
    const Rect result{rect->x, rect->y, rect->width, rect->height};
    g_free(rect);
    return result;
}

bool initAccessibility() {
    // Computed once on the first call and reused afterwards, failure included, so a failed first
    // connection is never retried. The desktop is fetched only to prove it can be read, then
    // released.
    static const bool ready = [] {
        if (atspi_init() < 0)
            return false;
        AtspiAccessible* desktop = atspi_get_desktop(0);
        if (!desktop)
            return false;
        g_object_unref(desktop);
        return true;
    }();
    return ready;
}

Accessible applicationOf(pid_t pid) {
    if (!initAccessibility())
        return {};
    // The handle adopts the desktop reference; its children are matched by the process id each one
    // reports.
    const Accessible desktop(atspi_get_desktop(0));
    for (Accessible& application : desktop.children())
        if (application.processId() == pid)
            return application;
    return {};
}

std::vector<Accessible> shownWindows(const Accessible& application, const std::string& title) {
    std::vector<Accessible> result;
    // A window counts only when its title matches and it is both visible and showing.
    for (Accessible& window : application.children())
        if (window.name() == title && window.shown())
            result.push_back(std::move(window));
    return result;
}

} // namespace zorbinka::linux_e2e
