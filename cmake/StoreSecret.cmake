# The build secret of the obscured player-record store (wraps each install's key).
#
# Debug builds may keep the public default below. A release build (CORVEL_DEBUG_SWITCH=OFF)
# must bring its own, or anyone could forge a record: the packager gives it as a cache setting
# (-DCORVEL_STORE_SECRET=...) or, better kept out of the build's command lines and cache, as a
# file holding only the secret (-DCORVEL_STORE_SECRET_FILE=/path/to/secret). Changing the secret
# makes existing player records unreadable, so a package keeps the same one from release to
# release.
#
# Usable from a configure and in script mode (cmake -P) alike.

set(CORVEL_PUBLIC_STORE_SECRET "1837b8fef8e6de6e2cca7ddce244935b13bd98ffafea0ccb")
set(CORVEL_STORE_SECRET_MIN_RELEASE 32)

# Sets `out` to the secret to build with, or stops with a message saying how to give one.
function(corvel_store_secret out)
  set(secret "${CORVEL_STORE_SECRET}")
  set(from "CORVEL_STORE_SECRET")
  if(CORVEL_STORE_SECRET_FILE)
    if(NOT EXISTS "${CORVEL_STORE_SECRET_FILE}" OR IS_DIRECTORY "${CORVEL_STORE_SECRET_FILE}")
      message(FATAL_ERROR "CORVEL_STORE_SECRET_FILE ${CORVEL_STORE_SECRET_FILE} is not a file")
    endif()
    file(READ "${CORVEL_STORE_SECRET_FILE}" secret)
    if(NOT CMAKE_SCRIPT_MODE_FILE)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CORVEL_STORE_SECRET_FILE}")
    endif()
    string(STRIP "${secret}" secret)
    set(from "the file ${CORVEL_STORE_SECRET_FILE}")
  endif()
  if(secret STREQUAL "")
    set(secret "${CORVEL_PUBLIC_STORE_SECRET}")
  endif()
  if(NOT secret MATCHES "^[A-Za-z0-9]+$")
    message(FATAL_ERROR "the store secret from ${from} must be letters and digits only")
  endif()
  if(DEFINED CORVEL_DEBUG_SWITCH AND NOT CORVEL_DEBUG_SWITCH)
    if(secret STREQUAL CORVEL_PUBLIC_STORE_SECRET)
      message(FATAL_ERROR
        "A release build (CORVEL_DEBUG_SWITCH=OFF) needs its own store secret: the default one is "
        "public, and with it anyone can forge a player record. Give one as a cache setting, "
        "-DCORVEL_STORE_SECRET=<letters and digits>, or as a file holding only the secret, "
        "-DCORVEL_STORE_SECRET_FILE=/path/to/secret (kept out of the build's cache). Keep the "
        "same secret from release to release: changing it makes existing records unreadable.")
    endif()
    string(LENGTH "${secret}" length)
    if(length LESS CORVEL_STORE_SECRET_MIN_RELEASE)
      message(FATAL_ERROR "the store secret from ${from} has ${length} characters; a release build "
                          "needs at least ${CORVEL_STORE_SECRET_MIN_RELEASE}")
    endif()
  endif()
  set(${out} "${secret}" PARENT_SCOPE)
endfunction()
