# Helpers for Winelib targets: resources, GUI programs, run-time DLLs and tests.

set(ORRELIN_WIN32_LIBS user32 gdi32 comctl32 comdlg32 advapi32 shell32 ole32 oleaut32 uuid winspool)
add_compile_options(-Wall -Wno-unknown-pragmas -Wno-multichar)
# The framework's GetSafeHwnd and its kind answer for a null object, as callers expect: the
# optimizer must not take a pointer for non-null because a member was called through it.
add_compile_options(-fno-delete-null-pointer-checks)
add_compile_definitions(STRICT NOMINMAX _USE_MATH_DEFINES)
# One include root: across folders an include names the folder ("core/objects/area.h");
# the framework's own headers keep their usual bare names (afx.h, afxwin.h).
include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/framework)

# Precompiled Win32 and framework headers: most of each compile is <windows.h>. They are compiled
# once, for the first target that asks, and every later target reuses them. Test programs have a
# set of their own, with Catch2 and the test programs' compile options.
set(ORRELIN_PCH_HEADERS <windows.h> <string> <vector> <algorithm> ${PROJECT_SOURCE_DIR}/framework/afx.h)
function(orrelin_precompile_as kind target)
  get_property(owner GLOBAL PROPERTY ORRELIN_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ORRELIN_PCH_HEADERS} ${ARGN})
    set_property(GLOBAL PROPERTY ORRELIN_PCH_OWNER_${kind} ${target})
  endif()
endfunction()
function(orrelin_precompile target)
  orrelin_precompile_as(program ${target})
endfunction()

# Test sources are compiled for a short build rather than for speed: -Og without debug information.
# The program's libraries they link keep the optimized build.
set(ORRELIN_TEST_COMPILE_OPTIONS -Og -g0)

# The program's resources (string table, menus, dialogs), compiled once in resources/.
function(orrelin_link_program_resources target)
  # Source file properties are per directory: mark the .res as an object here too.
  set_source_files_properties(${ORRELIN_PROGRAM_RES} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE ${ORRELIN_PROGRAM_RES})
  add_dependencies(${target} program_resources)
endfunction()

# orrelin_add_test(<name> SOURCES ... LIBS ...): a Catch2 test program registered with ctest.
function(orrelin_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE catch_main ${T_LIBS} ${ORRELIN_WIN32_LIBS})
  target_compile_options(${name} PRIVATE ${ORRELIN_TEST_COMPILE_OPTIONS})
  orrelin_link_program_resources(${name})
  orrelin_precompile_as(test ${name} <catch2/catch.hpp>)
  target_link_options(${name} PRIVATE -mconsole)
  add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/run_wine_test.sh
           ${CMAKE_CURRENT_BINARY_DIR}/${name}.out ${WINE_LOADER} $<TARGET_FILE:${name}>.so)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# orrelin_add_library(<name> [DEPS ...]): a static library of every .cpp in the current folder.
function(orrelin_add_library name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    orrelin_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# orrelin_add_test_folder(<name> LIBS ...): one test program of every .cpp in the current folder.
function(orrelin_add_test_folder name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    orrelin_add_test(${name} SOURCES ${sources} LIBS ${T_LIBS})
  endif()
endfunction()
