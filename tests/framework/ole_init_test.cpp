// OLE start-up: initialised once for the thread and undone by AfxOleTerm, not at process exit.
#include <catch2/catch.hpp>
#include "afxoleinit.h"
#include <ole2.h>

TEST_CASE("AfxOleInit initialises OLE once; AfxOleTerm undoes it")
{
    REQUIRE(AfxOleInit());
    CHECK(AfxOleInit());
    // Already initialised: a further call only counts.
    CHECK(OleInitialize(NULL) == S_FALSE);
    OleUninitialize();
    AfxOleTerm();
    AfxOleTerm();
    // Nothing is left: the thread's first initialisation again.
    CHECK(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED) == S_OK);
    CoUninitialize();
}
