// The worksheet library host: its start record, one gauge for nested progress reports with the
// user's cancel handed back, and the re-linking of layers when a linked worksheet's data change.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "data/DataFileRead.h"
#include "core/services/error.h"
#include "data/WorksheetHost.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "libs/zvlibw/ZVProgressReporter.h"
#include "worksheet/WksProgress.h"

namespace {

// The gauges the host made and what it asked of them.
struct GaugeLog {
    // The log is one function-local static, so the fixture, the factory lambda and each gauge
    // reach the same counters without being handed a pointer.
    static GaugeLog& Get()
    {
        static GaugeLog log;
        return log;
    }
    // A new gauge raises both made and alive, but its destructor lowers only alive, so made still
    // shows how many were created after they are gone.
    int made = 0, alive = 0, restarts = 0;
    std::vector<std::string> captions;
    std::vector<UINT> flags;
    // -1 means that no gauge has been given a fraction since the log was reset.
    double fraction = -1;
    BOOL stop = FALSE;
};

class FakeGauge : public CHostGauge
{
public:
    FakeGauge(LPCSTR caption, UINT flags)
    {
        GaugeLog& log = GaugeLog::Get();
        log.made++;
        log.alive++;
        log.captions.push_back(caption);
        log.flags.push_back(flags);
    }
    ~FakeGauge() override { GaugeLog::Get().alive--; }
    // Answers FALSE while the log's stop is set, which is how a test plays the user pressing stop.
    // The other overrides return nothing.
    BOOL SetFraction(double fraction) override
    {
        GaugeLog::Get().fraction = fraction;
        return !GaugeLog::Get().stop;
    }
    void SetCaption(LPCSTR caption) override { GaugeLog::Get().captions.push_back(caption); }
    void Restart() override { GaugeLog::Get().restarts++; }
};

struct HostFixture : DataFixture {
    HostFixture() : DataFixture(false)
    {
        // The log outlives a test case, and Catch builds the fixture anew for each section run, so
        // the counters are put back to their defaults here.
        GaugeLog::Get() = GaugeLog();
        // Set before the library starts. The factory's third argument is ignored, and the gauge is
        // returned as a plain new object, so whoever receives it must delete it for alive to fall
        // back to 0.
        SetHostGaugeFactory([](LPCSTR caption, UINT flags, DWORD) -> CHostGauge* { return new FakeGauge(caption, flags); });
        REQUIRE(StartWorksheetLibrary());
    }
    ~HostFixture()
    {
        // This body runs before the base class destructor, so Close is called while the library is
        // still running. The factory is withdrawn last.
        Close();
        StopWorksheetLibrary();
        SetHostGaugeFactory(NULL);
    }
};

ZVPROGRESS Record(short kind, const char* title, const char* description = NULL, short flags = 0)
{
    // Zeroing the record leaves cancel and fraction at 0 until a test or the callback sets them.
    // The texts are held by pointer, not copied, so they must outlive the record.
    ZVPROGRESS r = {};
    r.kind = kind;
    r.flags = flags;
    r.title = title;
    r.description = description;
    return r;
}

// The record is passed by value, so a cancel written by the callback is lost with the copy. Tests
// that read cancel call the callback with their own record instead.
int Send(ZVPROGRESS r, int code = WKSN_LIBRARY_PROGRESS) { return WorksheetNotificationCallback(NULL, code, &r); }

// A theme kind whose refresh changes the layer's user limit, recorded for undo.
struct ChangingTheme {
    MapTypeOps ops = {};
    ThemeTable table = {};
    ChangingTheme()
    {
        ops.refresh = [](PlotLayer* layer, ThematicBlock*, BOOL) -> BOOL {
            // The old bytes are saved before the change, so an undo can put them back. Each
            // refresh adds exactly 1, which makes the limit a count of refreshes.
            UndoSaveBytes(&layer->m_dUserLimitMin, sizeof layer->m_dUserLimitMin);
            layer->m_dUserLimitMin += 1;
            return TRUE;
        };
        // The opsOf lambda captures nothing and cannot see this object, so the table is reached
        // through a static. Only one ChangingTheme may therefore exist at a time.
        s_ops = &ops;
        table.opsOf = [](WORD type) -> const MapTypeOps* { return type == 1081 ? s_ops : NULL; };
        SetThemeTable(&table);
    }
    // The theme table is a member of this object, so it is unregistered before it dies. Tests
    // declare the theme after the fixture, so this runs before the fixture shuts down.
    ~ChangingTheme() { SetThemeTable(NULL); }
    static inline const MapTypeOps* s_ops;
};

PlotLayer* ThemedLayer(CPlotDoc* map, QNWksDoc* sheet)
{
    PlotLayer* layer = map->m_layers.m_pCurrent;
    DataFixture::Link(layer, sheet);
    // The type is set only after the link, and the tests rely on the user limit still being 0 when
    // this returns.
    layer->m_wMapType = 1081;
    layer->m_dispatcher.SetReady(TRUE);
    return layer;
}

} // namespace

