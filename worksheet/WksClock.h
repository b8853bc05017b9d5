// The millisecond clock the library's time limits read; tests put their own in.
#pragma once

#include <windows.h>

DWORD WksTickCount();
// NULL restores the system's clock.
void SetWksTickSource(DWORD (*source)());
