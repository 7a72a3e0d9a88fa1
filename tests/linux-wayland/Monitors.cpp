/*
 * Reads mutter's display state over the session bus and turns it into monitor rectangles in global
 * logical coordinates, or rewrites it so the two leftmost monitors trade places. Both functions
 * call GetCurrentState and make two passes over its reply: the physical monitors first, to learn
 * each connector's current mode, then the logical monitors, which name their connectors and give
 * position, scale and transform. swapMonitorPlaces also calls mutterMonitors for the widths it
 * needs, and sends its changed layout back with the serial from its own read.
 */
#include "linux-wayland/Monitors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace zorbinka::linux_wayland {

std::vector<Monitor> mutterMonitors(const SessionBus& bus) {
    OwnedVariant state = bus.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                  "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr,
                                  "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})");
    if (!state)
        return {};
    // Each physical monitor's current mode, by connector.
    std::map<std::string, std::pair<int, int>> modeSizes;
    // Both iterators are allocated by g_variant_get and freed by hand after their loops; a nullptr
    // in the argument list skips that member of the tuple.
    GVariantIter* physical = nullptr;
    GVariantIter* logical = nullptr;
    g_variant_get(state.get(), "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})", nullptr,
                  &physical, &logical, nullptr);
    const char* connector = nullptr;
    GVariantIter* modes = nullptr;
    // g_variant_iter_loop frees the previous round's values itself, so the inner modes iterator
    // and properties need no freeing here.
    while (g_variant_iter_loop(physical, "((&s&s&s&s)a(siiddada{sv})@a{sv})", &connector, nullptr, nullptr,
                               nullptr, &modes, nullptr)) {
        const char* id = nullptr;
        gint32 width = 0, height = 0;
        GVariant* properties = nullptr;
        while (g_variant_iter_loop(modes, "(&siidd@ad@a{sv})", &id, &width, &height, nullptr, nullptr,
                                   nullptr, &properties)) {
            gboolean current = FALSE;
            // A mode without "is-current", or with it false, leaves the map alone; a connector
            // with no current mode gets no entry and is skipped below.
            if (g_variant_lookup(properties, "is-current", "b", &current) && current)
                modeSizes[connector] = {width, height};
        }
    }
    g_variant_iter_free(physical);

    std::vector<Monitor> result;
    GVariant* logicalMonitor = nullptr;
    // g_variant_iter_next_value hands back a new reference, dropped at the end of each round.
    while ((logicalMonitor = g_variant_iter_next_value(logical))) {
        gint32 x = 0, y = 0;
        double scale = 1;
        guint32 transform = 0;
        GVariantIter* members = nullptr;
        g_variant_get(logicalMonitor, "(iiduba(ssss)@a{sv})", &x, &y, &scale, &transform, nullptr, &members,
                      nullptr);
        const char* member = nullptr;
        // A logical monitor with several connectors gives one Monitor for each, all at the same x
        // and y.
        while (g_variant_iter_loop(members, "(&s&s&s&s)", &member, nullptr, nullptr, nullptr)) {
            auto size = modeSizes.find(member);
            if (size == modeSizes.end())
                continue;
            auto [width, height] = size->second;
            // Turned a quarter (transforms 1, 3, 5 and 7), the monitor's sides swap.
            if (transform % 2 == 1)
                std::swap(width, height);
            // The logical size is the mode's pixels over the scale, rounded: a 2560x1600 mode at
            // scale 2 gives 1280x800, and one turned a quarter gives 800x1280.
            result.push_back(
                {member, {x, y, int(std::lround(width / scale)), int(std::lround(height / scale))}});
        }
        g_variant_iter_free(members);
        g_variant_unref(logicalMonitor);
    }
    g_variant_iter_free(logical);
    // Ordered by x, and by y where x is equal.
    std::sort(result.begin(), result.end(), [](const Monitor& a, const Monitor& b) {
        return a.area.x != b.area.x ? a.area.x < b.area.x : a.area.y < b.area.y;
    });
    return result;
}

