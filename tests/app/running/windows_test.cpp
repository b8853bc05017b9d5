// The document windows of the running program: what a closed map leaves on the screen.
#include "RunningProgram.h"

#include "boundary/ThinDlg.h"
#include "data/LayerDataSource.h"
#include <afxmdi.h>
#include <algorithm>
#include "tests/support/ScreenPixels.h"

using namespace running;

namespace {

// The view's client area as the screen shows it.
std::vector<DWORD> ViewPixels(CPlotView* view)
{
    RECT client;
    view->GetClientRect(&client);
    return screen::ClientPixels(view->m_hWnd, client);
}

// The messages waiting, then the idle work the program's loop does (the deferred painting).
void PumpAndIdle()
{
    PumpWaiting();
    for (LONG i = 0; i < 50 && TheProgram().app->OnIdle(i); ++i) {
    }
}

// The view as drawn once every paint has ended: two captures alike.
std::vector<DWORD> DrawnView(CPlotView* view)
{
    std::vector<DWORD> last;
    wait::Until([&] {
        std::vector<DWORD> now = ViewPixels(view);
        const bool settled = now == last;
        last.swap(now);
        return settled;
    }, wait::kCapMs, PumpAndIdle);
    return last;
}

} // namespace

TEST_CASE("A closed map has the worksheet window over it drawn again", "[windows]")
{
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("three", 3, 1, 4);
    ImportShapefile(shp);
    LoadData(shp);
    REQUIRE(doc->m_layers.m_pCurrent->m_pWorksheet != NULL);
    Command(ID_LAYER_WORKSHEET);
    CMDIChildWnd* sheet = Frame().MDIGetActive();
    REQUIRE(sheet != NULL);
    REQUIRE(sheet != ViewOf(doc)->GetParentFrame());

    // A second map, and the worksheet window brought back over it.
    Program& p = TheProgram();
    CPlotDoc* other = static_cast<CPlotDoc*>(p.app->GetMapTemplate()->OpenDocumentFile(NULL));
    REQUIRE(other != nullptr);
    CFrameWnd* otherFrame = ViewOf(other)->GetParentFrame();
    REQUIRE(WaitFor([&] { return Frame().MDIGetActive() == otherFrame; }));
    Frame().MDIActivate(sheet);
    REQUIRE(WaitFor([&] { return Frame().MDIGetActive() == sheet; }));
    PumpWaiting();
    CRect sheetRect, otherRect, overlap;
    sheet->GetWindowRect(&sheetRect);
    otherFrame->GetWindowRect(&otherRect);
    REQUIRE(overlap.IntersectRect(&sheetRect, &otherRect));

    // Everything drawn: then the map under the worksheet closes.
    sheet->RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    sheet->RedrawWindow(NULL, NULL, RDW_VALIDATE | RDW_ALLCHILDREN);
    CView* sheetView = sheet->GetActiveView();
    REQUIRE(sheetView != NULL);
    CRect pending;
    REQUIRE_FALSE(sheetView->GetUpdateRect(&pending, FALSE));
    otherFrame->SendMessage(WM_CLOSE);
    REQUIRE(ViewOf(doc) != nullptr);
    // The part of the worksheet that lay over the map is to be drawn again.
    CHECK(sheetView->GetUpdateRect(&pending, FALSE));
    CRect viewRect, covered;
    sheetView->GetWindowRect(&viewRect);
    CHECK(covered.IntersectRect(&viewRect, &overlap));
    PumpWaiting();
}

TEST_CASE("A maximized map closed over a worksheet window leaves the worksheet drawn whole", "[windows][close]")
{
    NewMap();
    const std::string shp = WriteSquares("under", 3, 1, 4);
    ImportShapefile(shp);
    LoadData(shp);
    OpenLayerWorksheet();
    CMDIChildWnd* sheet = Frame().MDIGetActive();
    Frame().MDIMaximize(sheet);
    PumpAndIdle();
    // Another map over it, maximized as new windows open there, then File > Close.
    CPlotDoc* other = static_cast<CPlotDoc*>(TheProgram().app->GetMapTemplate()->OpenDocumentFile(NULL));
    REQUIRE(other != nullptr);
    CFrameWnd* otherFrame = ViewOf(other)->GetParentFrame();
    REQUIRE(WaitFor([&] { return Frame().MDIGetActive() == otherFrame; }));
    DrawnView(ViewOf(other));
    Command(ID_FILE_CLOSE);
    REQUIRE(WaitFor([&] { return Frame().MDIGetActive() == sheet; }));

    // What the screen shows once every paint has ended, then after the worksheet drew itself anew.
    RECT client;
    sheet->GetClientRect(&client);
    auto settled = [&] {
        std::vector<DWORD> last;
        wait::Until([&] {
            std::vector<DWORD> now = screen::ClientPixels(sheet->m_hWnd, client);
            const bool same = now == last;
            last.swap(now);
            return same;
        }, wait::kCapMs, PumpAndIdle);
        return last;
    };
    const std::vector<DWORD> shown = settled();
    sheet->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<DWORD> redrawn = settled();
    REQUIRE(shown.size() == redrawn.size());
    size_t stale = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        stale += shown[i] != redrawn[i];
    CHECK(stale == 0);
}

TEST_CASE("Cancel after a Thin Boundary preview shows the map as it was", "[windows][thin]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("thinned", 2, 1, 200));
    Command(ID_SELECT_ALL);
    CPlotView* view = ViewOf(doc);
    const std::vector<DWORD> before = DrawnView(view);
    REQUIRE(std::count(before.begin(), before.end(), before.front()) < (long)before.size());

    bool previewed = false;
    CPromptScript script;
    script.AnswerDialog(IDD_THIN_BOUNDARY, [&](HWND d) {
        SetDlgItemTextA(d, 101, "0.5");
        SendMessageA(d, WM_COMMAND, 103, 0);
        previewed = DrawnView(view) != before;
    }, IDCANCEL);
    Command(ID_THIN_BOUNDARY);
    CheckClean(script, "thin preview, cancel");
    CHECK(previewed);
    CHECK(DrawnView(view) == before);
    CHECK(doc->m_layers.m_pCurrent->GetObjectList()->GetSelectedCount() == 2);
}

TEST_CASE("A paint left for idle time is drawn once a dialog takes the focus", "[windows][paint]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("behind", 2, 1, 16));
    Command(ID_SELECT_ALL);
    CPlotView* view = ViewOf(doc);
    DrawnView(view);
    // The focused view only collects what to paint: the idle handler draws it.
    view->SetFocus();
    view->Invalidate(FALSE);
    PumpWaiting();
    REQUIRE(view->m_hPendingRgn != NULL);

    // A modal dialog's loop never reaches the idle handler.
    bool drawn = false;
    CPromptScript script;
    script.AnswerDialog(IDD_THIN_BOUNDARY, [&](HWND) {
        drawn = WaitFor([&] { return view->m_hPendingRgn == NULL; }, 10000);
    }, IDCANCEL);
    Command(ID_THIN_BOUNDARY);
    CheckClean(script, "thin dialog over a pending paint");
    CHECK(drawn);
}
