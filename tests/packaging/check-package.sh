#!/usr/bin/env bash
# Checks what the native Linux program's installation and its Debian and RPM packages
# deliver.
#
#   check-package.sh install      <root> <app id> <version> <cmake> <build folder> <source folder>
#   check-package.sh desktop-file <root> <app id> <version>
#   check-package.sh metainfo     <root> <app id> <version>
#   check-package.sh deb          <work> <app id> <version> <cpack> <build folder>
#   check-package.sh deb-depends  <work> <app id> <version>
#   check-package.sh lintian      <work> <app id> <version>
#   check-package.sh rpm          <work> <app id> <version> <cpack> <build folder>
#   check-package.sh rpm-requires <work> <app id> <version>
#   check-package.sh rpmlint      <work> <app id> <version> <rpmlint configuration>
#
# A tool the step needs that is not installed fails the step, since the test command must
# run every check; where ZORBINKA_ALLOW_MISSING_PIECES is set it exits with 77 (skipped).
# scripts/install-deps.sh installs rpmbuild, rpm and rpmlint for the RPM steps.
set -euo pipefail

step=$1 work=$2 app_id=$3 version=$4
shift 4
icon_sides=(16 32 48 64 256)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    case "${ZORBINKA_ALLOW_MISSING_PIECES:-}" in
    "" | false | 0) fail "missing: $* (ZORBINKA_ALLOW_MISSING_PIECES=1 skips it)" ;;
    esac
    echo "SKIPPED: $*"
    exit 77
}

# Every file the program installs, under the prefix <root>/usr.
check_tree() {
    local usr=$1/usr
    local desktop=$usr/share/applications/$app_id.desktop
    local metainfo=$usr/share/metainfo/$app_id.metainfo.xml
    local doc=$usr/share/doc/zorbinka
    [ -x "$usr/bin/zorbinka" ] || fail "$usr/bin/zorbinka is missing or not executable"
    [ -f "$desktop" ] || fail "the desktop file $app_id.desktop is missing"
    [ -f "$metainfo" ] || fail "the metainfo $app_id.metainfo.xml is missing"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo names no release $version"
    # The menu entry, the icons and the windows' class all go by the app id.
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop file's Icon is not $app_id"
    grep -qx "StartupWMClass=$app_id" "$desktop" || fail "the desktop file's StartupWMClass is not $app_id"
    local side icon
    for side in "${icon_sides[@]}"; do
        icon=$usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png
        [ -f "$icon" ] || fail "the $side px icon $app_id.png is missing"
        file -b "$icon" | grep -q "^PNG image data, $side x $side, 8-bit/color RGBA" ||
            fail "the $side px icon is not a $side x $side RGBA PNG: $(file -b "$icon")"
    done
    head -n1 "$doc/copyright" 2>/dev/null |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "$doc/copyright is missing or not in the machine-readable format"
    local gz
    for gz in "$doc/changelog.gz" "$usr/share/man/man1/zorbinka.1.gz"; do
        [ -f "$gz" ] || fail "$gz is missing"
        gzip -t "$gz" || fail "$gz is no gzip file"
        # gzip -9n: no name and no time in the header (its flags byte, then four bytes of time).
        [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] || fail "$gz carries a name or a time"
    done
    zcat "$doc/changelog.gz" | head -n1 | grep -q "^zorbinka ($version) " ||
        fail "the changelog's first entry is not version $version"
    echo "found the program, its desktop file, metainfo, ${#icon_sides[@]} icons, copyright, changelog" \
        "and manual page under $usr"
}

