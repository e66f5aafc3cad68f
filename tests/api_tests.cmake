# The library's tests: the C API (GoogleTest, against the shared library
# alone, beside the runner), the installed library used by a C program
# through pkg-config, and the Python module (python/).
add_executable(bathysim_api_tests ${BATHYSIM_UNIT}/api/c_api_test.cpp ${BATHYSIM_UNIT}/api/batch_test.cpp
  ${BATHYSIM_UNIT}/api/batch_each_test.cpp)
target_include_directories(bathysim_api_tests SYSTEM PRIVATE ${BATHYSIM_STB_INCLUDE})
target_link_libraries(bathysim_api_tests PRIVATE bathysim::bathysim GTest::gtest GTest::gtest_main)
target_compile_definitions(bathysim_api_tests PRIVATE
  BATHYSIM_TEST_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  BATHYSIM_RUNNER="$<TARGET_FILE:bathysim-run>")
add_dependencies(bathysim_api_tests bathysim-run)
gtest_discover_tests(bathysim_api_tests DISCOVERY_TIMEOUT 60)

add_test(NAME api.install
  COMMAND ${BATHYSIM_E2E}/api_install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/api_install
          "$<$<BOOL:${BATHYSIM_SANITIZE}>:-fsanitize=address,undefined>")
set_tests_properties(api.install PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

# The Python module, with Debian's python3 (numpy, matplotlib to read PNGs).
if(TARGET bathysim_python AND BATHYSIM_DEBIAN_PYTHON)
  foreach(python_test module env batch sweep readme)
    add_test(NAME python.${python_test}
      COMMAND ${BATHYSIM_DEBIAN_PYTHON} -m unittest -v ${python_test}_test
      WORKING_DIRECTORY ${BATHYSIM_UNIT}/python)
    set_tests_properties(python.${python_test} PROPERTIES TIMEOUT 300
      ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python;BATHYSIM_RUNNER=$<TARGET_FILE:bathysim-run>;BATHYSIM_REPORT=${CMAKE_BINARY_DIR}/bin/bathysim-report;BATHYSIM_SOURCE_DIR=${CMAKE_SOURCE_DIR};PYTHONDONTWRITEBYTECODE=1")
  endforeach()
endif()

# The examples as a user runs them: the autopilot holds 300 m on the default sea.
if(TARGET bathysim_python AND BATHYSIM_DEBIAN_PYTHON)
  add_test(NAME python.depth_hold
    COMMAND ${BATHYSIM_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/examples/depth_hold.py --target 300)
  set_tests_properties(python.depth_hold PROPERTIES TIMEOUT 120
    ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python;PYTHONDONTWRITEBYTECODE=1"
    PASS_REGULAR_EXPRESSION "held: True"
    FAIL_REGULAR_EXPRESSION "hit_bottom: True;Traceback")
endif()
