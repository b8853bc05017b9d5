// Interactive placement of a rectangle of a given size in a map view.
#pragma once
#include <windows.h>

// A width x height page rectangle, centred on the cursor, follows the mouse in the view's window;
// a click or Enter places it (TRUE, out the page rectangle), Esc cancels (FALSE).
BOOL TrackPastePlacement(HWND view, int width, int height, RECT* out);
