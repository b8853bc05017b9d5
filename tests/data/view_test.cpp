// The map-side worksheet view: the active view record and its own commands.
#include <catch2/catch.hpp>

#include "DataFixture.h"

namespace {

// The callbacks below are lambdas without captures, used as plain function pointers, so the
// recorded view and kind have to be static.
struct RecordLog {
    static inline CView* view = NULL;
    static inline int kind = 0;
};

const ActiveViewRecord kRecord = {
    [] { return RecordLog::view; },
    [] { return RecordLog::kind; },
    [](CView* view, int kind) {
        RecordLog::view = view;
        RecordLog::kind = kind;
    },
};

} // namespace

TEST_CASE("A worksheet view records itself as the active view and runs Delete Unlinked Data", "[view]")
{
    DataFixture f;
    SetActiveViewRecord(&kRecord);
    RecordLog::view = NULL;
    // The kind starts at 2, which is neither the 1 expected on showing nor the 0 expected on
    // closing, so both changes are seen.
    RecordLog::kind = 2;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "PID", "V" }, { "x", "1" }, { "a", "2" } });
    DataFixture::Link(layer, sheet);
    DataFixture::AddArea(layer, "a");
    sheet->ShowWindow();
    REQUIRE(CountViews(sheet) == 1);
    POSITION pos = sheet->GetFirstViewPosition();
    CView* view = sheet->GetNextView(pos);
    CHECK(view->IsKindOf(RUNTIME_CLASS(QNWksView)));
    CHECK(RecordLog::view == view);
    CHECK(RecordLog::kind == 1);

    // Only a has an area on the layer. The row of x is deleted and a moves up from row 2 to row 1,
    // leaving row 2 empty.
    view->SendMessage(WM_COMMAND, ID_WKS_DELETE_UNLINKED);
    char text[64];
    sheet->GetFormattedText(1, 0, text, sizeof text);
    CHECK(std::string(text) == "a");
    CHECK(sheet->GetCellType(2, 0) == 0);

    view->GetParentFrame()->DestroyWindow();
    CHECK(RecordLog::view == NULL);
    CHECK(RecordLog::kind == 0);
    // Deleting the row changed the sheet, so the modified mark is cleared before the document is
    // closed.
    sheet->SetModifiedFlag(FALSE);
    SetActiveViewRecord(NULL);
}

TEST_CASE("A worksheet reads a file in the format its name gives", "[view]")
{
    DataFixture f;
    QNWksDoc* sheet = f.NewSheet({});
    // The .csv ending selects the reader. The header becomes row 0, so the 4 is found in row 1,
    // column 1.
    std::string path = WriteScratch("data_readfile.csv", "ID,V\r\nq,4\r\n");
    REQUIRE(sheet->ReadFile(path.c_str()));
    double value = 0;
    CHECK(sheet->GetNumber(1, 1, &value));
    CHECK(value == 4);
    CHECK(sheet->GetTitle() == "data_readfile.csv");
    CHECK_FALSE(sheet->ReadFile("C:\\nowhere\\missing.csv"));
    DeleteFileA(path.c_str());
    // This sheet was never shown, so no closing frame takes it along and the test deletes it.
    delete sheet;
}
