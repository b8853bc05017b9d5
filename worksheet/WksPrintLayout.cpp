// Layout of a printed worksheet: area, page counts, fit-to-pages scale, page order, copies and
// header and footer texts.
#include "WksPrintLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Carries a printed sheet from its page setup to positioned pages and header texts, keeping no
// state between calls. SetJobFromPageSetup fills the job and BuildPrintArea turns it into an area
// and scale, but SetRegionCells must add the cells before pages are counted, fitted or printed.
// Counting and fitting work on copies of the region and learn from the measurer how much each page
// holds. PrintPageLoop walks the same region through AdvanceRegion, which relies on the fitted
// counts left by the last measure or print. Header and footer templates are expanded into three
// parts, given a line rectangle, then drawn.
int RoundDiv(int numerator, int denominator) { return (numerator + denominator / 2) / denominator; }

// An inch is 254 tenths of a millimetre, so 4800 pixels at 600 dpi give 2032. A dpi of zero gives
// 0 instead of the -1 that MulDiv returns for a zero divisor.
int ToTenths(int pixels, int dpi) { return dpi > 0 ? MulDiv(pixels, 254, dpi) : 0; }
int ToPixels(int tenths, int dpi) { return MulDiv(tenths, dpi, 254); }

// Counts pages along one direction: columns when across, rows when down.
int CountPages(const WksPrintRegion& region, const WksPageMeasure& measure, bool across, int* lastShare)
{
    // The walk moves the first cell and the cells left, so it runs on a copy and the caller's
    // region keeps its start.
    WksPrintRegion r = region;
    r.flags |= WKS_PRINT_MEASURE;
    int pages = 0, share = 0;
    int extent = across ? r.area.right - r.area.left : r.area.bottom - r.area.top;
    // References into the copy let one loop walk columns or rows; advancing them changes what the
    // next measure call sees.
    int& first = across ? r.firstColumn : r.firstRow;
    int& left = across ? r.columnsLeft : r.rowsLeft;
    while (left > 0 && measure(r)) {
        int fitted = across ? r.columnsFitted : r.rowsFitted;
        int used = across ? r.used.right - r.used.left : r.used.bottom - r.used.top;
        pages++;
        // Overwritten on every pass, so the last page's share survives: 950 used of an extent of
        // 1900 gives 50.
        share = extent > 0 ? used * 100 / extent : 0;
        // A page on which nothing fitted is still counted, but going on would measure the same
        // cells forever.
        if (fitted <= 0)
            break;
        first += fitted;
        left -= fitted;
    }
    if (lastShare)
        *lastShare = share;
    // With no cells, or when the first measure fails, the answer is 1 page with a share of 0.
    return std::max(pages, 1);
}

void Count(const WksPrintRegion& region, int scale, const WksPageMeasure& measure, int& across, int& shareAcross,
           int& down, int& shareDown)
{
    WksPrintRegion r = region;
    // Both directions are counted at the same trial scale, whatever scale the region came with.
    r.scaleX = r.scaleY = scale;
    across = CountPages(r, measure, true, &shareAcross);
    down = CountPages(r, measure, false, &shareDown);
}

// The scale that puts pages (the last one using share percent) onto target pages.
int NeededScale(int target, int pages, int share)
{
    // Content in percent of one page: 3 pages with the last 40 percent full make 240. Two target
    // pages then need 20000 / 240, a scale of 83. Content of 0 means nothing was measured and
    // leaves 100.
    int content = (pages - 1) * 100 + share;
    return content > 0 ? RoundDiv(target * 100 * 100, content) : 100;
}

} // namespace

void SetPageSetupValues(WksPageSetup& s)
{
    // Clears both handles and the unused ends of the text arrays before the defaults go in.
    memset(&s, 0, sizeof s);
    s.options = WKS_PS_DEFAULT_OPTIONS;
    s.scale = 100;
    s.fitDown = 1;
    s.fitAcross = 1;
    // Lengths are tenths of a millimetre: 254 is one inch, 318 about an inch and a quarter, and
    // 191 about three quarters.
    s.marginLeft = 254;
    s.marginTop = 318;
    s.marginRight = 254;
    s.marginBottom = 318;
    s.headerDistance = 191;
    s.footerDistance = 191;
    // The leading separator leaves the left part empty, so the file name is centred. The footer
    // has the time left, the date in the centre and the page numbers right.
    strcpy(s.header, "<&><F>");
    strcpy(s.footer, "<T><&><D><&>Page <P> of <C>");
}

