// Counted links between layers and worksheets: releasing, closing a worksheet's window with
// its layers' links kept or broken, destruction while linked, attaching and the undo of a link.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "core/services/error.h"
#include "document/LayerUndo.h"
#include "document/UndoEntries.h"
#include "resources/resource.h"

namespace {

// Compared with nameId of a map's newest undo record, which tells a Data File undo from one that
// some other step left on the stack.
const UINT IDS_DATA_FILE = 7365;

// Reports shown as message dialogs, answered in order; message boxes by the same script.
struct Prompts {
    // Keeps the error flags found on entry before setting the default ones. They are shared static
    // state, so without the destructor's restore they would leak into the tests that run later.
    Prompts() : saved(ErrorState::GetFlags()) { ErrorState::SetFlags(ERRF_DEFAULT); }
    ~Prompts() { ErrorState::SetFlags(saved); }
    // Queues the answer for one report, so it has to be called before the action that raises it.
    // The callback copies the text while the dialog still exists and stores it through this, so
    // the object must stay in place until the script has run.
    void AnswerReport(int command)
    {
        script.AnswerDialog(IDD_ERRORBOX, [this](HWND dlg) {
            char text[1024];
            GetDlgItemTextA(dlg, IDC_ERRORBOX_TEXT, text, sizeof text);
            reports.push_back(text);
        }, command);
    }
    WORD saved;
    CPromptScript script;
    std::vector<std::string> reports;
};

// Takes the frame from the document's first view. A document that is open without a window has no
// view, which gives NULL here.
CFrameWnd* FrameOf(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? doc->GetNextView(pos)->GetParentFrame() : NULL;
}

void CloseWindowOf(CDocument* doc)
{
    CFrameWnd* frame = FrameOf(doc);
    REQUIRE(frame != NULL);
    // SendMessage returns only when the frame has handled the close, questions included. Answers
    // must therefore be queued before this call, and the document may be gone after it.
    frame->SendMessage(WM_CLOSE);
}

// Compared character for character, so the two blanks before the line break belong to the expected
// text.
const char* kLinkWarning =
    "The worksheet data is in use by its linked layer(s).  \nClick OK to keep the link or Cancel to break it.";

} // namespace

// Each case takes the count from 2 to 1 to 0. The first release must leave the document open, and
// the second must remove it whether or not it has a view or unsaved changes.
TEST_CASE("Releasing the last link", "[links]")
{
    DataFixture f;
    struct Case {
        const char* name;
        bool shown, modified;
    } cases[] = {
        { "an unmodified document without a view is deleted at once", false, false },
        { "a document with a view closes with its frame", true, false },
        { "a modified document asks Yes/No once and goes", true, true },
        { "a modified document without a view asks and goes", false, true },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // Made anew for each case, so that the number of questions shown and the number of answers
        // pending start from zero.
        Prompts prompts;
        QNWksDoc* sheet = f.NewSheet({ { "ID", "V" }, { "a", "1" } });
        sheet->SetTitle("Data7");
        sheet->AddLink();
        sheet->AddLink();
        if (c.shown)
            sheet->ShowWindow();
        CHECK(CountViews(sheet) == (c.shown ? 1 : 0));
        if (c.modified) {
            sheet->SetModifiedFlag(TRUE);
            // One answer is queued for two releases. If the first release asked as well, the
            // script would show more than the one question checked below.
            prompts.script.AnswerMessageBox(IDNO);
        }
        sheet->Release();
        CHECK(IsOpenWorksheet(f.sheetTemplate, sheet));
        CHECK(sheet->GetLinkCount() == 1);
        sheet->Release();
        // The document has gone at this point, so the test only passes the pointer on for lookup
        // and no longer calls methods through it.
        CHECK_FALSE(IsOpenWorksheet(f.sheetTemplate, sheet));
        CHECK(prompts.script.GetErrors().empty());
        CHECK(prompts.script.GetPendingCount() == 0);
        if (c.modified) {
            REQUIRE(prompts.script.GetShown().size() == 1);
            CHECK(prompts.script.GetShown()[0].strText == "Save changes to worksheet  Data7 ?");
            // The low four bits of a message box type hold the button set. The mask leaves out the
            // icon and default button flags, which this check does not fix.
            CHECK((prompts.script.GetShown()[0].nType & 0xF) == MB_YESNO);
        }
    }
}

