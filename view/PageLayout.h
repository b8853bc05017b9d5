// The map document's page: the page layout record, the paper list, the default page from the
// settings and applying a layout to the current document.
#pragma once
#include <windows.h>

#pragma pack(push, 1)
struct PageLayoutRec
{
    BYTE bLandscape;
    int32_t nWidth;    // logical units
    int32_t nHeight;
};
#pragma pack(pop)

struct PaperSize
{
    const char* name;
    int width, height;   // portrait, thousandths of an inch; 0 for "Other"
};

// The papers in list order, "Other" last.
const PaperSize* GetPaperSizes(int* count);
// The first paper whose sides both lie within 9 thousandths of the portrait size, else the
// index of "Other".
int FindPaperSize(int width, int height);
// Logical units to thousandths of an inch, rounded to nearest.
int LogicalToThousandths(int logical);
// Thousandths of an inch to logical units, rounded half away from zero.
int ThousandthsToLogical(double thousandths);
// The largest page side in thousandths of an inch: the coordinate range at LogPerInch, rounded
// down to a multiple of 10.
int GetLargestPageSide();

// Width and height from "xPageSize" and "yPageSize", landscape from "psLandscape".
void GetDefaultPageLayout(PageLayoutRec* layout);
// With storeDefaults, the layout becomes the default for new documents. Sets the current
// document's page centred on the origin, invalidates the current view and moves the rulers.
void ApplyPageLayout(const PageLayoutRec* layout, BOOL storeDefaults);
