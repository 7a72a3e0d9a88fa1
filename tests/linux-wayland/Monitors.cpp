#include "linux-wayland/Monitors.h"

#include <algorithm>
#include <cmath>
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
    GVariantIter* physical = nullptr;
    GVariantIter* logical = nullptr;
    g_variant_get(state.get(), "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})", nullptr,
                  &physical, &logical, nullptr);
    const char* connector = nullptr;
    GVariantIter* modes = nullptr;
    while (g_variant_iter_loop(physical, "((&s&s&s&s)a(siiddada{sv})@a{sv})", &connector, nullptr, nullptr,
                               nullptr, &modes, nullptr)) {
        const char* id = nullptr;
        gint32 width = 0, height = 0;
        GVariant* properties = nullptr;
        while (g_variant_iter_loop(modes, "(&siidd@ad@a{sv})", &id, &width, &height, nullptr, nullptr,
                                   nullptr, &properties)) {
            gboolean current = FALSE;
            if (g_variant_lookup(properties, "is-current", "b", &current) && current)
                modeSizes[connector] = {width, height};
        }
    }
    g_variant_iter_free(physical);

    std::vector<Monitor> result;
    GVariant* logicalMonitor = nullptr;
    while ((logicalMonitor = g_variant_iter_next_value(logical))) {
        gint32 x = 0, y = 0;
        double scale = 1;
        guint32 transform = 0;
        GVariantIter* members = nullptr;
        g_variant_get(logicalMonitor, "(iiduba(ssss)@a{sv})", &x, &y, &scale, &transform, nullptr, &members,
                      nullptr);
        const char* member = nullptr;
        while (g_variant_iter_loop(members, "(&s&s&s&s)", &member, nullptr, nullptr, nullptr)) {
            auto size = modeSizes.find(member);
            if (size == modeSizes.end())
                continue;
            auto [width, height] = size->second;
            // Turned a quarter (transforms 1, 3, 5 and 7), the monitor's sides swap.
            if (transform % 2 == 1)
                std::swap(width, height);
            result.push_back(
                {member, {x, y, int(std::lround(width / scale)), int(std::lround(height / scale))}});
        }
        g_variant_iter_free(members);
        g_variant_unref(logicalMonitor);
    }
    g_variant_iter_free(logical);
    std::sort(result.begin(), result.end(), [](const Monitor& a, const Monitor& b) {
        return a.area.x != b.area.x ? a.area.x < b.area.x : a.area.y < b.area.y;
    });
    return result;
}

} // namespace zorbinka::linux_wayland
