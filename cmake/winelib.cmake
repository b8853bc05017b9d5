# Helpers for Winelib targets: resources, GUI programs, run-time DLLs and tests.

set(ORRELIN_WIN32_LIBS user32 gdi32 comctl32 comdlg32 advapi32 shell32 ole32 oleaut32 uuid winspool)
add_compile_options(-Wall -Wno-unknown-pragmas -Wno-multichar)
add_compile_definitions(STRICT NOMINMAX _USE_MATH_DEFINES)

# orrelin_add_resources(<target> <file.rc>): compile with wrc and link the .res into <target>.
function(orrelin_add_resources target rcfile)
  get_filename_component(name ${rcfile} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  add_custom_command(OUTPUT ${res}
    COMMAND ${WINE_WRC} --nostdinc -I${CMAKE_CURRENT_SOURCE_DIR} -I${PROJECT_SOURCE_DIR}/resources
            -I/usr/include/wine/wine/windows -I/usr/include/wine/windows
            -o ${res} ${CMAKE_CURRENT_SOURCE_DIR}/${rcfile}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${rcfile}
    IMPLICIT_DEPENDS C ${CMAKE_CURRENT_SOURCE_DIR}/${rcfile}
    COMMENT "Compiling resources ${rcfile}")
  set_source_files_properties(${res} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE ${res})
endfunction()

# orrelin_add_test(<name> SOURCES ... LIBS ...): a Catch2 test program registered with ctest.
function(orrelin_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE catch_main ${T_LIBS} ${ORRELIN_WIN32_LIBS})
  target_link_options(${name} PRIVATE -mconsole)
  add_test(NAME ${name} COMMAND ${WINE_LOADER} $<TARGET_FILE:${name}>.so)
  set_tests_properties(${name} PROPERTIES TIMEOUT 240)
endfunction()

# orrelin_add_library(<name> [DEPS ...]): a static library of every .cpp in the current folder.
function(orrelin_add_library name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# orrelin_add_test_folder(<name> LIBS ...): one test program of every .cpp in the current folder.
function(orrelin_add_test_folder name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  orrelin_add_test(${name} SOURCES ${sources} LIBS ${T_LIBS})
endfunction()
