// Start-up and shut-down of the worksheet library: engine loading and version checks with
// their messages, sheet limits, clipboard formats; the default notification handling.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksDialogs.h"
#include "worksheet/WksLibraryModules.h"
#include "worksheet/WksProgressGauge.h"

#include "afxprompt.h"

#include <cstring>

namespace {

// Fake engines: each accepts the versions in its mask and records the record it was started with.
uint32_t g_acceptMask;
// Returned by FakeInitialize after the real engine has accepted the start, so 0 stands for an
// engine that refuses although its function table is already filled.
int g_initializeResult;
// Copy of the record as the library passed it. The engine-start test zeroes it before each case,
// so values left by an earlier start cannot satisfy its checks.
WksEngineRecord g_started;

// The bound of 32 comes first because shifting a 32-bit mask by 32 or more is undefined. With a
// mask of 1u << 7, version 7 gives 1 and version 8 gives 0.
int FakeGetInfo(const WksInfo* info) { return info->version < 32 && (g_acceptMask >> info->version) & 1; }
// Delegates to the real wksInitialize, so a started case gets a working function table and the
// library can go on with its start-up. A refusal by the real engine is passed on as 0; otherwise
// the case decides the result.
int FakeInitialize(const WksEngineRecord* record, WksFunctionTable* table)
{
    g_started = *record;
    // The real engine gets its own copy, so nothing it does to it can reach the caller's record or
    // g_started. The version is passed on as received, which is 5 in the last case.
    WksEngineRecord seven = *record;
    if (!wksInitialize(&seven, table))
        return 0;
    return g_initializeResult;
}
// Export lookup in the manner of GetProcAddress: the two names return the fakes and any other name
// returns null.
FARPROC FakeEngine(const char* name)
{
    if (strcmp(name, "wksGetInfo") == 0)
        return (FARPROC)FakeGetInfo;
    if (strcmp(name, "wksInitialize") == 0)
        return (FARPROC)FakeInitialize;
    return nullptr;
}
// Stands for a library that is found and loaded but exports nothing. As an engine it counts as an
// incompatible version (19013), not as a load failure.
FARPROC NoExports(const char*) { return nullptr; }

// One start-up attempt. Bit n of accept means that the fake engine takes version n; text needs to
// match only the beginning of the message shown.
struct FakeEngineCase {
    const char* name;
    uint16_t hostVersion;
    uint32_t accept;
    int initializeResult;
    WORD message;   // 0: started
    const char* text;
};

// Refuses leave to ask, which makes the notification handler choose an answer by itself instead of
// opening a message box.
class NoQuestions : public CWksQuestionGate {
public:
    BOOL MayAskQuestions() override { return FALSE; }
};

uint64_t g_available;
// A plain function, because SetAvailableMemorySource takes a function pointer; the tests change
// the amount through g_available.
uint64_t FixedMemory() { return g_available; }

} // namespace

