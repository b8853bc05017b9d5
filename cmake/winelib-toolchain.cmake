# Winelib toolchain: real Win32 from Wine, built as ELF .so programs run by wine64.
set(CMAKE_SYSTEM_NAME Linux)
find_program(WINEGCC NAMES winegcc-stable winegcc REQUIRED)
find_program(WINEGXX NAMES wineg++-stable wineg++ REQUIRED)
find_program(WINE_WRC NAMES wrc-stable wrc REQUIRED)
set(CMAKE_C_COMPILER ${WINEGCC})
set(CMAKE_CXX_COMPILER ${WINEGXX})
