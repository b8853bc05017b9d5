// The Object Property Manager's grid against a plain report list view of the same rows, in one run:
// - rebuild: 10,000 areas, empty the grid, fill it from the layer and paint it, five times,
//   against filling the plain list with the row labels and painting it;
// - scrolling: layers of 1,000, 10,000 and 50,000 areas, pages scrolled to and painted at twenty
//   places from the top to the bottom of the list, five passes a size, against the plain list
//   holding the labels and the text cells; then the row look-ups of those pages alone against a
//   walk of the list for each row. The time of a page and of its look-ups should not grow with
//   the number of rows; the growth lines give it as an exponent of the row count.
// Each line gives the medians, their ratio and the spread of the ratios of the single runs.
// Measured: all the grid does for the user's page: its rows found, their cells' texts made from
// the objects, and the page painted. Reference: the common control's own report list view in
// the same window size, filled with the same texts ahead and painting them, the plain use of
// the system's list for such rows.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/objectgrid_bench.exe.so
#include "app/Map.h"
#include "app/QNSuperGridCtrl.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "view/CurrentDocGuard.h"
#include "view/ImagingTable.h"
#include "BenchStats.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRebuildAreas = 10000;
const int kScrollSizes[] = {1000, 10000, 50000};
const int kRuns = 5;
const int kPlaces = 20;
const int kWidth = 900;
const int kHeight = 600;
const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(40, 120, 200), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

void Paint(HWND window)
{
    ::RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    ::GdiFlush();
}

// Small squares in rows of a hundred, each its own area, until the list holds count of them.
void AddAreas(DisplayList* list, int count)
{
    for (int i = list->GetCount(); i < count; ++i) {
        const double x = (i % 100) * 100.0, y = (i / 100) * 100.0;
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        v[0] = {x, y};
        v[1] = {x + 80, y};
        v[2] = {x + 80, y + 80};
        v[3] = {x, y + 80};
        v[4] = v[0];
        CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 1);
    }
}

// The plain list: the grid's columns, a row per object with its type name and, with cells, the
// texts of its other text cells.
void FillPlain(HWND plain, DisplayList* list, bool cells)
{
    ::SendMessageA(plain, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(plain, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (POSITION pos = list->GetTailPosition(); pos != NULL;) {
        DisplayObject* object = list->GetPrevObject(pos);
        CString name;
        object->GetTypeName(&name);
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row++;
        item.pszText = (LPSTR)(LPCSTR)name;
        ::SendMessageA(plain, LVM_INSERTITEMA, 0, (LPARAM)&item);
        for (int c = 1; cells && c < PROPCOL_COUNT; ++c) {
            CString text;
            if (object->GetPropertyText(c, text, NULL, NULL, NULL, NULL) != 0)
                continue;
            LVITEMA cell = {};
            cell.iSubItem = c;
            cell.pszText = (LPSTR)(LPCSTR)text;
            ::SendMessageA(plain, LVM_SETITEMTEXTA, item.iItem, (LPARAM)&cell);
        }
    }
    ::SendMessageA(plain, WM_SETREDRAW, TRUE, 0);
}

// Scrolls to the places from the top row to the last page and paints each page; the seconds.
double ScrollPages(HWND list, int rows)
{
    RECT first = {LVIR_BOUNDS};
    ::SendMessageA(list, LVM_GETITEMRECT, 0, (LPARAM)&first);
    const int height = first.bottom - first.top > 0 ? first.bottom - first.top : 1;
    const int perPage = (int)::SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0);
    const int last = rows > perPage ? rows - perPage : 0;
    const auto start = bench::Now();
    for (int k = 0; k < kPlaces; ++k) {
        const int top = (int)::SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
        const int target = (int)((long long)last * k / (kPlaces - 1));
        ::SendMessageA(list, LVM_SCROLL, 0, (LPARAM)((target - top) * height));
        Paint(list);
    }
    return bench::SecondsSince(start);
}

// The rows' objects looked up as the pages at the places paint them (twice a row); the seconds.
double LookUpPages(const std::function<DisplayObject*(int)>& objectAt, int rows, int perPage)
{
    const int last = rows > perPage ? rows - perPage : 0;
    size_t found = 0;
    const auto start = bench::Now();
    for (int k = 0; k < kPlaces; ++k) {
        const int top = (int)((long long)last * k / (kPlaces - 1));
        for (int r = top; r < top + perPage && r < rows; ++r)
            found += (objectAt(r) != NULL) + (objectAt(r) != NULL);
    }
    const double seconds = bench::SecondsSince(start);
    if (found != (size_t)2 * kPlaces * std::min(perPage, rows))
        printf("rows missing: %zu found\n", found);
    return seconds;
}

void Show(HWND shown, HWND hidden)
{
    ::ShowWindow(hidden, SW_HIDE);
    ::ShowWindow(shown, SW_SHOW);
}

} // namespace

