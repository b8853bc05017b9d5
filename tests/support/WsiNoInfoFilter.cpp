// A worksheet filter library without the WSI_INFO entry.
#include <windows.h>

extern "C" int WINAPI WSI_VERSION_ONLY() { return 7; }