TEST_CASE("Engine start-up: not found, not loadable, versions, refused start; each reported once", "[startup]")
{
    RegisterInProcessLibrary("fake_engine.dll", FakeEngine);
    RegisterInProcessLibrary("bare_engine.dll", NoExports);
    // The file exists but is no loadable image, which separates "Unable to load" (19015) from
    // "Unable to find" (19010).
    std::string garbage = ProgramFolder() + "garbage_engine.dll";
    WriteFileBytes(garbage, "not a library");

    const FakeEngineCase cases[] = {
        { "nosuch_engine.dll", 7, 0, 0, 19010, "Unable to find nosuch_engine.dll" },
        { "garbage_engine.dll", 7, 0, 0, 19015, "Unable to load garbage_engine.dll\n" },
        { "bare_engine.dll", 7, 0, 0, 19013, "Incompatible version of bare_engine.dll" },
        // Refuses the host's version 8 but accepts 7: still incompatible.
        { "fake_engine.dll", 8, 1u << 7, 5, 19013, "Incompatible version of fake_engine.dll" },
        { "fake_engine.dll", 7, 1u << 6, 5, 19013, "Incompatible version of fake_engine.dll" },
        { "fake_engine.dll", 7, 1u << 7, 0, 19012, "Unable to initialize fake_engine.dll" },
        // A host above 7 that the engine accepts still starts it with 7.
        { "fake_engine.dll", 9, (1u << 9) | (1u << 7), 5, 0, "" },
        { "fake_engine.dll", 5, (1u << 5) | (1u << 7), 5, 0, "" },
    };
    for (const auto& c : cases) {
        INFO(c.name << " host " << c.hostVersion);
        // The second argument leaves the start to the test, because the engine name and the host
        // version have to be in info before InitWorksheetLibrary reads them.
        StartedLibrary lib({}, false);
        strcpy(lib.info.engineLibrary, c.name);
        lib.info.version = c.hostVersion;
        g_acceptMask = c.accept;
        g_initializeResult = c.initializeResult;
        memset(&g_started, 0, sizeof g_started);
        lib.result = InitWorksheetLibrary(&lib.info);
        if (c.message == 0) {
            CHECK(lib.result == c.initializeResult);
            CHECK(MessageLog::Get().shown.empty());
            // The engine is started with the lower of the host's version and 7: host 9 gives 7,
            // host 5 stays 5.
            CHECK(g_started.version == (c.hostVersion < 7 ? c.hostVersion : 7));
            CHECK(g_started.flags == 0x7C00);
            CHECK(std::string(g_started.title) == "Orrelin");
            CHECK(IsWorksheetLibraryStarted());
        } else {
            CHECK(lib.result == 0);
            CHECK_FALSE(IsWorksheetLibraryStarted());
            // Holds for the refused start too, where the real engine has filled the table before
            // FakeInitialize returned 0: a failed start must not leave the engine pointer set.
            CHECK(WksLibrary().engine == nullptr);
            // REQUIRE stops here if the log is empty, so that shown[0] is not read out of range.
            REQUIRE(MessageLog::Get().shown.size() == 1);
            CHECK(MessageLog::Get().shown[0].id == c.message);
            // Only the first strlen(c.text) characters are compared, so a message may go on after
            // the expected part, as the load failure's may after its line break.
            CHECK(MessageLog::Get().shown[0].text.compare(0, strlen(c.text), c.text) == 0);
        }
    }
    DeleteFileA(garbage.c_str());
    UnregisterInProcessLibrary("fake_engine.dll");
    UnregisterInProcessLibrary("bare_engine.dll");
}

TEST_CASE("A started library knows its limits, hidden sheet, resolution and clipboard formats", "[startup]")
{
    StartedLibrary lib({ "Pasted=pst;;pstout.dll:Orrelin Paste Test" });
    REQUIRE(lib.result != 0);
    const WksLibraryState& s = WksLibrary();
    REQUIRE(s.engine != nullptr);
    CHECK(IsWindow(s.hiddenSheet));
    CHECK(s.lastRow == WKS_LAST_ROW);
    CHECK(s.lastColumn == WKS_LAST_COLUMN);
    CHECK(s.engine->selectedRanges(s.hiddenSheet) == 0);
    CHECK(s.pixelsX >= 1);
    CHECK(s.pixelsY >= 1);
    CHECK(std::string(s.title) == "Orrelin");
    CHECK(s.notifyProc == DefaultSheetNotification);
    CHECK(WksDefaults().statisticsFlags == 0x20174);
    CHECK(WksDefaults().colors[0] == RGB(0, 0, 0));
    CHECK(WksDefaults().colors[45] == RGB(153, 51, 0));
    // Palette entries are not unique: 8 and 16 hold the same colour, so a colour alone does not
    // determine its index.
    CHECK(WksDefaults().colors[8] == WksDefaults().colors[16]);

    // The export entry's library is not beside the program: the entry is refused, not registered.
    REQUIRE(MessageLog::Get().shown.size() == 1);
    CHECK(MessageLog::Get().shown[0].id == 12903);
    // Only the low four bits of the style are compared; other style flags do not affect the check.
    CHECK((MessageLog::Get().shown[0].style & 0x000F) == 3);

    std::vector<std::pair<UINT, int>> formats;
    for (const auto& c : WksClipboardFormats())
        formats.push_back({ c.clipboardFormat, c.format });
    // Both order and number count in this comparison, so it also shows that the refused entry left
    // no clipboard format behind.
    CHECK(formats == std::vector<std::pair<UINT, int>>{ { CF_SYLK, WKS_FORMAT_SYLK }, { CF_TEXT, WKS_FORMAT_TEXT } });
    // Windows returns the same number for the same registered name, so registering it again here
    // yields the value to compare with.
    CHECK(WksPrivateClipboardFormat() == RegisterClipboardFormatA("ZVWKS_Internal"));

    // A second start-up is an internal error and keeps the first result.
    MessageLog::Get().Clear();
    CHECK(InitWorksheetLibrary(&lib.info) == lib.result);
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19000 });

    // The handle is copied out first, so the check after the shut-down does not depend on what is
    // left in the library's state.
    HWND hidden = s.hiddenSheet;
    ExitWorksheetLibrary(lib.result);
    CHECK_FALSE(IsWindow(hidden));
    CHECK(WksClipboardFormats().empty());
    CHECK_FALSE(IsWorksheetLibraryStarted());
}

