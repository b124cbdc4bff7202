find_package(GTest REQUIRED)
include(GoogleTest)

# Sanitizer runs stop at the first report, with its stack; leaks of libraries below Qt are
# suppressed by name in tests/lsan-suppressions.txt.
set(LETTRIX_SANITIZER_ENV)
if(LETTRIX_SANITIZE)
  set(LETTRIX_SANITIZER_ENV
      "ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt")
endif()

# lettrix_test(NAME <name> SOURCES <files...> LIBS <targets...> [KIND unit|gui|desktop|root]
#              [ROOT_CASES <gtest filter>])
#   unit:    plain C++ with no window
#   gui:     Qt widgets on the offscreen platform
#   desktop: a real X server with a window manager and tray (run under tests/desktop/run-desktop)
#   root:    needs loop devices and FUSE mounts; skips itself where the machine cannot mount
#   ROOT_CASES: the cases of a unit or gui executable that only catch their fault as root; they
#   run apart, as the tests <name>_root.* with the root label, and <name>.* are the others.
function(lettrix_test)
  cmake_parse_arguments(T "" "NAME;KIND;ROOT_CASES" "SOURCES;LIBS" ${ARGN})
  if(NOT T_KIND)
    set(T_KIND unit)
  endif()
  if(T_KIND STREQUAL "unit" OR T_KIND STREQUAL "root")
    set(main lettrix_test_main)
  else()
    # Widgets need a QApplication before the first test runs.
    set(main lettrix_gui_test_main)
  endif()
  lettrix_executable(${T_NAME} SOURCES ${T_SOURCES} DEPENDS ${T_LIBS} ${main})
  set(env "LANG=C.UTF-8" "LC_ALL=C.UTF-8" ${LETTRIX_SANITIZER_ENV})
  if(T_KIND STREQUAL "gui")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_ROOT_CASES)
    lettrix_add_gtest(${T_NAME} ${T_NAME} ${T_KIND} "${env}" "-${T_ROOT_CASES}")
    lettrix_add_gtest(${T_NAME}_root ${T_NAME} root "${env}" "${T_ROOT_CASES}")
  else()
    lettrix_add_gtest(${T_NAME} ${T_NAME} ${T_KIND} "${env}" "*")
  endif()
endfunction()

# The cases of the executable, each its own test "<name>.<Suite>.<Case>" with that label and
# environment, so that ctest lists every case that skipped itself by name and passes the others;
# cases is a GoogleTest filter. A case that skips exits 77 (tests/support/SkippedExit.h). Runs of
# one executable share the files beside it (the program's settings file and journal): never two
# at once. The longest case takes well under a minute under the sanitizers; the limit only stops
# one that hangs.
function(lettrix_add_gtest name executable label env cases)
  gtest_discover_tests(${executable} TEST_PREFIX "${name}." TEST_FILTER "${cases}"
                       TEST_LIST ${name}_cases NO_PRETTY_TYPES NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 120
                       PROPERTIES LABELS ${label} TIMEOUT 300 SKIP_RETURN_CODE 77
                                  RESOURCE_LOCK ${executable})
  # The environment is a list, which the discovered tests' PROPERTIES would split into
  # properties of its own: it is set on the cases by a file that ctest reads after theirs.
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${file}" "if(${name}_cases)\n"
       "  set_tests_properties(\${${name}_cases} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# lettrix_desktop_test(NAME <name> SCRIPT <file.py> [ACCESSIBILITY] [ROOT])
#   Drives the real program with xdotool on its own X server with a window manager and tray.
#   ACCESSIBILITY gives the script and the program a D-Bus session of their own, as a desktop
#   session has, for the accessibility bus or a stand-in tray host, and runs the script with the
#   distribution's Python, the one its AT-SPI and D-Bus bindings are built for. ROOT: a script that needs root (exFAT mounts), also
#   labelled root.
function(lettrix_desktop_test)
  cmake_parse_arguments(T "ACCESSIBILITY;ROOT" "NAME;SCRIPT" "" ${ARGN})
  # The system's interpreter, which the Debian packages of the suite (python3-xlib) serve.
  find_program(LETTRIX_DESKTOP_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT LETTRIX_DESKTOP_PYTHON)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(LETTRIX_DESKTOP_PYTHON ${Python3_EXECUTABLE})
  endif()
  set(python ${LETTRIX_DESKTOP_PYTHON})
  if(T_ACCESSIBILITY)
    find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
    find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
    set(python ${DBUS_RUN_SESSION} -- ${SYSTEM_PYTHON3})
  endif()
  add_test(NAME ${T_NAME}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/desktop/with-desktop ${python}
                   ${CMAKE_CURRENT_SOURCE_DIR}/${T_SCRIPT} $<TARGET_FILE:lettrix2000>
                   $<TARGET_FILE:trace-viewer> ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
  # with-desktop asks the same interpreter whether the tray is up.
  set(env "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/desktop"
          "LETTRIX_DESKTOP_PYTHON=${LETTRIX_DESKTOP_PYTHON}" ${LETTRIX_SANITIZER_ENV})
  # Alone: the suite waits fixed moments for menus and windows, which other tests' load outlasts.
  # unittest ends "OK (skipped=N)" only where every case that ran passed: ctest says skipped.
  set(labels desktop)
  if(T_ROOT)
    list(APPEND labels root)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL TRUE
                       ENVIRONMENT "${env}" SKIP_REGULAR_EXPRESSION "OK \\(skipped=")
endfunction()