TEST_CASE("The host starts the library once with its own record and stops it", "[host]")
{
    HostFixture f;
    CHECK(IsWorksheetLibraryRunning());
    // A second start succeeds without being counted: the single stop below is enough to end the
    // library.
    CHECK(StartWorksheetLibrary());
    CHECK(IsWorksheetLibraryStarted());
    CHECK(WksLibrary().notifyProc == WorksheetNotificationCallback);
    CHECK(std::string(WksLibrary().title) == "DataTests");
    CHECK(WksLibrary().owner == f.main->m_hWnd);
    CHECK(std::string(WksLibrary().helpFile) == ProgramFolder() + "subsys.hlp");
    StopWorksheetLibrary();
    CHECK_FALSE(IsWorksheetLibraryRunning());
    CHECK_FALSE(IsWorksheetLibraryStarted());
    // Started again so that the fixture's destructor finds a running library, which also shows
    // that a restart works after a stop.
    REQUIRE(StartWorksheetLibrary());
}

TEST_CASE("Nested progress reports share one gauge; the user's stop sets the cancel flag", "[host]")
{
    HostFixture f;
    GaugeLog& log = GaugeLog::Get();
    CHECK(Send(Record(ZVPROGRESS_BEGIN, "Reading", "towns.csv")) == 0);
    // The nested report arrives under the other notification code and still joins the open gauge:
    // made stays 1 and its title adds no caption.
    CHECK(Send(Record(ZVPROGRESS_BEGIN, "Inner"), WKSN_PROGRESS) == 0);
    CHECK(log.made == 1);
    // The description, when there is one, is the caption rather than the title.
    CHECK(log.captions == std::vector<std::string>{ "towns.csv" });
    CHECK(log.flags == std::vector<UINT>{ 3 });
    ZVPROGRESS inner = Record(ZVPROGRESS_ADVANCE, "Inner");
    inner.fraction = 0.5;
    CHECK(Send(inner) == 0);
    CHECK(log.fraction == -1);   // only the outermost report moves the gauge
    // This end closes only the inner report, so the gauge stays alive until the outer one ends.
    CHECK(Send(Record(ZVPROGRESS_END, "Inner")) == 0);
    CHECK(log.alive == 1);

    ZVPROGRESS advance = Record(ZVPROGRESS_ADVANCE, "Reading");
    advance.fraction = 0.25;
    CHECK(WorksheetNotificationCallback(NULL, WKSN_PROGRESS, &advance) == 0);
    CHECK(log.fraction == 0.25);
    CHECK(Send(Record(ZVPROGRESS_RESTART, "Writing")) == 0);
    CHECK(log.restarts == 1);
    CHECK(log.captions.back() == "Writing");
    log.stop = TRUE;
    // Called directly, not through Send, because the cancel flag is read back from the record. The
    // stop shows both in the result and in the record.
    CHECK(WorksheetNotificationCallback(NULL, WKSN_PROGRESS, &advance) == 1);
    CHECK(advance.cancel == 1);
    // A stop met at a restart cancels as well.
    ZVPROGRESS restart = Record(ZVPROGRESS_RESTART, "Copying");
    CHECK(WorksheetNotificationCallback(NULL, WKSN_LIBRARY_PROGRESS, &restart) == 1);
    CHECK(restart.cancel == 1);
    CHECK(log.captions.back() == "Copying");
    // An end report answers 0 even though stop is still set.
    CHECK(Send(Record(ZVPROGRESS_END, "Reading")) == 0);
    CHECK(log.alive == 0);
    // A record of an unknown kind is answered with 0 and does not cancel.
    CHECK(Send(Record(9, "Odd")) == 0);

    // A report that cannot be interrupted gets a gauge with the estimate only.
    Send(Record(ZVPROGRESS_BEGIN, "Fixed", "", ZVPF_NOINTERRUPT));
    // An interruptible report got 3 above; without the interrupt the flags drop to 2.
    CHECK(log.flags.back() == 2);
    CHECK(log.captions.back() == "Fixed");
    Send(Record(ZVPROGRESS_END, "Fixed"));
    CHECK(log.alive == 0);
}

