# quillpost_add_test(NAME <name> SOURCES <files...> LIBS <targets...>
#                    [WIDGETS] [KEYRING] [LABELS <labels...>])
#
# One GoogleTest executable per call. Each of its test cases becomes a CTest
# test of its own, named "<name>.<Suite>.<Case>", so that CTest runs them in
# parallel and a failure names the rule that broke. Every test case gets its
# own QUILLPOST_HOME under the build tree (test-homes/<name>/<Suite>.<Case>,
# chosen by the test main), so that settings, secrets and files never touch
# the developer's own nor another test's. WIDGETS runs it on Qt's offscreen
# platform with a QApplication; KEYRING marks tests that need a Secret Service
# (./run test starts one inside dbus-run-session).
include(GoogleTest)

function(quillpost_add_test)
  cmake_parse_arguments(T "WIDGETS;KEYRING" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} quillpost_test_support GTest::gtest Qt6::Test)
  if(T_WIDGETS)
    target_link_libraries(${T_NAME} PRIVATE quillpost_test_main_gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE quillpost_test_main_core)
  endif()
  set(env
    "QUILLPOST_TEST_HOMES=${CMAKE_BINARY_DIR}/test-homes/${T_NAME}"
    "QUILLPOST_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    "QT_QPA_PLATFORM=offscreen"
    "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
    "QTWEBENGINE_DISABLE_SANDBOX=1"
    # The system's web engine deletes some of its own objects through a base
    # of another size; that mismatch is inside the engine, not ours.
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  set(labels ${T_LABELS})
  if(T_KEYRING)
    list(APPEND labels keyring)
  endif()
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    TEST_LIST ${T_NAME}_TESTS
    DISCOVERY_TIMEOUT 60)
  # The discovered tests exist only when CTest reads the test files, and
  # gtest_discover_tests flattens list values of its PROPERTIES (the
  # environment is a list), so the properties are set by a script of our own
  # that CTest reads after the discovered tests.
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${properties_file}
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT [==[${env}]==]\n"
    "    LABELS [==[${labels}]==]\n"
    "    TIMEOUT 300)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()
