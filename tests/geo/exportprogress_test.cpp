// The export filter's progress callback: gauge or status text, the text at most once per 100
// ticks, the user's stop passed back, and a second gauge refused.
#include <catch2/catch.hpp>
#include "ImportFixture.h"
#include "geo/ExportProgress.h"
#include "geo/ImportProgressLink.h"

namespace {

// Feeds hand-made progress records to OnExportProgress and compares what it shows with an expected
// list of events. ExportFixture replaces the gauge factory, the text and stop callbacks and the
// clock by hooks that share one Shell through s_shell. A test sets the record and the shell's
// answers, sends a phase with Call, then reads the events and abort flags.
struct Shell {
    std::vector<std::string> events;
    BOOL gaugeGoesOn = TRUE;
    BOOL userStops = FALSE;
    DWORD now = 0;
};
Shell* s_shell = NULL;

class RecordingGauge : public ImportGauge
{
public:
    explicit RecordingGauge(const char* caption) { s_shell->events.push_back(std::string("open ") + caption); }
    ~RecordingGauge() override { s_shell->events.push_back("close"); }
    // FALSE is the user's stop, which must reach the export as an abort. The percentage is
    // truncated: 0.5 logs as 50.
    BOOL SetFraction(double f) override
    {
        s_shell->events.push_back("fraction " + std::to_string((int)(f * 100)));
        return s_shell->gaugeGoesOn;
    }
    void SetCaption(const char*) override {}
};

const ExportProgressShell kShell = {
    [](const char* text) { s_shell->events.push_back(std::string("text ") + text); },
    [] { return s_shell->userStops; }};

struct ExportFixture : ListFixture {
    ExportFixture()
    {
        s_shell = &shell;
        SetImportGaugeFactory([](const char* caption) -> ImportGauge* { return new RecordingGauge(caption); });
        SetExportProgressShell(&kShell);
        SetExportProgressClock([] { return s_shell->now; });
        strcpy(state.path, "C:\\maps\\out.shp");
        record.stage = "Writing shapes";
    }
    ~ExportFixture()
    {
        // A test without an end phase leaves its gauge open. The gauge's destructor logs through
        // s_shell, so it must go while the shell member still lives; deleting NULL does nothing.
        delete state.gauge;
        SetImportGaugeFactory(NULL);
        SetExportProgressShell(NULL);
        SetExportProgressClock(NULL);
    }
    void Call(int phase, int32_t bytes = 0, uint16_t flags = EXPORT_CALL_PROGRESS)
    {
        record.phase = (int16_t)phase;
        ExportProgressArgs args = {&record, &state, bytes};
        // Even a stop returns 1: it travels in record.abort and the document's flag, not in the
        // result.
        CHECK(OnExportProgress(0, flags, &args) == 1);
    }
    Shell shell;
    ExportProgressRecord record = {};
    ExportProgressState state = {};
};

} // namespace

TEST_CASE("An export shows its stage in a gauge and passes the user's stop back", "[geo][export]")
{
    ExportFixture f;
    f.Call(EXPORT_PHASE_START);
    CHECK(f.state.gauge != NULL);
    f.record.fraction = 0.5;
    f.Call(EXPORT_PHASE_PROGRESS);
    CHECK(f.record.abort == 0);
    CHECK(f.doc->m_bExportAbort == 0);
    f.shell.gaugeGoesOn = FALSE;
    f.Call(EXPORT_PHASE_PROGRESS);
    CHECK(f.record.abort == 1);
    CHECK(f.doc->m_bExportAbort == 1);
    f.Call(EXPORT_PHASE_END);
    CHECK(f.state.gauge == NULL);
    // The refused step is logged too, as the gauge is updated before its answer is known, hence 50
    // twice.
    const std::vector<std::string> expected = {"open Exporting out.shp.  Writing shapes", "fraction 50", "fraction 50",
                                               "close"};
    CHECK(f.shell.events == expected);
}

TEST_CASE("As status text the export's progress shows at most once per 100 ticks", "[geo][export]")
{
    ExportFixture f;
    f.record.flags = EXPORT_REPORT_AS_TEXT;
    f.Call(EXPORT_PHASE_BEGIN);
    CHECK(f.state.gauge == NULL);
    // The text at 1000 starts the wait: 1100 - 1000 = 100 is still too soon, 1101 - 1000 = 101 is
    // enough. With 0 bytes the text asks to wait instead of giving a count.
    struct Step {
        DWORD now;
        int32_t bytes;
        const char* shown;   // NULL: nothing
    } steps[] = {
        {1000, 5, "text Exporting out.shp.  Writing shapes, bytes output = 5"},
        {1050, 9, NULL},
        {1100, 9, NULL},
        {1101, 0, "text Exporting out.shp.  Writing shapes, please wait..."},
    };
    for (const Step& s : steps) {
        INFO(s.now);
        f.shell.events.clear();
        f.shell.now = s.now;
        f.Call(EXPORT_PHASE_PROGRESS, s.bytes);
        CHECK(f.shell.events == (s.shown ? std::vector<std::string>{s.shown} : std::vector<std::string>{}));
    }
    CHECK(f.record.abort == 0);
    f.shell.userStops = TRUE;
    f.shell.now = 1300;
    f.Call(EXPORT_PHASE_PROGRESS);
    CHECK(f.record.abort == 1);
    CHECK(f.doc->m_bExportAbort == 1);
    f.shell.events.clear();
    f.Call(EXPORT_PHASE_END);
    CHECK(f.shell.events == std::vector<std::string>{"text "});
}

TEST_CASE("A second gauge is an internal error; other calls and phases are ignored", "[geo][export]")
{
    ExportFixture f;
    f.Call(EXPORT_PHASE_START);
    {
        ShownReports reports;
        reports.Answer(IDOK);
        // START has already opened a gauge and no end phase has closed it, so BEGIN would need a
        // second.
        f.Call(EXPORT_PHASE_BEGIN);
        REQUIRE(reports.texts.size() == 1);
        CHECK(reports.texts[0].rfind("Internal Error", 0) == 0);
    }
    f.shell.events.clear();
    // 0x1 instead of EXPORT_CALL_PROGRESS, then two phases the callback does not handle: each
    // still returns 1, as Call checks, but logs nothing.
    f.Call(EXPORT_PHASE_PROGRESS, 0, 0x1);
    f.Call(7);
    f.Call(0);
    CHECK(f.shell.events.empty());
    CHECK(OnExportConfirm(0, 0) == 1);
    CHECK(OnExportProgress(0, EXPORT_CALL_PROGRESS, NULL) == 1);
}
