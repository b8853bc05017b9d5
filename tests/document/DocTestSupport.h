// Helpers of the document tests: archives over memory and reports captured (tests/support/Reports.h).
#pragma once
#include <afx.h>
#include "core/services/error.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/Reports.h"
#include <functional>
#include <string>

