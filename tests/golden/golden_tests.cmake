# Golden runs: key scripts whose trace and final screenshot are checked in
# under tests/golden and compared exactly. Remake references with
# tools/update-golden.sh, and only after looking at the new pictures.
set(BATHYSIM_GOLDEN_DIR ${CMAKE_CURRENT_LIST_DIR})

function(bathysim_golden name steps)
  set(scenario "")
  if(ARGC GREATER 2)
    set(scenario ${ARGV2})
  endif()
  add_test(NAME golden.${name}
    COMMAND ${CMAKE_COMMAND}
      -DRUNNER=$<TARGET_FILE:bathysim-run> -DNAME=${name} -DSTEPS=${steps}
      -DSCENARIO=${scenario} -DDATA_DIR=${CMAKE_SOURCE_DIR}/data
      -DGOLDEN_DIR=${BATHYSIM_GOLDEN_DIR} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/golden/${name}
      -P ${BATHYSIM_GOLDEN_DIR}/run_golden.cmake)
endfunction()

# name, steps, scenario (empty: the default sea)
include(${BATHYSIM_GOLDEN_DIR}/cases.cmake OPTIONAL)
