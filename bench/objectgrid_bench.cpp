// Rebuilds the Object Property Manager's grid for a layer of 10,000 areas five times (empty it,
// fill it from the layer, paint it) and prints the median time next to that of filling a plain
// report list view with the same 10,000 rows of text and painting it, with the spread of the runs.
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
#include <cstdio>
#include <vector>

namespace {

const int kAreas = 10000;
const int kRuns = 5;
const int kWidth = 900;
const int kHeight = 600;
const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(40, 120, 200), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

void Paint(HWND window)
{
    ::RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    ::GdiFlush();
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

    // Small squares in rows, each its own area.
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    for (int i = 0; i < kAreas; ++i) {
        const double x = (i % 100) * 100.0, y = (i / 100) * 100.0;
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        v[0] = {x, y};
        v[1] = {x + 80, y};
        v[2] = {x + 80, y + 80};
        v[3] = {x, y + 80};
        v[4] = v[0];
        CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 1);
    }

    CQNSuperGridCtrl grid;
    grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &frame, 173);
    grid.SetupColumns();
    grid.SetDisplayList(list);

    // The plain list: the same columns and the same row labels.
    HWND plain = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, kWidth,
                                   kHeight, frame.m_hWnd, NULL, NULL, NULL);
    for (int c = 0; c < PROPCOL_COUNT; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = (LPSTR)GetPropertyColumnHeading(c);
        column.cx = GetPropertyColumnWidthFactor(c) * 6;
        ::SendMessageA(plain, LVM_INSERTCOLUMNA, c, (LPARAM)&column);
    }
    std::vector<CString> labels;
    for (POSITION pos = list->GetTailPosition(); pos != NULL;) {
        DisplayObject* object = (DisplayObject*)list->GetPrev(pos);
        CString name;
        object->GetTypeName(&name);
        labels.push_back(name);
    }

    std::vector<double> rebuild, reference;
    for (int run = 0; run < kRuns; ++run) {
        ::ShowWindow(plain, SW_HIDE);
        grid.ShowWindow(SW_SHOW);
        auto t = bench::Now();
        grid.DeleteAllRows();
        grid.FillFromList();
        Paint(grid.m_hWnd);
        rebuild.push_back(bench::SecondsSince(t));

        grid.ShowWindow(SW_HIDE);
        ::ShowWindow(plain, SW_SHOW);
        t = bench::Now();
        ::SendMessageA(plain, WM_SETREDRAW, FALSE, 0);
        ::SendMessageA(plain, LVM_DELETEALLITEMS, 0, 0);
        for (size_t i = 0; i < labels.size(); ++i) {
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = (int)i;
            item.pszText = (LPSTR)(LPCSTR)labels[i];
            ::SendMessageA(plain, LVM_INSERTITEMA, 0, (LPARAM)&item);
        }
        ::SendMessageA(plain, WM_SETREDRAW, TRUE, 0);
        Paint(plain);
        reference.push_back(bench::SecondsSince(t));
    }
    printf("%d areas, medians of %d runs\n", kAreas, kRuns);
    bench::ReportRatio("objectgrid-rebuild", "listview", rebuild, reference, 2.0);

    grid.DeleteAllRows();
    grid.DestroyWindow();
    frame.DestroyWindow();
    delete doc;
    return 0;
}