TEST_CASE("Clipboard formats named by a filter format are registered by their name", "[startup]")
{
    RegisterInProcessLibrary("pstout.dll", NoExports);
    // Unlike in the test above, pstout.dll is registered by now, so the entry is accepted. The
    // text after the colon becomes the clipboard format's name.
    StartedLibrary lib({ "Pasted=\"pst;;pstout.dll:Orrelin Paste Test\"" });
    REQUIRE(lib.result != 0);
    bool found = false;
    // The format is looked up by name, because the number it gets on registration is not fixed by
    // the test.
    for (const auto& c : WksClipboardFormats()) {
        WksFormatInfo info;
        REQUIRE(WksLibrary().engine->formatInfo(c.format, &info));
        if (std::string(info.name) == "Pasted") {
            found = true;
            CHECK(c.clipboardFormat == RegisterClipboardFormatA("Orrelin Paste Test"));
        }
    }
    CHECK(found);
    CHECK(MessageLog::Get().shown.empty());
    UnregisterInProcessLibrary("pstout.dll");
}

TEST_CASE("Default notifications: undoable commands, the codes' answers, the owner", "[notify]")
{
    StartedLibrary lib;
    REQUIRE(lib.result != 0);
    const WksFunctionTable& e = *WksLibrary().engine;
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, "", WKS_GRID_STYLE_BITS, 0, 0, 200, 100, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    REQUIRE(sheet);
    // Each command is a pair of codes around a change to the sheet: the first opens the undoable
    // step, and the second closes it under the label.
    const struct {
        int begin, end;
        const char* label;
    } commands[] = { { 115, 120, "Column Width" }, { 116, 121, "Row Height" }, { 117, 122, "Entry" } };
    double v = 0;
    for (const auto& c : commands) {
        CHECK(DefaultSheetNotification(sheet, c.begin, nullptr) == 0);
        // A new value for each command, so that every step really changes the cell and has
        // something to undo.
        v += 1;
        REQUIRE(e.setContent(sheet, 0, 0, &v, WKS_NUMBER));
        int result = 1;
        CHECK(DefaultSheetNotification(sheet, c.end, &result) == 0);
        char label[64] = "";
        CHECK(e.undoLabel(sheet, label, sizeof label));
        CHECK(std::string(label) == c.label);
    }
    const struct {
        int code, answer;
    } plain[] = { { 129, 1 }, { 130, 0 }, { 134, 0 }, { 10001, 0 }, { 20001, 0 }, { 0, 0 } };
    for (const auto& p : plain)
        CHECK(DefaultSheetNotification(sheet, p.code, nullptr) == p.answer);
    // The same code sent through the library's own route must give the handler's answer.
    CHECK(SendSheetNotification(sheet, 129, nullptr) == 1);

    // 131: the top-level window of a sheet's parent becomes the owner when none is known.
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, NULL, NULL, GetModuleHandleA(NULL), NULL);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, frame, NULL, GetModuleHandleA(NULL), NULL);
    // Code 131 is tested with no owner known. The parentless sheet leaves it NULL; the child then
    // leads to its popup parent, the frame.
    WksLibrary().owner = NULL;
    CHECK(DefaultSheetNotification(sheet, 131, nullptr) == 0);
    CHECK(WksLibrary().owner == NULL);
    CHECK(DefaultSheetNotification(child, 131, nullptr) == 0);
    CHECK(WksLibrary().owner == frame);

    // 126 and 10000 show the gauge over the owner.
    ZVPROGRESS progress = {};
    progress.kind = ZVPROGRESS_BEGIN;
    progress.title = "Loading File";
    CHECK(DefaultSheetNotification(sheet, 126, &progress) == 0);
    // The handler writes the owner back into the caller's record.
    CHECK(progress.owner == frame);
    CHECK(IsWindow(ProgressGaugeWindow()));
    progress.kind = ZVPROGRESS_ADVANCE;
    progress.fraction = 0.5;
    CHECK(DefaultSheetNotification(sheet, 10000, &progress) == 0);
    // Closing the gauge does not end the operation. It is remembered as a cancel, and the next
    // advance answers 1 instead of 0; the window goes only with ZVPROGRESS_END.
    SendMessageA(ProgressGaugeWindow(), WM_CLOSE, 0, 0);
    CHECK(DefaultSheetNotification(sheet, 10000, &progress) == 1);
    progress.kind = ZVPROGRESS_END;
    DefaultSheetNotification(sheet, 126, &progress);
    CHECK(ProgressGaugeWindow() == NULL);
    DestroyWindow(frame);
    DestroyWindow(sheet);
}

