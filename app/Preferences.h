// The Preferences: the program options in a four-page sheet, taken from the current map
// document and view and applied to them, the registry and the settings file on OK.
#pragma once
#include <afxwin.h>

// The sheet's id for the prompt seam (its first page's template).
const UINT IDD_PREFERENCES = 544;

enum {
    PREFS_PAGE_GENERAL = 0,
    PREFS_PAGE_RULERS = 1,
    PREFS_PAGE_UNITS = 2,
    PREFS_PAGE_SETTINGS = 3
};

// TRUE on OK. Needs a current map document (FALSE without one); Cancel puts the document's page
// units back as they were.
BOOL RunPreferences(int initialPage);
