# Small helpers shared by every subsystem's CMakeLists.txt.

# viza_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(viza_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC
    ${VIZA_SOURCE_ROOT}/src ${VIZA_SOURCE_ROOT}/platform ${VIZA_SOURCE_ROOT}/tools)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# viza_test(<name> [QT] SOURCES ... [DEPS ...] [LABELS ...])
# One GoogleTest executable per test folder; every case becomes a CTest test.
# QT runs the tests inside a QGuiApplication (offscreen platform unless DISPLAY is set).
function(viza_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(VIZA_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    set(test_main viza_qt_test_main)
  else()
    set(test_main viza_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${test_main} GTest::gtest GTest::gmock ${ARG_DEPS})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "unit;${ARG_LABELS}")
endfunction()

# viza_fuzzer(<name> SOURCES ... [DEPS ...] [CORPUS dir] [SECONDS n])
# Built only in the fuzz build tree; runs for a bounded time as a CTest test. Any sanitizer
# report (undefined behaviour included, see the compile options) or leak fails the test.
function(viza_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;DEPS" ${ARGN})
  if(NOT VIZA_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  # Reports name functions and lines when a symbolizer is at hand.
  find_program(VIZA_SYMBOLIZER NAMES llvm-symbolizer-19 llvm-symbolizer)
  set(symbolizer)
  if(VIZA_SYMBOLIZER)
    set(symbolizer ASAN_SYMBOLIZER_PATH=${VIZA_SYMBOLIZER})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ${symbolizer}
            $<TARGET_FILE:${name}> -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 ${work} ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  file(MAKE_DIRECTORY ${work})
endfunction()

# viza_benchmark(<name> SOURCES ... [DEPS ...])
function(viza_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(VIZA_FUZZ OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${ARG_DEPS})
endfunction()
