// The replaceable millisecond clock.
#include "WksClock.h"

namespace {

DWORD (*g_source)() = nullptr;

} // namespace

DWORD WksTickCount() { return g_source ? g_source() : GetTickCount(); }

void SetWksTickSource(DWORD (*source)()) { g_source = source; }
