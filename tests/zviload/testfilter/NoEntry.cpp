// A library without the filter entry, for the loader's tests.
#include <windows.h>

extern "C" int WINAPI ZVI_OTHER()
{
    return 0;
}