// One map and one base layer serve all three cases, so each case has to leave that layer without a
// worksheet before the next one links its own.
TEST_CASE("Closing a linked worksheet's window", "[links]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    DataFixture::AddArea(layer, "a", 0);

    struct Case {
        const char* name;
        int answer;          // 0: no question
        bool heldByUndo;     // the only linking layer lies in an undo record
        bool keeps;
    } cases[] = {
        { "OK keeps the link and the hidden document", IDOK, false, true },
        { "Cancel breaks the link and makes the layer a base map", IDCANCEL, false, false },
        { "a link held only inside an undo record closes without asking", 0, true, true },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        Prompts prompts;
        QNWksDoc* sheet = f.NewSheet({ { "ID", "V" }, { "a", "1" } });
        sheet->SetSheetFileName("C:\\data\\towns.csv");
        // Names the layer that holds the link in this case, so that the checks after the close
        // read the same variable for a live layer and for one kept in an undo record.
        PlotLayer* linked = layer;
        if (c.heldByUndo) {
            linked = map->m_layers.AddNewLayer(map, "Extra");
            DataFixture::Link(linked, sheet);
            BeginUndo(7306);
            // Deleting inside an undo record moves the layer into that record and keeps its link
            // counted. The pointer stays usable until FreeUndoHistory, which is why linked can
            // still be read after the close.
            DeleteLayerWithUndo(linked, NULL);
            EndUndo(TRUE);
        } else {
            DataFixture::Link(layer, sheet);
            // Any value but 1080 would do here, since the Cancel case checks that breaking the
            // link sets the type to 1080.
            layer->m_wMapType = 1081;
        }
        // Taken after the setup, because deleting the extra layer has already added a record. Only
        // records made by the close itself should count.
        int undoBefore = CountUndo(map);
        sheet->ShowWindow();
        REQUIRE(CountViews(sheet) == 1);
        if (c.answer)
            prompts.AnswerReport(c.answer);
        CloseWindowOf(sheet);
        CHECK(prompts.script.GetErrors().empty());
        CHECK(prompts.script.GetPendingCount() == 0);
        if (c.answer) {
            REQUIRE(prompts.reports.size() == 1);
            CHECK(prompts.reports[0] == kLinkWarning);
        }
        CHECK(IsOpenWorksheet(f.sheetTemplate, sheet) == c.keeps);
        if (c.keeps) {
            // A kept link means that the window goes but the document stays open with its count of
            // 1. Showing it again must then give it a view once more.
            CHECK(CountViews(sheet) == 0);
            CHECK(linked->m_pWorksheet == sheet);
            CHECK(sheet->GetLinkCount() == 1);
            CHECK(CountUndo(map) == undoBefore);
            sheet->ShowWindow();
            CHECK(CountViews(sheet) == 1);
            if (c.heldByUndo) {
                // Freeing the record releases the link; the window's document then goes with it.
                FreeUndoHistory(map);
                CHECK_FALSE(IsOpenWorksheet(f.sheetTemplate, sheet));
            } else {
                // Undoes the link by hand so that the next case starts clean. The pointer is
                // cleared first because releasing the last link removes the worksheet, and the
                // layer must not be left pointing at it.
                linked->m_pWorksheet = NULL;
                sheet->Release();
            }
        } else {
            CHECK(layer->m_pWorksheet == NULL);
            CHECK(layer->m_wMapType == 1080);
            // The layer has lost its pointer but still names the file, so the path has to come
            // from the worksheet before the link is dropped.
            CHECK(std::string(layer->m_szDataPath) == "C:\\data\\towns.csv");
            // Breaking the link has to be undoable, and as a single step. With the count one
            // higher, the record read from the stack below is the one the close added.
            REQUIRE(CountUndo(map) == undoBefore + 1);
            CHECK(map->m_pUndoStack->nameId == IDS_DATA_FILE);
        }
    }
}

// No layer is linked and no answer is queued, so a warning of any kind would show up in the
// script's list.
TEST_CASE("Closing the window of a worksheet that no layer links closes it", "[links]")
{
    DataFixture f;
    Prompts prompts;
    f.NewMap();
    QNWksDoc* sheet = f.NewSheet({ { "x" } });
    sheet->ShowWindow();
    CloseWindowOf(sheet);
    CHECK(prompts.script.GetShown().empty());
    CHECK_FALSE(IsOpenWorksheet(f.sheetTemplate, sheet));
}

