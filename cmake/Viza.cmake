# Small helpers shared by every subsystem's CMakeLists.txt.

# viza_pch_owner(<name> <header> [DEPS ...])
# A target that only precompiles the header, with the flags of the folder it is defined in and
# the macros of what it links, for other targets of those flags to reuse (viza_reuse_pch). A
# header built once per tree saves each reusing source its parse; one per target would cost
# more than it saves in the many targets of a few sources.
function(viza_pch_owner name header)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT VIZA_PCH)
    return()
  endif()
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Only the precompiled header is built here.\n")
  add_library(${name} OBJECT ${stub})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  set_target_properties(${name} PROPERTIES VIZA_PCH_HEADER ${header})
endfunction()

# viza_reuse_pch(<target> <owner>)
# The target's C++ sources include the owner's precompiled header first. Where its flags or
# macros differ from the owner's, g++ says so (-Winvalid-pch) and reads the header's text
# instead, which only costs time.
function(viza_reuse_pch target owner)
  if(VIZA_PCH AND TARGET ${owner})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# viza_pch_by_flags(<owner>)
# In a clang tree, each target reusing <owner>'s header whose optimisation level or sanitizers
# differ from <owner>'s (the fuzz targets' coverage hooks, the libraries built at -O0, those in
# the tests' folders) reuses instead a header of its own set, made here once per set: clang
# refuses a header built with others, where g++ reads the header's text instead. Call once every
# option is set (after viza_fuzz_coverage and viza_carried_unoptimised).
function(viza_pch_by_flags owner)
  if(NOT VIZA_PCH OR NOT TARGET ${owner} OR CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_target_property(header ${owner} VIZA_PCH_HEADER)
  get_target_property(deps ${owner} LINK_LIBRARIES)
  get_target_property(base ${owner} COMPILE_OPTIONS)
  list(FILTER base INCLUDE REGEX "^-O|^-fsanitize")
  viza_build_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(from ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT from STREQUAL owner)
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    list(FILTER options INCLUDE REGEX "^-O|^-fsanitize")
    list(REMOVE_ITEM options ${base})
    if(NOT options)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${owner}${options}" name)
    if(NOT TARGET ${name})
      viza_pch_owner(${name} ${header} DEPS ${deps})
      target_compile_options(${name} PRIVATE ${options})
    endif()
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${name})
  endforeach()
endfunction()

# viza_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A library that links Qt Core reuses the Qt Core precompiled header.
function(viza_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if("Qt6::Core" IN_LIST ARG_DEPS OR "Qt6::Core" IN_LIST ARG_PRIVATE_DEPS)
    viza_reuse_pch(${name} viza_pch_qtcore)
  endif()
  target_include_directories(${name} PUBLIC
    ${VIZA_SOURCE_ROOT}/src ${VIZA_SOURCE_ROOT}/platform ${VIZA_SOURCE_ROOT}/tools)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# viza_test(<name> [QT | WIDGETS] SOURCES ... [DEPS ...] [LABELS ...] [LAUNCHER program]
#           [FIXTURES fixture] [RESOURCE_LOCK name])
# One GoogleTest executable per test folder; every case becomes a CTest test.
# QT runs the tests inside a QGuiApplication (offscreen platform unless DISPLAY is set),
# WIDGETS inside a QApplication.
# LAUNCHER runs the executable through a program (listing and each case), e.g. one that gives
# it a session of its own. RESOURCE_LOCK keeps its cases from running beside others of that lock.
function(viza_test name)
  cmake_parse_arguments(ARG "QT;WIDGETS" "LAUNCHER;FIXTURES;RESOURCE_LOCK" "SOURCES;DEPS;LABELS" ${ARGN})
  if(VIZA_FUZZ_ONLY)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    set(test_main viza_widgets_test_main)
  elseif(ARG_QT)
    set(test_main viza_qt_test_main)
  else()
    set(test_main viza_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${test_main} GTest::gtest GTest::gmock ${ARG_DEPS})
  if(ARG_WIDGETS OR ARG_QT)
    viza_reuse_pch(${name} viza_test_pch_qt)
  else()
    viza_reuse_pch(${name} viza_test_pch)
  endif()
  # Position-independent like the header they reuse (and like every program linking Qt, whose
  # targets ask for -fPIC): g++ refuses a header built with -fPIC in a source built with -fPIE.
  target_compile_options(${name} PRIVATE $<$<BOOL:${VIZA_PCH}>:-fPIC>)
  if(ARG_LAUNCHER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER})
  endif()
  include(GoogleTest)
  set(fixtures)
  if(ARG_FIXTURES)
    set(fixtures FIXTURES_REQUIRED ${ARG_FIXTURES})
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND fixtures RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit ${fixtures})
  viza_whole_run(${name} LABELS ${ARG_LABELS} PROPERTIES ${fixtures})
  # Further labels are set on the discovered tests by a file read after the discovered list: passed
  # with the discovery's properties, a second label would be read as a property name and dropped.
  if(ARG_LABELS)
    set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${labels_file}"
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"unit;${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  endif()
endfunction()