bool IsPageSetupValid(const WksPageSetup& s)
{
    // The memchr calls demand a terminator inside each array, so a valid template has at most 199
    // characters.
    return s.scale >= 10 && s.scale <= 400 && s.fitAcross >= 1 && s.fitDown >= 1 && s.marginLeft >= 0 &&
           s.marginTop >= 0 && s.marginRight >= 0 && s.marginBottom >= 0 && s.headerDistance >= 0 &&
           s.footerDistance >= 0 && memchr(s.header, 0, WKS_HEADER_SIZE) && memchr(s.footer, 0, WKS_HEADER_SIZE);
}

void SetJobFromPageSetup(WksPrintJob& job, const WksPageSetup& s)
{
    struct { uint32_t option, flag; } map[] = {
        { WKS_PS_FIT_TO_PAGES, WKS_JOB_FIT_TO_PAGES }, { WKS_PS_CENTER_HORZ, WKS_JOB_CENTER_HORZ },
        { WKS_PS_CENTER_VERT, WKS_JOB_CENTER_VERT }, { WKS_PS_DOWN_THEN_ACROSS, WKS_JOB_DOWN_THEN_ACROSS },
        { WKS_PS_HEADINGS, WKS_JOB_HEADINGS }, { WKS_PS_GRIDLINES, WKS_JOB_GRIDLINES }, { WKS_PS_COLOR, WKS_JOB_COLOR },
    };
    // Flags are only added; an option that is off does not clear a flag the job already carries.
    for (const auto& m : map)
        if ((uint32_t)s.options & m.option)
            job.flags |= m.flag;
    // The handles themselves are copied, not the memory behind them, so job and setup refer to the
    // same blocks.
    job.devMode = s.devMode;
    job.devNames = s.devNames;
    job.scale = s.scale;
    job.fitAcross = s.fitAcross;
    job.fitDown = s.fitDown;
    job.marginLeft = s.marginLeft;
    job.marginTop = s.marginTop;
    job.marginRight = s.marginRight;
    job.marginBottom = s.marginBottom;
    job.headerDistance = s.headerDistance;
    job.footerDistance = s.footerDistance;
    memcpy(job.header, s.header, WKS_HEADER_SIZE);
    memcpy(job.footer, s.footer, WKS_HEADER_SIZE);
    // Ends both texts even when the setup record was not checked by IsPageSetupValid first.
    job.header[WKS_HEADER_SIZE - 1] = job.footer[WKS_HEADER_SIZE - 1] = 0;
}

WksPrintDevice PrintDeviceOf(HDC dc)
{
    WksPrintDevice d;
    d.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    d.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    d.width = GetDeviceCaps(dc, PHYSICALWIDTH);
    d.height = GetDeviceCaps(dc, PHYSICALHEIGHT);
    d.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    d.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    return d;
}

WksPrintRegion BuildPrintArea(const WksPrintJob& job, const WksPrintDevice& d)
{
    WksPrintRegion r = {};
    r.dc = r.attributeDC = job.dc;
    int width = ToTenths(d.width, d.dpiX), height = ToTenths(d.height, d.dpiY);
    int offsetX = ToTenths(d.offsetX, d.dpiX), offsetY = ToTenths(d.offsetY, d.dpiY);
    // Margins count from the paper's edge, while device coordinates start at the printable origin,
    // so the offset comes off every side. A left margin of 254 with an offset of 42 starts the
    // area at 212; on paper 2100 wide, an equal right margin ends it at 1804.
    r.area.left = job.marginLeft - offsetX;
    r.area.top = job.marginTop - offsetY;
    r.area.right = width - job.marginRight - offsetX;
    r.area.bottom = height - job.marginBottom - offsetY;
    r.scaleX = r.scaleY = job.scale;
    r.flags = 0xF00;
    if (job.flags & WKS_JOB_GRIDLINES)
        r.flags |= WKS_PRINT_GRIDLINES;
    if (job.flags & WKS_JOB_HEADINGS)
        r.flags |= WKS_PRINT_ROW_HEADINGS | WKS_PRINT_COLUMN_HEADINGS;
    if (job.flags & WKS_JOB_COLOR)
        r.flags |= WKS_PRINT_COLOR;
    if (job.flags & WKS_JOB_TEXT_AS_GRAPHICS)
        r.flags |= WKS_PRINT_TEXT_AS_GRAPHICS;
    return r;
}

void SetRegionCells(WksPrintRegion& r, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    r.firstRow = firstRow;
    r.firstColumn = firstColumn;
    r.lastRow = lastRow;
    // The last row and column are included, so rows 5 to 9 leave 5. The last column is not stored
    // and lives on only in columnsLeft.
    r.rowsLeft = lastRow - firstRow + 1;
    r.columnsLeft = lastColumn - firstColumn + 1;
}

int CountPagesAcross(const WksPrintRegion& region, const WksPageMeasure& measure, int* lastShare)
{
    return CountPages(region, measure, true, lastShare);
}