TEST_CASE("Destroying a worksheet two maps link leaves one Data File undo in each", "[links]")
{
    DataFixture f;
    CPlotDoc* first = f.NewMap();
    CPlotDoc* second = f.NewMap();
    QNWksDoc* sheet = f.NewSheet({ { "ID" }, { "a" } });
    QNWksDoc* other = f.NewSheet({ { "ID" } });
    PlotLayer* a = first->m_layers.m_pCurrent;
    PlotLayer* b = second->m_layers.m_pCurrent;
    DataFixture::Link(a, sheet);
    DataFixture::Link(b, sheet);
    b->m_pLocationWorksheet = sheet;
    // Link counts only the primary pointer, so the location pointer needs a link of its own. The
    // worksheet now has three: one from the first map's layer and two from the second's.
    sheet->AddLink();
    // A second worksheet in the location place shows that the destruction clears only the pointers
    // to the destroyed one and leaves others alone.
    a->m_pLocationWorksheet = other;
    other->AddLink();
    a->m_wMapType = 1081;
    DataFixture::AddArea(a, "a", 0)->Select(FALSE, FALSE, FALSE, FALSE);
    int firstBefore = CountUndo(first), secondBefore = CountUndo(second);
    // Deleted directly, with three links still counted, instead of through Release. The
    // destruction itself has to find the layers in both maps and clear their pointers.
    delete sheet;
    CHECK(a->m_pWorksheet == NULL);
    CHECK(b->m_pWorksheet == NULL);
    CHECK(b->m_pLocationWorksheet == NULL);
    CHECK(a->m_pLocationWorksheet == other);
    CHECK(a->m_wMapType == 1080);
    REQUIRE(CountUndo(first) == firstBefore + 1);
    // The second layer lost two pointers to the same worksheet, yet its map gets one record and
    // not two.
    REQUIRE(CountUndo(second) == secondBefore + 1);
    CHECK(first->m_pUndoStack->nameId == IDS_DATA_FILE);
    CHECK(second->m_pUndoStack->nameId == IDS_DATA_FILE);
}

namespace {

// RecordReopen is a free function without state of its own, so it shares this single log with the
// test. The log outlives a test run and has to be reset at the start of each.
struct ReopenLog {
    static ReopenLog& Get()
    {
        static ReopenLog log;
        return log;
    }
    std::vector<std::string> calls;
    // While this is NULL the opener still reports success but attaches nothing.
    QNWksDoc* reopened = NULL;
};

// Stands in for opening a file. It notes each call as path|source|kind, so an empty source leaves
// two bars together, as in C:\data\first.csv||primary.
BOOL RecordReopen(PlotLayer* layer, HWND, const char* path, const char* source, BOOL secondary)
{
    ReopenLog& log = ReopenLog::Get();
    log.calls.push_back(std::string(path) + "|" + source + "|" + (secondary ? "location" : "primary"));
    // Checked inside the call, since the suspension lasts only while the undo runs and could not
    // be seen from the test afterwards.
    CHECK(IsUndoSuspended());
    if (log.reopened && !secondary)
        log.reopened->AttachToLayer(layer, path);
    return TRUE;
}

} // namespace

