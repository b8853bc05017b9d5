// Layout of a printed worksheet: the page setup record and its defaults, the print job, the
// print area on the device, page counts, the fit-to-pages scale, page order and copies, and the
// header and footer texts. Pure functions over a page measurer, so they run without a printer.
#pragma once

#include <functional>
#include <string>

#include "libs/zvwks/zvwks.h"

// Page setup options.
#define WKS_PS_MILLIMETERS 0x1
#define WKS_PS_INCHES 0x2
#define WKS_PS_FIT_TO_PAGES 0x4
#define WKS_PS_CENTER_HORZ 0x8
#define WKS_PS_CENTER_VERT 0x10
#define WKS_PS_DOWN_THEN_ACROSS 0x20
#define WKS_PS_HEADINGS 0x40
#define WKS_PS_GRIDLINES 0x80
#define WKS_PS_COLOR 0x100
#define WKS_PS_DEFAULT_OPTIONS 0x1C0

#define WKS_HEADER_SIZE 200

// A worksheet's page setup; lengths in tenths of a millimetre.
struct WksPageSetup {
    HGLOBAL devMode;
    HGLOBAL devNames;
    int32_t options;
    int32_t scale;         // percent
    int32_t fitDown;
    int32_t fitAcross;
    int32_t marginLeft, marginTop, marginRight, marginBottom;
    int32_t headerDistance, footerDistance;
    char header[WKS_HEADER_SIZE];
    char footer[WKS_HEADER_SIZE];
};

// The defaults without a printer (both handles empty).
void SetPageSetupValues(WksPageSetup& setup);
// Scale 10 to 400, fit counts at least 1, lengths not negative and both templates ended.
bool IsPageSetupValid(const WksPageSetup& setup);

// Print job flags.
#define WKS_JOB_DOWN_THEN_ACROSS 0x10000
#define WKS_JOB_FIT_TO_PAGES 0x20000
#define WKS_JOB_CENTER_HORZ 0x40000
#define WKS_JOB_CENTER_VERT 0x80000
#define WKS_JOB_GRIDLINES 0x100
#define WKS_JOB_HEADINGS 0x600
#define WKS_JOB_COLOR 0x800
#define WKS_JOB_TEXT_AS_GRAPHICS 0x1000
#define WKS_JOB_TO_FILE 0x100000
#define WKS_JOB_SELECTION 0x200000
#define WKS_JOB_COLLATE 0x400000

#define WKS_PRINT_TEXT_AS_GRAPHICS 0x10000

struct WksPrintJob {
    HDC dc = NULL;
    uint32_t flags = 0;
    HGLOBAL devMode = NULL, devNames = NULL;
    std::string documentName;
    std::string outputFile;    // empty: none
    int firstPage = 0, lastPage = 65534;   // 0-based indices
    int copies = 1;
    int scale = 100, fitAcross = 1, fitDown = 1;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int headerDistance = 0, footerDistance = 0;
    char header[WKS_HEADER_SIZE] = "";
    char footer[WKS_HEADER_SIZE] = "";
};

// The job's flags and layout from a page setup record (the dialog's flags are added by the caller).
void SetJobFromPageSetup(WksPrintJob& job, const WksPageSetup& setup);

// A printer's geometry in device pixels.
struct WksPrintDevice {
    int dpiX = 0, dpiY = 0;
    int width = 0, height = 0;       // physical page
    int offsetX = 0, offsetY = 0;    // physical offsets of the printable origin
};
WksPrintDevice PrintDeviceOf(HDC dc);

// The print area, scale and drawing flags of the job on the device (cells left to the caller).
WksPrintRegion BuildPrintArea(const WksPrintJob& job, const WksPrintDevice& device);
// The cells from (firstRow, firstColumn) to (lastRow, lastColumn).
void SetRegionCells(WksPrintRegion& region, int firstRow, int firstColumn, int lastRow, int lastColumn);

// Lays out one page of the region (the engine's page routine); false on failure.
typedef std::function<bool(WksPrintRegion&)> WksPageMeasure;

// Pages needed across (or down); lastShare gets the percent of the area's width (height) that
// the last page used. At least 1.
int CountPagesAcross(const WksPrintRegion& region, const WksPageMeasure& measure, int* lastShare);
int CountPagesDown(const WksPrintRegion& region, const WksPageMeasure& measure, int* lastShare);

// The scale that fits the region on across x down pages: at most 100; below 10 it is 10 and
// tooSmall is set.
int FitToPagesScale(const WksPrintRegion& region, int across, int down, const WksPageMeasure& measure, bool* tooSmall);

enum WksAdvance { WKS_ADVANCE_NEXT, WKS_ADVANCE_DONE, WKS_ADVANCE_ERROR };
// Moves the page past the rows and columns that fitted, in the job's page order.
WksAdvance AdvanceRegion(WksPrintRegion& page, const WksPrintRegion& start, bool downThenAcross);

// What the page loop prints on; every call true on success.
class WksPageSink
{
public:
    virtual ~WksPageSink() {}
    virtual bool Measure(WksPrintRegion& page) = 0;
    virtual void Progress(int page, int total, int copy, int copies) = 0;
    // Prints one page numbered pageNumber (1-based).
    virtual bool PrintPage(WksPrintRegion& page, int pageNumber) = 0;
};

// Prints the region's pages from the first to the last index, with copies collated (the
// document repeated) or not (each page repeated). False when a page failed; internalError
// tells a page on which nothing fitted.
bool PrintPageLoop(const WksPrintRegion& region, bool downThenAcross, int firstPage, int lastPage, int copies,
                   bool collate, int totalPages, WksPageSink& sink, bool* internalError = nullptr);

// "Printing page %d of %d" or, with more than one copy, "... (copy %d of %d)".
std::string PrintProgressText(int page, int total, int copy, int copies);

// The texts a header or footer's codes stand for.
struct WksHeaderTexts {
    std::string fileName, page, pageCount, date, time;
};
// The template split at its separators into left, centre and right parts with the codes expanded.
void ExpandHeaderTemplate(const char* text, const WksHeaderTexts& texts, std::string parts[3]);

// Where one line of header or footer text goes, in device pixels.
struct WksHeaderLine {
    int left, right;      // horizontal span
    int top, bottom;      // the line's clipping rectangle
};
// The header line (from the header distance down one line height) and the footer line (up from
// the footer distance), with the print area's span converted to pixels.
WksHeaderLine HeaderLineOf(const WksPrintRegion& region, const WksPrintDevice& device, int headerDistance, int lineHeight);
WksHeaderLine FooterLineOf(const WksPrintRegion& region, const WksPrintDevice& device, int footerDistance, int lineHeight);
// Draws the three parts left, centred and right in black, each clipped past the ones before.
void DrawHeaderLine(HDC dc, const WksHeaderLine& line, const std::string parts[3]);
