// Values of the page setup sheet: lengths shown in inches or millimetres and their spin steps,
// the scale's spin, the margin check against the paper, the paper size lookup and the preview's
// placement.
#pragma once

#include "WksPrintLayout.h"

#include <string>
#include <vector>

// Inches for option 0x2, millimetres for 0x1, else the locale's measurement system.
bool PageSetupInInches(int options);

// Tenths of a millimetre as "1.00\"" or "25 mm".
std::string FormatLength(int tenths, bool inches);
// The field's text in tenths of a millimetre; a text that is no number gives -0.125 in or -2.5 mm.
int ParseLength(const char* text, bool inches);
// The next multiple of 0.25 in or 5 mm up (direction > 0) or down, never below 0, as shown.
std::string SpinLength(const char* text, bool inches, int direction);
// The next multiple of 5 in the direction.
int SpinScale(int value, int direction);

// Margin fields of the Margins page.
enum {
    WKS_PS_LEFT = 103, WKS_PS_TOP = 105, WKS_PS_RIGHT = 107, WKS_PS_BOTTOM = 109,
    WKS_PS_HEADER = 111, WKS_PS_FOOTER = 113
};
// 0 when the six lengths fit on a paper of width x height, else the first field that does not.
int FirstMarginNotFitting(const WksPageSetup& setup, int width, int height);

// Paper size in tenths of a millimetre: the user paper's (256) explicit size, else the size the
// printer lists for the paper id (2159 x 2794 when absent); an explicit width or length wins.
struct WksPaperSize { int width, height; };
WksPaperSize LookupPaperSize(int paper, int explicitWidth, int explicitLength, const std::vector<int>& ids,
                             const std::vector<WksPaperSize>& sizes);

// The preview page in dialog units: the longer side 82, centred on (126, 48).
RECT PreviewPageRect(int width, int height, bool landscape);
