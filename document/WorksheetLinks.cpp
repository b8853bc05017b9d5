// The installed worksheet link calls.
#include "WorksheetLinks.h"

namespace {
const WorksheetLinks kNone = {};
const WorksheetLinks* g_links = &kNone;
} // namespace

const WorksheetLinks& GetWorksheetLinks() { return *g_links; }

void SetWorksheetLinks(const WorksheetLinks* links) { g_links = links ? links : &kNone; }
