# Installing the native Linux program: the executable, its menu entry, hicolor icons
# drawn from the project's pixel art, its AppStream metadata, manual page, copyright file
# and changelog; LinuxPackages.cmake packages that installation. Included by the top
# level after every target exists, so it applies only where the native program is built.
if(WIN32 OR NOT TARGET zorbinka)
    return()
endif()

include(GNUInstallDirs)

# The desktop entry, the metadata, the icons and the windows' WM_CLASS share one
# application id (main.cpp sets it as the program name).
set(ZORBINKA_APP_ID "cz.zorbinka.Zorbinka")
# The program is freeware (free of charge for everyone) with no open-source licence.
set(ZORBINKA_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence of the program, for the AppStream metadata and the copyright file")
set(ZORBINKA_PACKAGE_MAINTAINER "Zorbinka <zorbinka@zorbinka.example>" CACHE STRING
    "Maintainer of the Debian and RPM packages")
# The maker's id for AppStream: the web address's host reversed (zorbinka.example becomes
# example.zorbinka).
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" maker_host "${ZORBINKA_MAKER_URL}")
string(REPLACE "." ";" maker_host_parts "${maker_host}")
list(REVERSE maker_host_parts)
list(JOIN maker_host_parts "." ZORBINKA_DEVELOPER_ID)

# The release date comes from the project: the last commit's date, or without git the
# build's SOURCE_DATE_EPOCH, or else when the top-level CMakeLists.txt last changed.
# Configuring again whenever HEAD moves keeps an old build folder's date current.
unset(ZORBINKA_RELEASE_DATE CACHE)
set(release_epoch "")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE git_status)
    if(NOT git_status EQUAL 0)
        set(release_epoch "")
    endif()
    foreach(head_file IN ITEMS HEAD logs/HEAD)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${head_file}
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE head_path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                        RESULT_VARIABLE git_status)
        if(git_status EQUAL 0 AND head_path)
            cmake_path(ABSOLUTE_PATH head_path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
            if(EXISTS ${head_path})
                set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_path})
            endif()
        endif()
    endforeach()
endif()
if(NOT release_epoch MATCHES "^[0-9]+$")
    if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
    else()
        file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt release_epoch "%s" UTC)
    endif()
endif()
# string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set, so it is set for a moment.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${release_epoch}")
string(TIMESTAMP ZORBINKA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ZORBINKA_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP ZORBINKA_RPM_CHANGELOG_DATE "%a %b %d %Y" UTC)
if(saved_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()
message(STATUS "Release date: ${ZORBINKA_RELEASE_DATE}")

# The program knows it is installed by the desktop entry beside its bin folder
# (src/platform/gtk/SettingsFolder.cpp); the path between them follows the install folders.
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_DATADIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_BINDIR}
           OUTPUT_VARIABLE datadir_from_bindir)
target_compile_definitions(zorbinka_gtk PRIVATE
    ZORBINKA_INSTALLED_LAYOUT_MARK="${datadir_from_bindir}/applications/${ZORBINKA_APP_ID}.desktop")
# The program names itself by the same id, so its windows' WM_CLASS is the desktop entry's
# StartupWMClass.
target_compile_definitions(zorbinka PRIVATE ZORBINKA_APP_ID="${ZORBINKA_APP_ID}")

# Hardened as Debian builds its own packages (dpkg-buildflags): fortified C library
# calls where the optimiser can see sizes, a stack protector, and relocations made
# read-only before the program runs. The tests build the same way. Sanitizer and fuzzing
# builds stay without: fortified calls would hide faults from AddressSanitizer.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND NOT ZORBINKA_BUILD_FUZZERS)
    target_compile_options(zorbinka_options INTERFACE
        $<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<NOT:$<CONFIG:Debug>>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>
        $<$<CXX_COMPILER_ID:GNU,Clang>:-fstack-protector-strong>)
    target_link_options(zorbinka_options INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wl,-z,relro -Wl,-z,now>)
endif()

set(linux_data ${PROJECT_SOURCE_DIR}/src/resources/linux)
set(linux_out ${CMAKE_BINARY_DIR}/linux)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zorbinka)

install(TARGETS zorbinka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program (the package's) also loses the compiler's notes, as dh_strip does.
if(CMAKE_OBJCOPY)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zorbinka\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")
endif()

install(FILES ${linux_data}/${ZORBINKA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${linux_data}/${ZORBINKA_APP_ID}.metainfo.xml.in ${linux_out}/${ZORBINKA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${linux_out}/${ZORBINKA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright file in Debian's machine-readable format.
configure_file(${linux_data}/copyright.in ${linux_out}/doc/copyright @ONLY)
install(FILES ${linux_out}/doc/copyright DESTINATION ${doc_dir})

# The changelog and the manual page, compressed as Debian wants them: gzip -9n, so the
# archive carries no name or time and the package builds the same twice.
find_program(ZORBINKA_GZIP gzip REQUIRED)
configure_file(${linux_data}/changelog.in ${linux_out}/plain/changelog @ONLY)
configure_file(${linux_data}/zorbinka.1.in ${linux_out}/plain/zorbinka.1 @ONLY)
set(compressed_docs)
foreach(doc IN ITEMS changelog zorbinka.1)
    set(compressed ${linux_out}/doc/${doc}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E copy ${linux_out}/plain/${doc} ${linux_out}/doc/${doc}
        COMMAND ${ZORBINKA_GZIP} -9nf ${linux_out}/doc/${doc}
        DEPENDS ${linux_out}/plain/${doc}
        COMMENT "Compressing ${doc}"
        VERBATIM)
    list(APPEND compressed_docs ${compressed})
endforeach()
add_custom_target(zorbinka_docs ALL DEPENDS ${compressed_docs})
install(FILES ${linux_out}/doc/changelog.gz DESTINATION ${doc_dir})
install(FILES ${linux_out}/doc/zorbinka.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Icons: the pixel art's 16 px image for 16 px, its 32 px image scaled for the rest.
if(TARGET pixelart)
    set(icon_art ${PROJECT_SOURCE_DIR}/src/resources/art/crayon.txt)
    set(icon_files)
    foreach(side IN ITEMS 16 32 48 64 256)
        set(icon ${linux_out}/icons/hicolor/${side}x${side}/apps/${ZORBINKA_APP_ID}.png)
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

include(${PROJECT_SOURCE_DIR}/cmake/LinuxPackages.cmake)

if(ZORBINKA_BUILD_TESTS)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/packaging ${CMAKE_BINARY_DIR}/tests/packaging)
endif()
