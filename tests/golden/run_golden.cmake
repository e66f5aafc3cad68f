# Runs one golden case of the headless runner and compares its trace and
# screenshot byte for byte with the checked-in references. A mismatch writes
# the new output beside the reference as <name>-ACTUAL.<ext> for review.
#
# Variables: RUNNER, NAME, STEPS, SCENARIO, KEYS, DATA_DIR, GOLDEN_DIR, WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB data_files ${DATA_DIR}/*.sub)
file(COPY ${data_files} DESTINATION ${WORK_DIR})

# With the sound on: making it must change nothing else.
set(args --steps ${STEPS} --dir ${WORK_DIR}
    --trace ${WORK_DIR}/${NAME}.jsonl --screenshot ${WORK_DIR}/${NAME}.png
    --audio ${WORK_DIR}/${NAME}.wav)
if(SCENARIO)
  list(APPEND args --scenario ${SCENARIO})
endif()
if(EXISTS ${GOLDEN_DIR}/${NAME}.keys)
  list(APPEND args --keys ${GOLDEN_DIR}/${NAME}.keys)
endif()
execute_process(COMMAND ${RUNNER} ${args} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME}: bathysim-run exited with ${status}")
endif()

set(failed "")
foreach(ext jsonl png)
  set(reference ${GOLDEN_DIR}/${NAME}.${ext})
  set(actual ${WORK_DIR}/${NAME}.${ext})
  if(NOT EXISTS ${reference})
    file(COPY_FILE ${actual} ${GOLDEN_DIR}/${NAME}-ACTUAL.${ext})
    list(APPEND failed "${NAME}.${ext} has no reference")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${reference} ${actual}
                  RESULT_VARIABLE different)
  if(different)
    file(COPY_FILE ${actual} ${GOLDEN_DIR}/${NAME}-ACTUAL.${ext})
    list(APPEND failed "${NAME}.${ext} differs from its reference")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}; see ${GOLDEN_DIR}/${NAME}-ACTUAL.*")
endif()
