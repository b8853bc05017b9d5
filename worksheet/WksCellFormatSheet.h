// The "Cell Format" property sheet: pages Number, Alignment and Background over one format
// record and its mixed mask.
#pragma once

#include "WksLibraryState.h"

// The page templates; the first also names the sheet to the prompt seam.
#define WKS_NUMBER_PAGE 19157
#define WKS_ALIGNMENT_PAGE 19158
#define WKS_BACKGROUND_PAGE 19159
#define WKS_CELL_FORMAT_SHEET WKS_NUMBER_PAGE

enum {
    IDC_FORMAT_GENERAL = 101,   // 101 to 104: the number types, on the alignment page the alignments
    IDC_DIGITS_LABEL = 110,
    IDC_DIGITS = 111,
    IDC_DIGITS_SPIN = 112,
    IDC_THOUSANDS = 113,
    IDC_NUMBER_SAMPLE = 114,
    IDC_PALETTE = 101,
    IDC_NO_BACKGROUND = 102,
    IDC_BACKGROUND_SAMPLE = 103
};

// The layout value the palette is set up with: entries per row and the gap between swatches.
#define WKS_PALETTE_LAYOUT 0x40005

struct WksCellFormatRequest {
    WksCellFormat format;
    UINT mask;      // mixed-mask bits still set: those attributes are left as each target has them
    HWND sample;    // a hidden sheet whose cell (0, 0) shows the active cell's value; may be NULL
};

// TRUE when closed with OK; the record and mask then hold what the pages read back. The sheet
// opens on the page that was showing when it last closed with OK.
BOOL RunCellFormatSheet(HWND owner, WksCellFormatRequest* request);
