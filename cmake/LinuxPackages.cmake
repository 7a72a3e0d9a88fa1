# Packages of the native Linux program's installation (LinuxInstall.cmake):
#   cpack -G DEB [--config <build folder>/CPackConfig.cmake]   Debian, Ubuntu
#   cpack -G RPM [--config <build folder>/CPackConfig.cmake]   Fedora, openSUSE
# Either lands in the build folder wherever cpack runs. The requirements on the linked
# libraries come from the program itself (dpkg-shlibdeps for the .deb, rpmbuild's
# soname dependencies for the .rpm); the fonts the layouts are fitted to are named here,
# since no library links them.
set(CPACK_GENERATOR "DEB;RPM")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_PACKAGE_NAME "zorbinka")
set(CPACK_PACKAGE_VENDOR "Zorbinka")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour picker that follows the mouse pointer")
# Each line stays within 80 columns once dpkg indents it by one; a lone "." parts
# paragraphs in Debian's control file and becomes an empty line in the RPM's.
set(CPACK_PACKAGE_DESCRIPTION
    "Zorbinka reads the pixel under the mouse pointer every 10 ms and shows it as
a swatch and nine values: red, green and blue; hue, saturation and lightness
on a 0-239 scale; the decimal colour value; HEX; and #HTML. Values are copied
with one click. The interface is in Czech.
.
The live readout works on X11 desktops, and on GNOME under Wayland through
the desktop's screen sharing portal, which asks once which screens to share.
KDE Plasma under Wayland should work but is untested; wlroots desktops such
as sway give no pointer position and cannot be read.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORBINKA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZORBINKA_MAKER_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
# A Wayland session is read through the desktop's screen cast portal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-desktop-portal")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
# RPM summaries begin with a capital, Debian's synopses need not.
set(CPACK_RPM_PACKAGE_SUMMARY "Colour picker that follows the mouse pointer")
string(REPLACE "\n.\n" "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE "${ZORBINKA_PROJECT_LICENSE}")
set(CPACK_RPM_PACKAGE_URL "${ZORBINKA_MAKER_URL}")
set(CPACK_RPM_PACKAGE_GROUP "Productivity/Graphics/Other")
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
# Installed where the system's packages go, as distributions ship programs; the program
# would find its files under another prefix too.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# Fedora and openSUSE name their font packages differently, but both let a package ask
# for a font family by the capability fontconfig's files provide.
set(CPACK_RPM_PACKAGE_REQUIRES "font(liberationsans), font(dejavusans)")
# CPack knows no Recommends tag; extra lines of the RPM build file's preamble carry it and the
# packager.
set(CPACK_RPM_SPEC_MORE_DEFINE "Packager: ${ZORBINKA_PACKAGE_MAINTAINER}
Recommends: xdg-desktop-portal")
set(CPACK_RPM_COMPRESSION_TYPE "xz")
configure_file(${PROJECT_SOURCE_DIR}/src/resources/linux/rpm-changelog.in
               ${CMAKE_BINARY_DIR}/linux/rpm-changelog @ONLY)
set(CPACK_RPM_CHANGELOG_FILE "${CMAKE_BINARY_DIR}/linux/rpm-changelog")
# The folders the files go into belong to the system's own packages (filesystem,
# hicolor-icon-theme); the package owns only its documentation folder.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/man /usr/share/man/man1
    /usr/share/icons /usr/share/icons/hicolor)
foreach(side IN ITEMS 16 32 48 64 256)
    list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
         /usr/share/icons/hicolor/${side}x${side} /usr/share/icons/hicolor/${side}x${side}/apps)
endforeach()
include(CPack)