TEST_CASE("A replaced worksheet comes back by undo through the layer's data source", "[links]")
{
    DataFixture f;
    SetLayerDataSourceOpener(RecordReopen);
    // Catch runs the test case from the top for each section, so calls noted by the previous
    // section would still be in the static log.
    ReopenLog::Get() = ReopenLog();
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "ID" }, { "a" } });
    sheet->SetSheetFileName("C:\\data\\first.csv");
    sheet->AttachToLayer(layer, "C:\\data\\first.csv");
    CHECK(sheet->GetLinkCount() == 1);
    CHECK(std::string(layer->m_szDataPath) == "C:\\data\\first.csv");

    SECTION("a new primary worksheet in its place, undone")
    {
        BeginUndo(7312);
        QNWksDoc* fresh = layer->CreatePrimaryWorksheet(FALSE);
        EndUndo(TRUE);
        REQUIRE(fresh != NULL);
        CHECK(layer->m_pWorksheet == fresh);
        CHECK(fresh->GetLinkCount() == 1);
        CHECK(CountDocuments(f.sheetTemplate) == 1);   // the old one's only link went
        // Opened before the undo so that the opener has a document to attach. Two are open at this
        // moment, and the undo takes the link from the fresh one, which leaves one again.
        ReopenLog::Get().reopened = f.NewSheet({ { "ID" }, { "a" } });
        REQUIRE(Undo());
        CHECK(ReopenLog::Get().calls == std::vector<std::string>{ "C:\\data\\first.csv||primary" });
        CHECK(layer->m_pWorksheet == ReopenLog::Get().reopened);
        CHECK(CountDocuments(f.sheetTemplate) == 1);
        CHECK(layer->m_pWorksheet->GetLinkCount() == 1);
    }
    SECTION("an unsaved sheet's default name records the layer's stored path")
    {
        QNWksDoc* unsaved = f.NewSheet({ { "ID" } });
        // A name without a folder does not tell where the data lies, so the record has to take the
        // path stored in the layer instead.
        unsaved->SetSheetFileName("Sheet2");
        unsaved->AddLink();
        layer->SetDataSource(unsaved, 0, 0, "", "C:\\data\\first.csv", FALSE);
        BeginUndo(7312);
        layer->CreateSecondaryWorksheet(FALSE);
        // The address passed says which of the layer's two links is recorded. Here it is the
        // location pointer, and the opener is then called with secondary set.
        REQUIRE(UndoSaveDataLink(layer, &layer->m_pLocationWorksheet));
        EndUndo(TRUE);
        REQUIRE(Undo());
        REQUIRE(ReopenLog::Get().calls.size() == 1);
        CHECK(ReopenLog::Get().calls[0] == "C:\\data\\first.csv||location");
        CHECK(layer->m_pLocationWorksheet == NULL);
    }
    SECTION("a layer without a primary worksheet records nothing")
    {
        layer->DetachWorksheets(FALSE);
        CHECK(layer->m_pWorksheet == NULL);
        BeginUndo(7312);
        // Succeeds without adding an entry, so a caller cannot take TRUE to mean that something
        // was recorded.
        CHECK(UndoSaveDataLink(layer, &layer->m_pWorksheet));
        CHECK(GetCurrentUndoRecord()->entryCount == 0);
        EndUndo(FALSE);
    }
    // The opener is set for the whole program, so it is taken out again before other tests undo a
    // link.
    SetLayerDataSourceOpener(NULL);
}

TEST_CASE("A layer copied for another map shares the worksheet with one more link", "[links]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    CPlotDoc* other = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "ID" } });
    DataFixture::Link(layer, sheet);
    // The copy is built for the other map's layers but not added to them, so the test owns it and
    // deletes it itself. Copying takes the count from 1 to 2, and the destructor gives that link
    // back.
    PlotLayer* copy = new PlotLayer(*layer, &other->m_layers);
    CHECK(copy->m_pWorksheet == sheet);
    CHECK(sheet->GetLinkCount() == 2);
    delete copy;
    CHECK(sheet->GetLinkCount() == 1);
    CHECK(IsOpenWorksheet(f.sheetTemplate, sheet));
}

TEST_CASE("Writing a linked layer records its worksheet's file and may save the worksheet first", "[links]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "ID" }, { "a" } });
    sheet->SetSheetFileName("C:\\data\\moved.csv");
    DataFixture::Link(layer, sheet);
    // Stale values on purpose: writing must replace the path with the worksheet's own file name
    // and empty the source.
    strcpy(layer->m_szDataPath, "C:\\data\\old.csv");
    strcpy(layer->m_szDataSource, "Old");
    sheet->SetModifiedFlag(TRUE);
    CPromptScript script;
    script.AnswerMessageBox(IDNO);
    CMemFile file;
    {
        // The inner block closes the archive while the memory file still exists. An archive
        // flushes its buffer on closing and needs the file for that.
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = map;
        layer->Serialize(ar);
    }
    CHECK(script.GetErrors().empty());
    REQUIRE(script.GetShown().size() == 1);
    CHECK(script.GetShown()[0].strText == "Save changes to worksheet  C:\\data\\moved.csv ?");
    CHECK(std::string(layer->m_szDataPath) == "C:\\data\\moved.csv");
    CHECK(std::string(layer->m_szDataSource).empty());
    // Answering No saves nothing but still clears the modified flag.
    CHECK_FALSE(sheet->IsModified());
}
