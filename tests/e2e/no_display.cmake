# The window program without a display: with DISPLAY and WAYLAND_DISPLAY
# unset, and with a DISPLAY that names no server, it says so in one line on
# standard error and ends at once with status 1.
#
# Variables: PROGRAM.
set(expected "bathysim: no display; use a graphical session, or bathysim-run for headless runs\n")
foreach(display "" ":97.5")
  # (The system's display libraries keep a buffer to the end, which the
  # leak checker of the sanitizer build would report.)
  set(environment env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0)
  if(display)
    list(APPEND environment DISPLAY=${display})
  endif()
  execute_process(COMMAND ${environment} ${PROGRAM}
                  INPUT_FILE /dev/null TIMEOUT 10
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "1" OR NOT err STREQUAL expected OR NOT out STREQUAL "")
    message(FATAL_ERROR "DISPLAY='${display}': status ${status}, stdout '${out}', stderr '${err}'")
  endif()
endforeach()
