# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Corvane developers

# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)

# The developer build: stricter warnings, and every warning an error. The test
# command builds this way, so new code keeps it clean.
option(CORVANE_WERROR "Strict warnings (shadowing, conversions, C casts) as errors" OFF)
if(CORVANE_WERROR)
  add_compile_options(-Werror -Wshadow -Wconversion -Wold-style-cast)
endif()

if(CORVANE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CORVANE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT CORVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CORVANE_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Adds a library target for one subsystem folder: every .cpp in the folder
# (not in subfolders), public include root at src/.
#   QT: the folder uses Qt (moc runs on its headers).
function(corvane_subsystem name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(corvane_${name} STATIC ${sources})
  target_include_directories(corvane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(corvane_${name} PUBLIC ${ARG_DEPS})
  add_library(corvane::${name} ALIAS corvane_${name})
  if(ARG_QT)
    set_target_properties(corvane_${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# Adds a GoogleTest executable registered with CTest.
#   THREADS: the tests run threads; they also run in the TSan build
#            (label "threads", built by the target corvane_thread_tests).
#   LABELS:  extra CTest labels (e.g. no_asan, x11), joined into one label.
#   QT:      the test uses Qt (moc runs on its sources).
function(corvane_test name)
  cmake_parse_arguments(ARG "THREADS;QT" "" "DEPS;SOURCES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  set(labels ${ARG_LABELS})
  if(ARG_THREADS)
    list(APPEND labels threads)
    set_property(GLOBAL APPEND PROPERTY CORVANE_THREAD_TESTS ${name})
  endif()
  if(labels)
    # gtest_discover_tests loses the list separators of property values, so
    # the labels are joined into one ("threads+x11"); ctest -L and -LE take
    # regular expressions, so -L x11 and -L threads both select such a test.
    list(JOIN labels "+" labels)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS "${labels}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# Adds a Google Benchmark executable (not part of the test run).
function(corvane_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Runs the libFuzzer target `name` of scripts/fuzz for a bounded time (label
# "fuzz"). libFuzzer needs clang, so the script builds the target on its own;
# it runs once, in the plain build.
function(corvane_fuzz_test name)
  if(CORVANE_SANITIZE STREQUAL "")
    add_test(NAME ${name}_fuzz
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz ${name} ${CMAKE_CURRENT_BINARY_DIR}/fuzz-${name})
    set_tests_properties(${name}_fuzz PROPERTIES LABELS fuzz TIMEOUT 600)
  endif()
endfunction()