TEST_CASE("A data change re-links the layers of every map that uses the worksheet", "[host]")
{
    HostFixture f;
    ChangingTheme theme;
    CPlotDoc* first = f.NewMap();
    CPlotDoc* second = f.NewMap();
    QNWksDoc* sheet = f.NewSheet({ { "ID", "V" }, { "a", "1" } });
    QNWksDoc* other = f.NewSheet({ { "ID" } });
    PlotLayer* a = ThemedLayer(first, sheet);
    PlotLayer* b = ThemedLayer(second, sheet);
    // This layer shares a map with b but is linked to the other worksheet, so it shows that layers
    // are picked by their link, not by their map.
    PlotLayer* extra = second->m_layers.AddNewLayer(second, "Other");
    DataFixture::Link(extra, other);
    extra->m_wMapType = 1081;
    extra->m_dispatcher.SetReady(TRUE);
    // Steps recorded during the setup are dropped, so the counts below start from 0.
    FreeUndoHistory(first);
    FreeUndoHistory(second);

    SECTION("each changed map gets one Map undo")
    {
        int codes[] = { WKSN_END_ENTRY, 130, 133, WKSN_CELLS_CHANGED, WKSN_DATA_MANAGER_CELL, WKSN_DATA_MERGED };
        int n = 0;
        for (int code : codes) {
            INFO("code " << code);
            // Only the data manager's notice carries data, a pair of cell numbers; the others are
            // sent with NULL.
            int cell[2] = { 1, 1 };
            WorksheetNotificationCallback(sheet->GetSheet(), code, code == WKSN_DATA_MANAGER_CELL ? cell : NULL);
            n++;
            CHECK(CountUndo(first) == n);
            CHECK(CountUndo(second) == n);
            CHECK(first->m_pUndoStack->nameId == 7328);
            CHECK(second->m_pUndoStack->nameId == 7328);
        }
        // Six codes, one refresh each, give 6, while the layer of the other worksheet stays at 0.
        CHECK(a->m_dUserLimitMin == 6);
        CHECK(b->m_dUserLimitMin == 6);
        CHECK(extra->m_dUserLimitMin == 0);
        {
            // Undo takes no map argument, so the pin names the map it is to work on. One undo
            // takes back one refresh, from 6 to 5.
            CPlotDocPin pin(first);
            REQUIRE(Undo());
        }
        CHECK(a->m_dUserLimitMin == 5);
    }
    SECTION("a cell edit in the worksheet's window re-links through the view")
    {
        sheet->ShowWindow();
        POSITION pos = sheet->GetFirstViewPosition();
        CView* view = sheet->GetNextView(pos);
        double value = 9;
        WksLibrary().engine->beginCommand(view->m_hWnd, "Entry");
        WksLibrary().engine->setContent(view->m_hWnd, 1, 1, &value, 1);
        int result = 1;
        SendSheetNotification(view->m_hWnd, WKSN_END_ENTRY, &result);
        CHECK(CountUndo(first) == 1);
        CHECK(CountUndo(second) == 1);
        // The edit also leaves the worksheet its own undo step, labelled with the text given to
        // beginCommand, apart from the steps in the maps.
        char label[64] = "";
        CHECK(WksLibrary().engine->undoLabel(sheet->GetSheet(), label, sizeof label));
        CHECK(std::string(label) == "Entry");
        // MFC asks whether to save a modified document when it closes, which would halt the test
        // at a prompt.
        sheet->SetModifiedFlag(FALSE);
    }
    SECTION("nothing is re-linked while undo recording is suspended, or for other notices")
    {
        SuspendUndo();
        WorksheetNotificationCallback(sheet->GetSheet(), WKSN_CELLS_CHANGED, NULL);
        // Recording is on again before the second notice, so that one is ignored for its code
        // alone.
        ResumeUndo();
        WorksheetNotificationCallback(sheet->GetSheet(), WKSN_CREATED, NULL);
        CHECK(CountUndo(first) == 0);
        CHECK(CountUndo(second) == 0);
        CHECK(a->m_dUserLimitMin == 0);
    }
    SECTION("a worksheet of the front end's own kind changes no layer")
    {
        CWksDoc plain;
        WorksheetNotificationCallback(plain.GetSheet(), WKSN_CELLS_CHANGED, NULL);
        CHECK(CountUndo(first) == 0);
    }
}

TEST_CASE("Attaching a worksheet re-links the layer's theme in one Map undo", "[host]")
{
    HostFixture f;
    ChangingTheme theme;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    // The type and the ready state are set before attaching, so the attach itself already
    // refreshes the theme.
    layer->m_wMapType = 1081;
    layer->m_dispatcher.SetReady(TRUE);
    FreeUndoHistory(map);
    QNWksDoc* first = f.NewSheet({ { "ID" } });
    first->AttachToLayer(layer, "C:\\data\\a.csv");
    CHECK(layer->m_pWorksheet == first);
    CHECK(first->GetLinkCount() == 1);
    CHECK(layer->m_dUserLimitMin == 1);
    REQUIRE(CountUndo(map) == 1);
    CHECK(map->m_pUndoStack->nameId == 7328);
    CHECK(ErrorState::IsEnabled());

    // The replaced worksheet's link is recorded in the same step and released.
    QNWksDoc* second = f.NewSheet({ { "ID" } });
    // The attach runs inside an open undo step and joins it, so the count rises from 1 to 2 and
    // not to 3.
    BeginUndo(7365);
    second->AttachToLayer(layer, "C:\\data\\b.csv");
    EndUndo(TRUE);
    CHECK(CountUndo(map) == 2);
    // The first worksheet lost its only link and its document is gone, so first must not be used
    // from here on.
    CHECK(CountDocuments(f.sheetTemplate) == 1);
    CHECK(std::string(layer->m_szDataPath) == "C:\\data\\b.csv");

    SuspendUndo();
    RefreshLinkedLayer(layer);
    ResumeUndo();
    // Still 2, one for each attach: the refresh asked for while recording was suspended did
    // nothing.
    CHECK(layer->m_dUserLimitMin == 2);
}