# The release date is one date everywhere: the metainfo, the changelog and the manual page.
check_release_date() {
    local usr=$1/usr source=$2
    local metainfo_date changelog_date manual_date
    metainfo_date=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' \
        "$usr/share/metainfo/$app_id.metainfo.xml")
    changelog_date=$(zcat "$usr/share/doc/zorbinka/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n1)
    changelog_date=$(date -u -d "$changelog_date" +%F) || fail "the changelog's date cannot be read"
    manual_date=$(zcat "$usr/share/man/man1/zorbinka.1.gz" | sed -n 's/^\.TH [^"]*"\([0-9-]*\)".*/\1/p')
    [ -n "$metainfo_date" ] || fail "the metainfo names no release date"
    [ "$changelog_date" = "$metainfo_date" ] && [ "$manual_date" = "$metainfo_date" ] ||
        fail "release dates differ: metainfo $metainfo_date, changelog $changelog_date, manual $manual_date"
    # In a git checkout it is the last commit's day, however old the build folder.
    if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
        local committed
        committed=$(date -u -d "@$(git -C "$source" log -1 --format=%ct)" +%F)
        [ "$metainfo_date" = "$committed" ] || fail "the release date $metainfo_date is not the last commit's $committed"
    fi
    echo "release date $metainfo_date in the metainfo, changelog and manual page"
}

need() {
    command -v "$1" >/dev/null || skip "$1 (Debian: $2; scripts/install-deps.sh installs it)"
}

# The one .rpm of the rpm step, printed.
built_rpm() {
    local rpms=("$work"/out/zorbinka-*.rpm)
    if [ ${#rpms[@]} -ne 1 ] || [ ! -f "${rpms[0]}" ]; then
        fail "cpack made no single zorbinka-*.rpm in $work/out"
    fi
    echo "${rpms[0]}"
}

case $step in
install)
    cmake=$1 build=$2 source=$3
    rm -rf "$work"
    "$cmake" --install "$build" --prefix "$work/usr" >/dev/null
    check_tree "$work"
    check_release_date "$work" "$source"
    ;;
desktop-file)
    command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed (Debian: desktop-file-utils)"
    # Hints count too: the validator's exit code ignores them.
    report=$(desktop-file-validate "$work/usr/share/applications/$app_id.desktop" 2>&1) ||
        fail "desktop-file-validate failed: $report"
    [ -z "$report" ] || fail "desktop-file-validate reports: $report"
    echo "desktop-file-validate passes with nothing to say"
    ;;
metainfo)
    command -v appstreamcli >/dev/null || skip "appstreamcli is not installed (Debian: appstream)"
    # AppStream before 1.0 does not know <developer> yet, which replaced <developer_name>
    # in 1.0; there that one information is all that may stand between the file and a pass.
    old_validator=false
    dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" lt 1.0 &&
        old_validator=true
    validate() {
        local report status=0
        report=$(appstreamcli "$@" 2>&1) || status=$?
        echo "$report"
        [ $status -eq 0 ] && return 0
        $old_validator || return 1
        # All it reports is the unknown <developer>, and only as an information.
        grep -E '^ *[EWI]: ' <<<"$report" | grep -Evq '^ *I: [^ ]+ unknown-tag developer$' && return 1
        grep -Eq '^ *I: [^ ]+ unknown-tag developer$' <<<"$report" || return 1
        grep -Eq '(errors|warnings): [1-9]' <<<"$report" && return 1
        echo "(AppStream $(appstreamcli --version | sed -n 's/^AppStream version: //p') does not know <developer> yet)"
    }
    validate validate --no-net --strict "$work/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate finds faults"
    # The tree check also finds the desktop file that the metainfo's launchable names.
    validate validate-tree --no-net --strict "$work" || fail "appstreamcli validate-tree finds faults"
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
    # dpkg-shlibdeps found the packages of the libraries the program links; the fonts
    # the layouts are fitted to are named by the build.
    for package in libgtk-3-0 libc6 fonts-liberation2 fonts-dejavu-core; do
        grep -Eq "(^|, )$package( |,|\$)" <<<"$depends" || fail "the package does not depend on $package"
    done
    ;;
lintian)
    command -v lintian >/dev/null || skip "lintian is not installed (Debian: lintian)"
    deb=$(ls "$work"/out/zorbinka_*.deb)
    # Every tag down to pedantic is shown; errors and warnings fail the step.
    lintian --fail-on error,warning --display-info --pedantic "$deb" ||
        fail "lintian reports errors or warnings"
    echo "lintian finds no error and no warning"
    ;;
