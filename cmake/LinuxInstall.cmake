# Installing the native Linux program and packaging it as a Debian package: the
# executable, its menu entry, hicolor icons drawn from the project's pixel art and its
# AppStream metadata. Included by the top level after every target exists, so it applies
# only where the native program is built.
if(WIN32 OR NOT TARGET zorbinka)
    return()
endif()

include(GNUInstallDirs)

# The desktop entry, the metadata and the icon share one application id.
set(ZORBINKA_APP_ID "cz.zorbinka.Zorbinka")
# The program is freeware (free of charge for everyone) with no open-source licence.
set(ZORBINKA_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence of the program, for the AppStream metadata")
set(ZORBINKA_RELEASE_DATE "2026-12-13" CACHE STRING "Release date of this version (YYYY-MM-DD)")
set(ZORBINKA_PACKAGE_MAINTAINER "Zorbinka <zorbinka@zorbinka.example>" CACHE STRING
    "Maintainer of the Debian package")

set(linux_data ${PROJECT_SOURCE_DIR}/src/resources/linux)
set(linux_out ${CMAKE_BINARY_DIR}/linux)

install(TARGETS zorbinka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${linux_data}/${ZORBINKA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${linux_data}/${ZORBINKA_APP_ID}.metainfo.xml.in ${linux_out}/${ZORBINKA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${linux_out}/${ZORBINKA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: the pixel art's 16 px image for 16 px, its 32 px image scaled for the rest.
if(TARGET pixelart)
    set(icon_art ${PROJECT_SOURCE_DIR}/src/resources/art/crayon.txt)
    set(icon_files)
    foreach(side IN ITEMS 16 32 48 64 256)
        set(icon ${linux_out}/icons/hicolor/${side}x${side}/apps/zorbinka.png)
        get_filename_component(icon_dir ${icon} DIRECTORY)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
            COMMAND pixelart png ${icon_art} ${side} ${icon}
            DEPENDS pixelart ${icon_art}
            COMMENT "Drawing the ${side} px icon"
            VERBATIM)
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
        list(APPEND icon_files ${icon})
    endforeach()
    add_custom_target(zorbinka_icons ALL DEPENDS ${icon_files})
else()
    message(WARNING "The pixelart tool is not built, so the program is installed without icons")
endif()

# cpack -G DEB [--config <build folder>/CPackConfig.cmake]: the package lands in the build
# folder wherever cpack runs; dpkg-shlibdeps finds the packages of the linked libraries.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_PACKAGE_NAME "zorbinka")
set(CPACK_PACKAGE_VENDOR "Zorbinka")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour picker that follows the mouse pointer")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorbinka reads the pixel under the mouse pointer every 10 ms, in any X11 program,
and shows it as a swatch and nine values: red, green and blue; hue, saturation
and lightness on a 0-239 scale; the decimal colour value; HEX; and #HTML.
Values are copied with one click. The interface is in Czech.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORBINKA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZORBINKA_MAKER_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
include(CPack)

if(ZORBINKA_BUILD_TESTS)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/packaging ${CMAKE_BINARY_DIR}/tests/packaging)
endif()
