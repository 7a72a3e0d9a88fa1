#!/usr/bin/env bash
# Installs from Debian's archive whatever the build and the tests need and is missing.
set -euo pipefail
packages=(cmake ninja-build g++ make pkg-config googletest libgtest-dev libbenchmark-dev
          g++-mingw-w64-x86-64-posix wine wine64 xvfb x11-utils imagemagick clang
          libclang-rt-14-dev
          # The native Linux program, its fonts and packaging
          libgtk-3-dev libportal-dev libportal-gtk3-dev libpipewire-0.3-dev libx11-dev libxi-dev libxdamage-dev libxtst-dev libxres-dev libxrandr-dev fonts-dejavu-core fonts-liberation2
          desktop-file-utils appstream dpkg-dev file lintian
          # The RPM package beside the Debian one: rpmbuild for CPack, rpmlint and cpio to check it
          rpm rpmlint cpio
          # Its end-to-end tests: input, accessibility bus, window manager, sessions
          xdotool libatspi2.0-dev at-spi2-core dbus dbus-x11 openbox x11-xserver-utils xauth
          # Its toolkit tests read the shown cursor back through XFixes
          libxfixes-dev
          # The clipboard managers the program hands its clipboard to as it ends
          xfce4-clipman parcellite
          # A compositing manager the X11 end-to-end tests read under (the session asks its
          # selection through Python's ctypes)
          xcompmgr python3
          # The Wayland sessions of the end-to-end tests: headless GNOME (mutter, XWayland,
          # the GNOME portal) and headless sway (the wlroots portal), PipeWire for screen casts
          mutter xwayland sway pipewire pipewire-bin wireplumber xdg-desktop-portal
          xdg-desktop-portal-gnome xdg-desktop-portal-wlr libglib2.0-bin util-linux)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
