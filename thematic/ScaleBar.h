// The Insert Scale Bar command: a new bar with the default settings set up in the Scale Bar
// dialog, placed by the user below the map and added to the current layer.
#pragma once
#include <afx.h>

// TRUE when a bar was added (the caller's undo scope commits with it). Internal error 5000
// (thrown) when the map cannot be measured.
BOOL InsertScaleBar();
