// The test frame class of the data linkage tests.
#include <catch2/catch.hpp>

#include "DataFixture.h"

IMPLEMENT_DYNCREATE(CDataTestFrame, CMDIFrameWnd)
