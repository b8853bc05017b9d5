// The document windows of the running program: what a closed map leaves on the screen.
#include "RunningProgram.h"

#include "data/LayerDataSource.h"
#include <afxmdi.h>

using namespace running;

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
