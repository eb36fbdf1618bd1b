# quillpost_add_test(NAME <name> SOURCES <files...> LIBS <targets...>
#                    [WIDGETS] [KEYRING] [LABELS <labels...>])
#
# One GoogleTest executable per call, registered as one CTest test. Every test
# gets its own QUILLPOST_HOME under the build tree so that settings, secrets
# and files never touch the developer's own. WIDGETS runs it on Qt's offscreen
# platform with a QApplication; KEYRING marks tests that need a Secret Service
# (./run test starts one inside dbus-run-session).
function(quillpost_add_test)
  cmake_parse_arguments(T "WIDGETS;KEYRING" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} quillpost_test_support GTest::gtest Qt6::Test)
  if(T_WIDGETS)
    target_link_libraries(${T_NAME} PRIVATE quillpost_test_main_gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE quillpost_test_main_core)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(home ${CMAKE_BINARY_DIR}/test-homes/${T_NAME})
  set(env
    "QUILLPOST_HOME=${home}"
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
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT 600)
endfunction()