rpm)
    cpack=$1 build=$2
    need rpmbuild rpm
    need rpm2cpio rpm
    need cpio cpio
    rm -rf "$work"
    mkdir -p "$work"
    "$cpack" -G RPM --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G RPM failed"; }
    package=$(built_rpm)
    rpm -qpi "$package"
    tag() { rpm -qp --queryformat "%{$1}" "$package"; }
    [ "$(tag NAME)" = zorbinka ] || fail "the package is not named zorbinka"
    [ "$(tag VERSION)" = "$version" ] || fail "the package's version is not $version"
    [[ "$(tag SUMMARY)" =~ ^[A-Z] ]] || fail "the summary does not begin with a capital: $(tag SUMMARY)"
    [ "$(tag URL)" != "(none)" ] || fail "the package names no URL"
    grep -q "^Zorbinka reads the pixel" <<<"$(tag DESCRIPTION)" || fail "the description is not the program's"
    ! grep -qx "\." <<<"$(tag DESCRIPTION)" || fail "the description keeps Debian's paragraph dots"
    # The licence is the one the metainfo and the copyright file name.
    mkdir -p "$work/root"
    rpm2cpio "$package" | (cd "$work/root" && cpio -idm --quiet) || fail "the package cannot be unpacked"
    license=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' \
        "$work/root/usr/share/metainfo/$app_id.metainfo.xml")
    [ "$(tag LICENSE)" = "$license" ] || fail "the package's licence $(tag LICENSE) is not the metainfo's $license"
    # The changelog's entry is the packager's, of the release date and version.
    release_date=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' \
        "$work/root/usr/share/metainfo/$app_id.metainfo.xml")
    entry=$(rpm -qp --changelog "$package")
    entry=${entry%%$'\n'*}
    [ "$entry" = "* $(date -u -d "$release_date" '+%a %b %d %Y') $(tag PACKAGER) - $version-$(tag RELEASE)" ] ||
        fail "the changelog's first entry is not the packager's of $release_date for $version: $entry"
    [ "$(tag PREFIXES)" = "(none)" ] || fail "the package is relocatable: $(tag PREFIXES)"
    check_tree "$work/root"
    file -b "$work/root/usr/bin/zorbinka" | grep -q ", stripped" || fail "the packaged program is not stripped"
    # The package owns its files and its documentation folder; the folders they go into
    # belong to the system (filesystem, hicolor-icon-theme), and owning them too would
    # clash with those packages.
    owned=$(rpm -qp --queryformat '[%{FILEMODES:perms} %{FILENAMES}\n]' "$package" | sed -n 's/^d[^ ]* //p' |
        grep -Evx '/usr/share/doc/zorbinka|/usr/lib/\.build-id(/.*)?' || true)
    [ -z "$owned" ] || fail "the package owns the system's folders: $owned"
    echo "package: $(basename "$package"), $(stat -c %s "$package") bytes"
    ;;
rpm-requires)
    need rpm rpm
    package=$(built_rpm)
    requires=$(rpm -qpR "$package")
    echo "Requires:"
    sed 's/^/  /' <<<"$requires"
    # rpmbuild's requirements on the linked libraries go by soname; the fonts the layouts
    # are fitted to are named by the build, as fontconfig's capabilities.
    for capability in 'libgtk-3.so.0()(64bit)' 'libc.so.6()(64bit)' 'libportal.so.1()(64bit)' \
        'libpipewire-0.3.so.0()(64bit)' 'font(liberationsans)' 'font(dejavusans)'; do
        grep -Fqx "$capability" <<<"$requires" || fail "the package does not require $capability"
    done
    # The portal reads the screen in a Wayland session; an X11 desktop does without it.
    weak=$(rpm -qp --recommends "$package")
    echo "Recommends: $weak"
    grep -qx xdg-desktop-portal <<<"$weak" || fail "the package does not recommend xdg-desktop-portal"
    ! grep -qx xdg-desktop-portal <<<"$requires" || fail "the package requires the portal outright"
    ;;
rpmlint)
    config=$1
    need rpmlint rpmlint
    package=$(built_rpm)
    report=$(rpmlint -c "$config" "$package" 2>&1) || true
    echo "$report"
    grep -q "1 packages and 0 specfiles checked" <<<"$report" || fail "rpmlint checked no package"
    # The signature is the distribution's to add. The licence is not open source, so it
    # is on no list rpmlint knows. rpmlint 2.4 takes a manual page's section for its
    # name and so misses every manual page; the page is there when the package lists it.
    excused=': E: no-signature$|: W: invalid-license LicenseRef-proprietary$'
    grep -qx /usr/share/man/man1/zorbinka.1.gz <<<"$(rpm -qpl "$package")" &&
        excused+='|: W: no-manual-page-for-binary zorbinka$'
    faults=$(grep -E '^[^ ]+: [EW]: ' <<<"$report" | grep -Ev "$excused" || true)
    [ -z "$faults" ] || fail "rpmlint reports: $faults"
    echo "rpmlint finds no error or warning but the missing signature and the freeware licence"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
