// Interactive placement of a rectangle of a given size in a map view.
#pragma once
#include <windows.h>

// A width x height page rectangle placed by the user: a press inside the client area shows it
// centred on the point (its top-left snapped to the rulers), dragging moves it and the release
// places it; Enter places it at the cursor. Esc, a press outside the client area and the quit
// message (posted again) cancel. In quiet mode it is centred in the client area at once.
// TRUE with out the page rectangle when placed.
BOOL TrackPastePlacement(HWND view, int width, int height, RECT* out);

// The application's quiet mode; none installed means never quiet.
void SetPastePlacementQuietQuery(BOOL (*isQuiet)());