TEST_CASE("Undo memory check and the format-loss question", "[notify]")
{
    StartedLibrary lib;
    REQUIRE(lib.result != 0);
    SetAvailableMemorySource(FixedMemory);
    // A quarter of 4000 is 1000, the limit around which the sizes below are chosen.
    g_available = 4000;
    {
        // Below a quarter keeps undo without asking; exactly a quarter asks.
        WksUndoSizeRecord r = {};
        r.estimate = 999;
        CHECK(DefaultSheetNotification(NULL, 125, &r) == 0);
        CHECK(r.answer == 1);
        CHECK(r.size == 999);
        r = {};
        // The range gives 1099 - 100 = 999, which becomes the size in place of the smaller
        // estimate 10 and still lies below 1000.
        r.estimate = 10;
        r.start = 100;
        r.end = 1099;
        DefaultSheetNotification(NULL, 125, &r);
        CHECK(r.answer == 1);
        CHECK(r.size == 999);
    }
    {
        // Answers are used in the order given: Yes leads to answer 2, go on without undo, and No
        // to answer 3.
        CPromptScript script;
        script.AnswerMessageBox(IDYES);
        script.AnswerMessageBox(IDNO);
        WksUndoSizeRecord r = {};
        r.estimate = 1000;
        DefaultSheetNotification(NULL, 125, &r);
        CHECK(r.answer == 2);
        r.start = 0;
        r.end = 5000;
        r.estimate = 0;
        DefaultSheetNotification(NULL, 125, &r);
        CHECK(r.answer == 3);
        REQUIRE(script.GetShown().size() == 2);
        CHECK(std::string(script.GetShown()[0].strText) == "The selection is too large.  Continue without undo?");
        CHECK(script.GetShown()[0].nType == (MB_YESNO | MB_ICONEXCLAMATION));
        CHECK(script.GetShown()[0].nIDHelp == 19262);
        CHECK(std::string(script.GetShown()[0].strCaption) == "Orrelin");
        CHECK(script.GetErrors().empty());
    }
    {
        CPromptScript script;
        script.AnswerMessageBox(IDOK);
        script.AnswerMessageBox(IDCANCEL);
        // The data pointer is the file type's name, which is put into the question. OK answers 1
        // and Cancel 2.
        CHECK(DefaultSheetNotification(NULL, 128, (void*)"Text") == 1);
        CHECK(DefaultSheetNotification(NULL, 128, (void*)"Text") == 2);
        REQUIRE(script.GetShown().size() == 2);
        CHECK(std::string(script.GetShown()[0].strText) ==
              "Formatting may be lost by using the Text file type.\r\n\r\nProceed?");
        // The second button is the default, so pressing Enter at once cancels rather than losing
        // the formatting.
        CHECK(script.GetShown()[0].nType == (MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
        CHECK(script.GetShown()[0].nIDHelp == 19264);
    }
    // Drops the fixed source, so later tests do not see the 4000 set here.
    SetAvailableMemorySource(nullptr);
}

TEST_CASE("Without leave to ask, the undo check goes on without undo and formats may be lost", "[notify]")
{
    // Declared before the library so that it is destroyed after it: info keeps a pointer to the
    // gate.
    NoQuestions gate;
    StartedLibrary lib({}, false);
    lib.info.questionGate = &gate;
    lib.result = InitWorksheetLibrary(&lib.info);
    REQUIRE(lib.result != 0);
    SetAvailableMemorySource(FixedMemory);
    g_available = 4000;
    WksUndoSizeRecord r = {};
    r.estimate = 1000;
    DefaultSheetNotification(NULL, 125, &r);
    // The same answer as a Yes to the undo question; likewise the 1 below equals an OK to the
    // format-loss question.
    CHECK(r.answer == 2);
    CHECK(DefaultSheetNotification(NULL, 128, (void*)"Text") == 1);
    SetAvailableMemorySource(nullptr);
}