int CountPagesDown(const WksPrintRegion& region, const WksPageMeasure& measure, int* lastShare)
{
    return CountPages(region, measure, false, lastShare);
}

int FitToPagesScale(const WksPrintRegion& region, int across, int down, const WksPageMeasure& measure, bool* tooSmall)
{
    across = std::max(across, 1);
    down = std::max(down, 1);
    if (tooSmall)
        *tooSmall = false;
    int a, pa, d, pd;
    // The first estimate comes from the layout at full size, whatever scale the region carries.
    Count(region, 100, measure, a, pa, d, pd);
    int sx = NeededScale(across, a, pa), sy = NeededScale(down, d, pd);
    // One scale serves both directions, so the tighter one decides; the cap below means fitting
    // never enlarges.
    int s = std::min(sx, sy);
    if (s > 100)
        s = 100;
    if (s < 10) {
        s = 10;
        if (tooSmall)
            *tooSmall = true;
    }
    // Cells move to the next page whole, so the estimate can still need too many pages and is
    // measured again. This is skipped at full size and when either direction already asked for
    // less than 10 percent.
    if (s < 100 && sx >= 10 && sy >= 10) {
        for (int check = 0; check < 3; check++) {
            Count(region, s, measure, a, pa, d, pd);
            // The need is a percentage of the target pages. If one page is wanted and scale 80
            // gives a second page 10 percent full, the need is 110 and the next scale is 80 * 100
            // / 110 = 72.
            int needX = RoundDiv((a - 1) * 100 + pa, across), needY = RoundDiv((d - 1) * 100 + pd, down);
            int larger = std::max(needX, needY);
            if (larger <= 100)
                break;
            s = std::max(10, s * 100 / larger);
        }
    }
    return s;
}

WksAdvance AdvanceRegion(WksPrintRegion& page, const WksPrintRegion& start, bool downThenAcross)
{
    // Without progress in both directions the walk could never end, so this is reported as an
    // error before the page is changed.
    if (page.rowsFitted <= 0 || page.columnsFitted <= 0)
        return WKS_ADVANCE_ERROR;
    if (downThenAcross) {
        page.firstRow += page.rowsFitted;
        page.rowsLeft -= page.rowsFitted;
        if (page.rowsLeft > 0)
            return WKS_ADVANCE_NEXT;
        // The strip of columns is finished: return to the first row and step right. The start
        // region must therefore be the one the walk began with, not an advanced copy.
        page.firstRow = start.firstRow;
        page.rowsLeft = start.rowsLeft;
        page.firstColumn += page.columnsFitted;
        page.columnsLeft -= page.columnsFitted;
        return page.columnsLeft > 0 ? WKS_ADVANCE_NEXT : WKS_ADVANCE_DONE;
    }
    page.firstColumn += page.columnsFitted;
    page.columnsLeft -= page.columnsFitted;
    if (page.columnsLeft > 0)
        return WKS_ADVANCE_NEXT;
    // The mirror case: the band of rows is finished, so return to the first column and step down.
    page.firstColumn = start.firstColumn;
    page.columnsLeft = start.columnsLeft;
    page.firstRow += page.rowsFitted;
    page.rowsLeft -= page.rowsFitted;
    return page.rowsLeft > 0 ? WKS_ADVANCE_NEXT : WKS_ADVANCE_DONE;
}

bool PrintPageLoop(const WksPrintRegion& region, bool downThenAcross, int firstPage, int lastPage, int copies,
                   bool collate, int totalPages, WksPageSink& sink, bool* internalError)
{
    if (internalError)
        *internalError = false;
    copies = std::max(copies, 1);
    // One loop carries the copies and the other runs once. Three collated copies repeat the whole
    // walk three times; uncollated, each page is printed three times before the next.
    int outer = collate ? copies : 1, inner = collate ? 1 : copies;
    for (int o = 0; o < outer; o++) {
        // Every collated copy starts again from the region's first cell.
        WksPrintRegion page = region;
        for (int index = 0; index <= lastPage; index++) {
            // Skipped pages must still be measured, because AdvanceRegion needs their fitted
            // counts to find where the next page starts.
            if (index < firstPage) {
                if (!sink.Measure(page))
                    return false;
            } else {
                for (int i = 0; i < inner; i++) {
                    // The copy number comes from whichever loop repeats, so collated copies show
                    // the pass and uncollated ones the repeat of this page.
                    bool outerCopies = outer >= 2;
                    sink.Progress(index + 1, totalPages, outerCopies ? o + 1 : i + 1, outerCopies ? outer : inner);
                    if (!sink.PrintPage(page, index + 1))
                        return false;
                }
            }
            WksAdvance next = AdvanceRegion(page, region, downThenAcross);
            if (next == WKS_ADVANCE_ERROR) {
                if (internalError)
                    *internalError = true;
                return false;
            }
            // The region may run out before lastPage, so a large last index simply means up to the
            // end.
            if (next == WKS_ADVANCE_DONE)
                break;
        }
    }
    return true;
}

