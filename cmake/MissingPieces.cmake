# The test command runs every suite or fails: a suite whose dependencies are missing
# stops the configuration. With ZORBINKA_ALLOW_MISSING_PIECES set (a CMake variable or
# an environment variable, to anything but empty, 0, OFF or false) the configuration goes
# on without that suite, and the suites that run report a missing piece (a program, a
# display, a session's piece, a tool) as skipped instead of failed. CI never sets it.

function(zorbinka_missing_pieces_allowed out)
    set(allowed OFF)
    if(DEFINED ZORBINKA_ALLOW_MISSING_PIECES)
        set(setting "${ZORBINKA_ALLOW_MISSING_PIECES}")
    else()
        set(setting "$ENV{ZORBINKA_ALLOW_MISSING_PIECES}")
    endif()
    if(setting)
        set(allowed ON)
    endif()
    set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# Says that a suite cannot be built here: a configuration error, or a warning when
# missing pieces are allowed.
function(zorbinka_missing_suite what)
    zorbinka_missing_pieces_allowed(allowed)
    if(allowed)
        message(WARNING "${what}: left out (ZORBINKA_ALLOW_MISSING_PIECES is set)")
    else()
        message(FATAL_ERROR "${what}. Install what scripts/install-deps.sh installs, or set "
                            "ZORBINKA_ALLOW_MISSING_PIECES=1 to build and test without that suite.")
    endif()
endfunction()