bool swapMonitorPlaces(const SessionBus& bus) {
    OwnedVariant state = bus.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                  "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr,
                                  "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})");
    if (!state)
        return false;
    guint32 serial = 0;
    GVariantIter* physical = nullptr;
    GVariantIter* logical = nullptr;
    // The serial goes back with ApplyMonitorsConfig, tying the new layout to the state read here.
    g_variant_get(state.get(), "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})", &serial,
                  &physical, &logical, nullptr);
    // Each monitor's current mode id, by connector.
    std::map<std::string, std::string> modeIds;
    const char* connector = nullptr;
    GVariantIter* modes = nullptr;
    while (g_variant_iter_loop(physical, "((&s&s&s&s)a(siiddada{sv})@a{sv})", &connector, nullptr, nullptr,
                               nullptr, &modes, nullptr)) {
        const char* id = nullptr;
        GVariant* properties = nullptr;
        while (g_variant_iter_loop(modes, "(&siidd@ad@a{sv})", &id, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, &properties)) {
            gboolean current = FALSE;
            if (g_variant_lookup(properties, "is-current", "b", &current) && current)
                modeIds[connector] = id;
        }
    }
    g_variant_iter_free(physical);
    // What ApplyMonitorsConfig needs back for each logical monitor; only its first connector is
    // kept.
    struct Logical {
        gint32 x, y;
        double scale;
        guint32 transform;
        gboolean primary;
        std::string connector;
    };
    std::vector<Logical> monitors;
    GVariant* logicalMonitor = nullptr;
    while ((logicalMonitor = g_variant_iter_next_value(logical))) {
        Logical monitor{};
        GVariantIter* members = nullptr;
        g_variant_get(logicalMonitor, "(iidub@a(ssss)@a{sv})", &monitor.x, &monitor.y, &monitor.scale,
                      &monitor.transform, &monitor.primary, nullptr, nullptr);
        // The connector array is fetched apart, as child 5, because the format above skips it.
        g_variant_get_child(logicalMonitor, 5, "a(ssss)", &members);
        const char* member = nullptr;
        if (g_variant_iter_loop(members, "(&s&s&s&s)", &member, nullptr, nullptr, nullptr))
            monitor.connector = member;
        g_variant_iter_free(members);
        g_variant_unref(logicalMonitor);
        monitors.push_back(monitor);
    }
    g_variant_iter_free(logical);
    // With fewer than two logical monitors nothing is sent.
    if (monitors.size() < 2)
        return false;
    std::sort(monitors.begin(), monitors.end(), [](const Logical& a, const Logical& b) { return a.x < b.x; });
    // The right one moves to the origin and the left one beside it.
    const std::vector<Monitor> areas = mutterMonitors(bus);
    if (areas.size() < 2)
        return false;
    monitors[1].x = 0;
    // Monitors left at 0 (1920 wide) and right at 1920 (1280 wide) become right at 0 and left at
    // 1280; y values stay, and any third monitor keeps its place.
    monitors[0].x = areas[1].area.width;
    GVariantBuilder config;
    g_variant_builder_init(&config, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
    for (const Logical& monitor : monitors) {
        GVariantBuilder members;
        g_variant_builder_init(&members, G_VARIANT_TYPE("a(ssa{sv})"));
        // Each connector gets its current mode and no properties, so the modes stay as they were.
        g_variant_builder_add(&members, "(ss@a{sv})", monitor.connector.c_str(),
                              modeIds[monitor.connector].c_str(),
                              g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        g_variant_builder_add(&config, "(iidub@a(ssa{sv}))", monitor.x, monitor.y, monitor.scale,
                              monitor.transform, monitor.primary, g_variant_builder_end(&members));
    }
    // ApplyMonitorsConfig's method 1, named temporary here, as the header's "for this session
    // only".
    constexpr guint32 temporary = 1;
    std::string error;
    OwnedVariant applied = bus.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                    "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig",
                                    g_variant_new("(uu@a(iiduba(ssa{sv}))@a{sv})", serial, temporary,
                                                  g_variant_builder_end(&config),
                                                  g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                    nullptr, &error);
    // Mutter's refusal is printed to stderr and the function returns false.
    if (!applied)
        std::fprintf(stderr, "ApplyMonitorsConfig: %s\n", error.c_str());
    return applied != nullptr;
}

} // namespace zorbinka::linux_wayland