std::string PrintProgressText(int page, int total, int copy, int copies)
{
    // The fixed words take 30 characters and four ints at most 11 each, so the longest text, 74
    // characters, fits.
    char text[100];
    if (copies > 1)
        snprintf(text, sizeof text, "Printing page %d of %d (copy %d of %d)", page, total, copy, copies);
    else
        snprintf(text, sizeof text, "Printing page %d of %d", page, total);
    return text;
}

void ExpandHeaderTemplate(const char* text, const WksHeaderTexts& t, std::string parts[3])
{
    const size_t partLimit = 399;
    for (int i = 0; i < 3; i++)
        parts[i].clear();
    int part = 0;
    // A third separator takes part to 3 and ends the loop, so whatever follows it is dropped.
    for (size_t i = 0; text[i] && part < 3;) {
        const std::string* code = nullptr;
        bool separator = false;
        // The tests run left to right and stop at the terminator, so a text ending in "<" is not
        // read past its end. An unknown code such as "<X>" falls through and is copied as plain
        // characters.
        if (text[i] == '<' && text[i + 1] && text[i + 2] == '>') {
            switch (text[i + 1]) {
            case 'F': case 'f': code = &t.fileName; break;
            case 'P': case 'p': code = &t.page; break;
            case 'C': case 'c': code = &t.pageCount; break;
            case 'D': case 'd': code = &t.date; break;
            case 'T': case 't': code = &t.time; break;
            case '&': separator = true; break;
            default: break;
            }
        }
        if (separator) {
            part++;
            i += 3;
            continue;
        }
        std::string& out = parts[part];
        if (code) {
            // Takes only the room left: with 390 characters in the part, at most 9 more are added.
            out.append(*code, 0, partLimit - std::min(partLimit, out.size()));
            i += 3;
        } else {
            if (out.size() < partLimit)
                out += text[i];
            i++;
        }
    }
}

WksHeaderLine HeaderLineOf(const WksPrintRegion& r, const WksPrintDevice& d, int headerDistance, int lineHeight)
{
    WksHeaderLine line;
    line.left = ToPixels(r.area.left, d.dpiX);
    line.right = ToPixels(r.area.right, d.dpiX);
    // The distance counts from the paper's edge, so the offset is removed here; the area's left
    // and right already had theirs removed. At 600 dpi, 191 tenths are 451 pixels, and an offset
    // of 100 gives a top of 351.
    line.top = ToPixels(headerDistance, d.dpiY) - d.offsetY;
    line.bottom = line.top + lineHeight;
    return line;
}

WksHeaderLine FooterLineOf(const WksPrintRegion& r, const WksPrintDevice& d, int footerDistance, int lineHeight)
{
    WksHeaderLine line;
    line.left = ToPixels(r.area.left, d.dpiX);
    line.right = ToPixels(r.area.right, d.dpiX);
    // Measured up from the bottom of the physical page, then moved to the printable origin: 7016 -
    // 451 - 100 = 6465.
    line.bottom = d.height - ToPixels(footerDistance, d.dpiY) - d.offsetY;
    line.top = line.bottom - lineHeight;
    return line;
}

void DrawHeaderLine(HDC dc, const WksHeaderLine& line, const std::string parts[3])
{
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    RECT clip = { line.left, line.top, line.right, line.bottom };
    for (int i = 0; i < 3; i++) {
        const std::string& s = parts[i];
        if (s.empty() || clip.right <= clip.left)
            continue;
        SIZE size = {};
        GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &size);
        // In a span from 0 to 1000, a text 200 wide starts at 0, 400 or 800 for the left, centre
        // and right parts.
        int x = i == 0 ? line.left : i == 1 ? (line.left + line.right) / 2 - size.cx / 2 : line.right - size.cx;
        ExtTextOutA(dc, x, line.top, ETO_CLIPPED, &clip, s.c_str(), (UINT)s.size(), NULL);
        // Later parts may paint only beyond this text: if the left part ends at 450 and the centre
        // starts at 400, its first 50 pixels are cut. The limit to clip.right keeps the rectangle
        // from inverting, and once it is empty the remaining parts are skipped.
        if (i == 0)
            clip.left = std::min<LONG>(clip.right, x + size.cx);
        else if (x + size.cx > clip.left)
            clip.left = std::min<LONG>(clip.right, x + size.cx);
    }
    SetTextAlign(dc, oldAlign);
}
