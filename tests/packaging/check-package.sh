#!/usr/bin/env bash
# Checks what the native Linux program's installation and Debian package deliver.
#
#   check-package.sh install      <root> <app id> <version> <cmake> <build folder>
#   check-package.sh desktop-file <root> <app id> <version>
#   check-package.sh metainfo     <root> <app id> <version>
#   check-package.sh deb          <work> <app id> <version> <cpack> <build folder>
#   check-package.sh deb-depends  <work> <app id> <version>
#
# Exit code 77 means skipped: a tool the step needs is not installed. In CI (CI set) a
# missing tool fails the step instead, since CI must run every check.
set -euo pipefail

step=$1 work=$2 app_id=$3 version=$4
shift 4
icon_sides=(16 32 48 64 256)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    case "${CI:-}" in
    "" | false | 0) ;;
    *) fail "missing in CI: $*" ;;
    esac
    echo "SKIPPED: $*"
    exit 77
}

# Every file the program installs, under the prefix <root>/usr.
check_tree() {
    local usr=$1/usr
    [ -x "$usr/bin/zorbinka" ] || fail "$usr/bin/zorbinka is missing or not executable"
    [ -f "$usr/share/applications/$app_id.desktop" ] || fail "the desktop file $app_id.desktop is missing"
    [ -f "$usr/share/metainfo/$app_id.metainfo.xml" ] || fail "the metainfo $app_id.metainfo.xml is missing"
    grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metainfo names no release $version"
    local side icon
    for side in "${icon_sides[@]}"; do
        icon=$usr/share/icons/hicolor/${side}x${side}/apps/zorbinka.png
        [ -f "$icon" ] || fail "the $side px icon is missing"
        file -b "$icon" | grep -q "^PNG image data, $side x $side, 8-bit/color RGBA" ||
            fail "the $side px icon is not a $side x $side RGBA PNG: $(file -b "$icon")"
    done
    echo "found the program, its desktop file, metainfo and ${#icon_sides[@]} icons under $usr"
}

case $step in
install)
    cmake=$1 build=$2
    rm -rf "$work"
    "$cmake" --install "$build" --prefix "$work/usr" >/dev/null
    check_tree "$work"
    ;;
desktop-file)
    command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed (Debian: desktop-file-utils)"
    desktop-file-validate "$work/usr/share/applications/$app_id.desktop"
    echo "desktop-file-validate passes"
    ;;
metainfo)
    command -v appstreamcli >/dev/null || skip "appstreamcli is not installed (Debian: appstream)"
    appstreamcli validate --no-net --strict "$work/usr/share/metainfo/$app_id.metainfo.xml"
    # The tree check also finds the desktop file that the metainfo's launchable names.
    appstreamcli validate-tree --no-net --strict "$work"
    ;;
deb)
    cpack=$1 build=$2
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed (Debian: dpkg)"
    rm -rf "$work"
    mkdir -p "$work"
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
    debs=("$work"/out/zorbinka_*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        fail "cpack made no single zorbinka_*.deb in $work/out"
    fi
    deb=${debs[0]}
    dpkg-deb -I "$deb"
    [ "$(dpkg-deb -f "$deb" Package)" = zorbinka ] || fail "the package is not named zorbinka"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    [ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "the package's section is not graphics"
    dpkg-deb -x "$deb" "$work/root"
    check_tree "$work/root"
    file -b "$work/root/usr/bin/zorbinka" | grep -q ", stripped" || fail "the packaged program is not stripped"
    echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
    ;;
deb-depends)
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed (Debian: dpkg)"
    deb=$(ls "$work"/out/zorbinka_*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # dpkg-shlibdeps found the packages of the libraries the program links.
    grep -Eq '(^|, )libgtk-3-0( |,|$)' <<<"$depends" || fail "the package does not depend on libgtk-3-0"
    grep -Eq '(^|, )libc6( |,|$)' <<<"$depends" || fail "the package does not depend on libc6"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
