// Interactive placement of a rectangle of a given size in a map view.
#pragma once
#include <windows.h>

// A width x height page rectangle placed by the user: its outline follows the mouse from the
// start, centred on the cursor (its top-left snapped to the rulers), with the cursor's position
// in the status bar; a click places it (dragging before the release moves it on), Enter places
// it at the cursor. Esc, a press outside the client area and the quit message (posted again)
// cancel. String promptId, when given, tells the user in the status bar what to do meanwhile.
// In quiet mode it is centred in the client area at once. TRUE with out the page rectangle
// when placed.
BOOL TrackPastePlacement(HWND view, int width, int height, RECT* out, UINT promptId = 0);

// The application's quiet mode; none installed means never quiet.
void SetPastePlacementQuietQuery(BOOL (*isQuiet)());