# viza_whole_run(<name> [LABELS ...] [PROPERTIES ...])
# The test program once more with all its tests in one process, in their order (<name>.whole,
# label "whole" besides LABELS): a test that passes alone but fails after the others (or leaves
# state that breaks a later one) shows here. viza_test adds it to its programs; a display program
# made otherwise asks for it with LABELS xvfb. A program that needs a display (LABELS xvfb) runs
# whole on a virtual X server of its own, with the screen its single tests have on the display
# stage's server; the display stage, which runs those, leaves it out. The program's launcher is
# kept. PROPERTIES are further test properties (fixtures, locks).
function(viza_whole_run name)
  cmake_parse_arguments(ARG "" "" "LABELS;PROPERTIES" ${ARGN})
  set(whole_labels whole ${ARG_LABELS})
  if("xvfb" IN_LIST ARG_LABELS)
    list(REMOVE_ITEM whole_labels xvfb)
    get_target_property(launcher ${name} CROSSCOMPILING_EMULATOR)
    if(NOT launcher)
      set(launcher)
    endif()
    add_test(NAME ${name}.whole COMMAND ${VIZA_SOURCE_ROOT}/tests/support/with-xvfb.sh ${launcher}
                                        $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name}.whole COMMAND ${name})
  endif()
  set_tests_properties(${name}.whole PROPERTIES LABELS "${whole_labels}" TIMEOUT 900 ${ARG_PROPERTIES})
endfunction()