int main()
{
    CMapApp* app = new CMapApp;
    app->SetRegistryKey("OrrelinObjectGridBench");
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    ImaInit(&init, &GetImagingTable());
    CAppSettings::SetPlatform(PLATFORM_NT);
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    CAppSettings::SetScreenResolution(96, 96);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);

    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, NULL, NULL);
    CPlotDoc* doc = new CPlotDoc;
    doc->m_bAutoDelete = FALSE;
    CCurrentDocGuard guard(doc, NULL);
    InstallDrawableHost();
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();

    CQNSuperGridCtrl grid;
    grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &frame, 173);
    grid.SetupColumns();
    grid.SetDisplayList(list);

    HWND plain = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, kWidth,
                                   kHeight, frame.m_hWnd, NULL, NULL, NULL);
    for (int c = 0; c < PROPCOL_COUNT; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = (LPSTR)GetPropertyColumnHeading(c);
        column.cx = GetPropertyColumnWidthFactor(c) * 6;
        ::SendMessageA(plain, LVM_INSERTCOLUMNA, c, (LPARAM)&column);
    }

    AddAreas(list, kRebuildAreas);
    std::vector<double> rebuild, reference;
    for (int run = 0; run < kRuns; ++run) {
        Show(grid.m_hWnd, plain);
        rebuild.push_back(bench::Seconds([&] {
            grid.DeleteAllRows();
            grid.FillFromList();
            Paint(grid.m_hWnd);
        }));
        Show(plain, grid.m_hWnd);
        reference.push_back(bench::Seconds([&] {
            FillPlain(plain, list, false);
            Paint(plain);
        }));
    }
    printf("%d areas, medians of %d runs\n", kRebuildAreas, kRuns);
    bench::ReportRatio("objectgrid-rebuild", "listview", rebuild, reference, 2.0);

    printf("scrolling: %d pages a pass, medians of %d passes, the first paint after filling not timed\n", kPlaces,
           kRuns);
    std::vector<bench::SizeMedians> sizes, lookups;
    for (int size : kScrollSizes) {
        AddAreas(list, size);
        grid.DeleteAllRows();
        grid.FillFromList();
        FillPlain(plain, list, true);
        Show(grid.m_hWnd, plain);
        Paint(grid.m_hWnd);
        Show(plain, grid.m_hWnd);
        Paint(plain);
        std::vector<double> ours, theirs;
        for (int run = 0; run < kRuns; ++run) {
            Show(grid.m_hWnd, plain);
            ours.push_back(ScrollPages(grid.m_hWnd, grid.GetItemCount()) / kPlaces);
            Show(plain, grid.m_hWnd);
            theirs.push_back(ScrollPages(plain, size) / kPlaces);
        }
        char name[40];
        snprintf(name, sizeof name, "objectgrid-page-%d", size);
        bench::ReportRatio(name, "listview", ours, theirs, 2.0);
        sizes.push_back({(size_t)size, bench::Median(ours), bench::Median(theirs)});

        // The row look-ups alone, against walking the list for each row as the grid once did.
        const int perPage = grid.GetCountPerPage();
        std::vector<double> indexed, walked;
        for (int run = 0; run < kRuns; ++run) {
            indexed.push_back(LookUpPages([&](int r) { return grid.GetObjectAtRow(r); }, size, perPage));
            walked.push_back(LookUpPages([&](int r) { return list->GetObjectAt(r, TRUE); }, size, perPage));
        }
        snprintf(name, sizeof name, "objectgrid-lookup-%d", size);
        bench::ReportRatio(name, "walk", indexed, walked, 0.1);
        lookups.push_back({(size_t)size, bench::Median(indexed), bench::Median(walked)});
    }
    bench::PrintGrowth(sizes, "rows", "grid page", "listview page");
    bench::PrintGrowth(lookups, "rows", "grid look-up", "list walk");

    grid.DeleteAllRows();
    grid.DestroyWindow();
    frame.DestroyWindow();
    delete doc;
    return 0;
}