# viza_fuzzer(<name> SOURCES ... [DEPS ...] [CORPUS dir] [SECONDS n] [MALLOC_LIMIT_MB n])
# Built only in a tree with VIZA_FUZZ, as part of the target viza_fuzzers; runs for a bounded
# time as a CTest test (label fuzz), through tests/fuzz/fuzz-for.sh (VIZA_FUZZ_JOBS shortens it
# where fewer than eight run at once). Any sanitizer report (undefined behaviour included, see the
# compile options) or leak fails the test, and so does a single allocation above
# MALLOC_LIMIT_MB (default: the 2048 MiB of the whole run).
function(viza_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS;MALLOC_LIMIT_MB" "SOURCES;DEPS" ${ARGN})
  if(NOT VIZA_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  set(malloc_limit)
  if(ARG_MALLOC_LIMIT_MB)
    set(malloc_limit -malloc_limit_mb=${ARG_MALLOC_LIMIT_MB})
  endif()
  # Reports name functions and lines when a symbolizer is at hand.
  find_program(VIZA_SYMBOLIZER NAMES llvm-symbolizer-19 llvm-symbolizer)
  set(symbolizer)
  if(VIZA_SYMBOLIZER)
    set(symbolizer ASAN_SYMBOLIZER_PATH=${VIZA_SYMBOLIZER})
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  add_dependencies(viza_fuzzers ${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${VIZA_SOURCE_ROOT}/tests/fuzz/fuzz-for.sh ${ARG_SECONDS}
            ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            LSAN_OPTIONS=suppressions=${VIZA_SOURCE_ROOT}/tests/fuzz/lsan.supp
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ${symbolizer}
            $<TARGET_FILE:${name}> -timeout=10 -rss_limit_mb=2048 ${malloc_limit}
            -print_final_stats=1 ${work} ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  file(MAKE_DIRECTORY ${work})
endfunction()

# viza_link_closure(<variable> <target>... [THROUGH_NOT name...])
# Sets the variable to the targets given and every target of this build they link, directly or
# through others (imported ones left out, aliases resolved). A target named after THROUGH_NOT is
# listed where it is reached, but what it links is not followed from it.
function(viza_link_closure variable)
  cmake_parse_arguments(ARG "" "" "THROUGH_NOT" ${ARGN})
  set(pending ${ARG_UNPARSED_ARGUMENTS})
  set(reached)
  while(pending)
    list(POP_FRONT pending name)
    if(name MATCHES "^\\$<LINK_ONLY:(.+)>$")
      set(name ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${name})
      continue()
    endif()
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
    get_target_property(imported ${name} IMPORTED)
    if(imported OR name IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${name})
    if(name IN_LIST ARG_THROUGH_NOT)
      continue()
    endif()
    get_target_property(type ${name} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${name} LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
    get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${variable} ${reached} PARENT_SCOPE)
endfunction()

# viza_fuzz_coverage()
# Every library the fuzz targets link, directly or through others, is compiled with libFuzzer's
# coverage hooks; the rest of the tree (the unit tests, the libraries only they link, the
# libraries loaded at run time) goes without them, which keeps it quicker to build and to run.
# A unit test linking a library with the hooks takes their empty defaults from the sanitizer's
# runtime. Call once every folder has been added.
function(viza_fuzz_coverage)
  if(NOT TARGET viza_fuzzers)
    return()
  endif()
  get_target_property(fuzzers viza_fuzzers MANUALLY_ADDED_DEPENDENCIES)
  viza_link_closure(covered ${fuzzers})
  foreach(name IN LISTS covered)
    get_target_property(type ${name} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()

# viza_carried_unoptimised(<owner>)
# In a sanitized tree, the libraries that come in only because <owner> links them are built at
# -O0. The live core's fuzz targets drive its scenes, models and items and the frames sent to
# them; the output, speech, AI and the other subsystems it owns come along for the link, built
# once and barely run, and under the sanitizers -O1 took about twice the compile of -O0 for
# them (413 of the tree's 2,926 step-seconds at -O1, 298 at -O0). Whatever a test or fuzz
# target reaches other than through <owner>, and <owner> itself, keeps the tree's -O1. Call once
# every folder has been added.
function(viza_carried_unoptimised owner)
  if(NOT TARGET ${owner})
    return()
  endif()
  viza_build_targets(targets ${CMAKE_SOURCE_DIR}/tests)
  set(tops)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND tops ${target})
    endif()
  endforeach()
  viza_link_closure(reached ${tops} THROUGH_NOT ${owner})
  if(NOT owner IN_LIST reached)
    return()
  endif()
  viza_link_closure(carried ${owner})
  foreach(name IN LISTS carried)
    get_target_property(type ${name} TYPE)
    if(NOT name IN_LIST reached AND type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${name} PRIVATE -O0)
    endif()
  endforeach()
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

# viza_build_targets(<variable> [folder])
# Sets the variable to every target the build's folders define, folder by folder from the top
# (or from the folder given, its own and those below it).
function(viza_build_targets variable)
  set(all "")
  set(dirs ${CMAKE_SOURCE_DIR})
  if(ARGC GREATER 1)
    set(dirs ${ARGV1})
  endif()
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${variable} ${all} PARENT_SCOPE)
endfunction()

# viza_write_target_graph(<file>)
# Writes one line per target of the build for the layering check (tools/check_layers.py):
# name, type, source folder, sources and linked names, separated by tabs (lists by ';').
function(viza_write_target_graph file)
  set(lines "")
  viza_build_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    set(sources "")
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    elseif(type MATCHES "LIBRARY$|^EXECUTABLE$")
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(sources ${target} SOURCES)
    else()
      continue()
    endif()
    if(NOT links)
      set(links "")
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    string(APPEND lines "${target}\t${type}\t${source_dir}\t${sources}\t${links}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()

# viza_unity_alone(<file>)
# Builds every source the file lists (one path from the top of the tree a line; # starts a
# comment) by itself in each target that has it, where the build compiles sources several to a
# unit.
function(viza_unity_alone file)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  file(STRINGS ${file} lines REGEX "^[^#]")
  set(alone_paths "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line)
      list(APPEND alone_paths ${CMAKE_SOURCE_DIR}/${line})
    endif()
  endforeach()
  viza_build_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "LIBRARY$|^EXECUTABLE$" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(alone "")
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      if(path IN_LIST alone_paths)
        list(APPEND alone ${path})
      endif()
    endforeach()
    if(alone)
      set_source_files_properties(${alone} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
