// The Graticule command and its dialogs through their controls: what the command loads, the
// checks of OK, Auto range, Apply, Clear, the labels dialog and the settings written back.
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "ThemeFixture.h"
#include "core/settings/defset.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "tests/worksheet/StartedLibrary.h"
#include "thematic/Graticule.h"
#include "thematic/GraticuleDlg.h"
#include <functional>
#include <string>

namespace {

// Only BST_CHECKED counts; an indeterminate button reads as unchecked.
BOOL Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Graticule settings from a scratch settings file; every setting cleared again afterwards.
struct GraticuleSettings {
    explicit GraticuleSettings(const std::string& lines)
    {
        std::string path = WriteScratch("graticule_dialog.set", lines);
        REQUIRE(LoadSettingsFile(path.c_str()));
        // The file is needed only until it has been loaded.
        DeleteFileA(path.c_str());
    }
    ~GraticuleSettings()
    {
        // Goes through the whole settings table rather than just the loaded lines, because the
        // dialog writes settings back as well.
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
};

struct GraticuleDialogFixture : ThemeFixture {
    GraticuleDialogFixture()
    {
        doc->m_mapSettings.pageRef.SetRect(0, 0, 1000, 1000);
        // The world's top is 100 and its bottom 0, since y grows upwards there, unlike on the
        // page.
        doc->m_mapSettings.world.SetRect(0, 100, 100, 0);
        // Starts unmodified, so that a set flag later comes from the command.
        doc->SetModifiedFlag(FALSE);
    }
    // The Graticule command with the dialog acted on, ended by end.
    BOOL Command(std::function<void(HWND)> act, int end = IDOK)
    {
        // The answer is queued first because OnGraticuleCommand opens the dialog itself and
        // returns only after it has closed.
        script.AnswerDialog(IDD_GRATICULE, [act](HWND d) { act(d); }, end);
        const BOOL result = OnGraticuleCommand();
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // FromHandlePermanent gives the dialog object attached to the window, whereas FromHandle could
    // return a temporary CWnd for which this cast would be wrong.
    static CGraticuleDlg* Dialog(HWND d) { return (CGraticuleDlg*)CWnd::FromHandlePermanent(d); }
    GraticuleParams& G() { return doc->m_mapSettings.graticule; }
    // Gives the document a known graticule: longitude 10 to 40 by 10 and latitude 20 to 60 by 20.
    // The tests use these numbers to tell whether a range was kept or replaced; the label fields
    // are left alone.
    void Shown(WORD flags)
    {
        G().flags = flags;
        G().lon.start = 10;
        G().lon.end = 40;
        G().lon.increment = 10;
        G().lat.start = 20;
        G().lat.end = 60;
        G().lat.increment = 20;
    }
    CPromptScript script;
};

} // namespace

TEST_CASE_METHOD(GraticuleDialogFixture, "The command fills hidden axes from the settings", "[graticule][dialog]")
{
    SECTION("a document without graticule: settings, automatic range and gratFlags 12")
    {
        GraticuleSettings settings("gratFlags* = 12\r\nlonGratFreq* = 4\r\nlatGratOffset* = -200\r\n");
        // The expected range is worked out on a copy, so the document still has no graticule when
        // the command runs.
        GraticuleParams automatic = G();
        {
            CPlotDocPin pin(doc);
            doc->ComputeExtent(FALSE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE);
            ComputeAutoGraticule(&automatic);
        }
        std::string start, increment;
        // Each starts as the opposite of the expected state, so an action that does not run is
        // noticed.
        BOOL under = FALSE, lon = TRUE;
        Command([&](HWND d) {
            start = Text(d, IDC_GRAT_LON_START);
            increment = Text(d, IDC_GRAT_LAT_INCREMENT);
            under = Checked(d, IDC_GRAT_UNDER_MAP);
            lon = Checked(d, IDC_GRAT_LON_SHOW);
            // Label values are edited in a dialog of their own, so they are read from the
            // parameters and not from controls.
            CHECK(Dialog(d)->m_params.lon.labelFrequency == 4);
            CHECK(Dialog(d)->m_params.lat.labelOffset == -200);
        }, IDCANCEL);
        char want[64];
        // The text comparison needs the format the dialog uses, up to 14 significant digits.
        snprintf(want, sizeof want, "%.14G", automatic.lon.start);
        CHECK(start == want);
        snprintf(want, sizeof want, "%.14G", automatic.lat.increment);
        CHECK(increment == want);
        CHECK(under);
        CHECK_FALSE(lon);
    }
    SECTION("gratFlags 28 is refused and the flags stay as they were")
    {
        GraticuleSettings settings("gratFlags* = 28\r\n");
        std::string message;
        // Queued ahead of the command, since the message comes from loading the settings and not
        // from a button. 28 is just above the limit of 27.
        ExpectMessage(script, &message);
        BOOL under = TRUE;
        Command([&](HWND d) { under = Checked(d, IDC_GRAT_UNDER_MAP); }, IDCANCEL);
        CHECK(message == "Default setting 'gratFlags' must be >= 0 and <= 27");
        CHECK_FALSE(under);
    }
    SECTION("with latitude lines shown only the longitude labels come from the settings, not its range")
    {
        GraticuleSettings settings("lonGratFreq* = 4\r\nlatGratFreq* = 6\r\n");
        Shown(GRAT_LAT_LINES | GRAT_ABOVE_MAP);
        std::string start;
        // Ends with OK, so the values loaded at opening reach the document, where the checks read
        // them.
        REQUIRE(Command([&](HWND d) { start = Text(d, IDC_GRAT_LON_START); }));
        CHECK(start == "10");
        CHECK(G().lon.labelFrequency == 4);
        // Latitude is shown, so it keeps its own frequency 1 and the setting 6 is not taken;
        // hidden longitude takes 4.
        CHECK(G().lat.labelFrequency == 1);
    }
}

TEST_CASE_METHOD(GraticuleDialogFixture, "OK refuses inverted ranges and small increments", "[graticule][dialog]")
{
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // Each case spoils one field of the range from Shown: start 50 is above end 40, and end 5 is
    // below start 20. An increment that is no number gets the same message as one that is too
    // small.
    const Case cases[] = {
        {IDC_GRAT_LON_START, "50", "Longitude (X): Start must be <= End"},
        {IDC_GRAT_LAT_END, "5", "Latitude (Y): Start must be <= End"},
        {IDC_GRAT_LON_INCREMENT, "0.0005", "Value must be >= 0.001"},
        {IDC_GRAT_LAT_INCREMENT, "x", "Value must be >= 0.001"},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        Shown(GRAT_LON_LINES | GRAT_LAT_LINES | GRAT_ABOVE_MAP);
        std::string message;
        BOOL open = FALSE;
        Command([&](HWND d) {
            SetDlgItemTextA(d, c.field, c.text);
            ExpectMessage(script, &message);
            Notify(d, IDOK, BN_CLICKED);
            // Visibility is tested too, because a dialog that is closing can still have a valid
            // window.
            open = IsWindow(d) && IsWindowVisible(d);
        }, IDCANCEL);
        CHECK(message == c.message);
        CHECK(open);
        // A refused OK must not store anything: the range stays as Shown set it and no undo step
        // appears.
        CHECK(G().lon.start == 10);
        CHECK(G().lat.end == 60);
        CHECK(UndoSteps().empty());
    }
}

TEST_CASE_METHOD(GraticuleDialogFixture, "Editing a number unchecks Auto graticule range", "[graticule][dialog]")
{
    Shown(GRAT_LON_LINES | GRAT_ABOVE_MAP | GRAT_AUTO_RANGE);
    BOOL atOpen = FALSE, afterEdit = TRUE, afterDefaults = TRUE;
    std::string start;
    Command([&](HWND d) {
        atOpen = Checked(d, IDC_GRAT_AUTO);
        // Setting the text makes the edit control send EN_CHANGE, as typing does, and that
        // unchecks the box.
        SetDlgItemTextA(d, IDC_GRAT_LAT_END, "70");
        afterEdit = Checked(d, IDC_GRAT_AUTO);
        // Checked again by hand, so that the next reading shows what the defaults button does by
        // itself.
        CheckDlgButton(d, IDC_GRAT_AUTO, BST_CHECKED);
        Notify(d, IDC_GRAT_DEFAULTS, BN_CLICKED);
        afterDefaults = Checked(d, IDC_GRAT_AUTO);
        start = Text(d, IDC_GRAT_LON_START);
    }, IDCANCEL);
    CHECK(atOpen);
    CHECK_FALSE(afterEdit);
    CHECK_FALSE(afterDefaults);
    CHECK(start != "10");
}

TEST_CASE_METHOD(GraticuleDialogFixture, "Apply stores in one undo step, sets the graticule layer and the settings", "[graticule][dialog]")
{
    GraticuleSettings settings("gratFlags* = 0\r\nlatGratFreq* = 5\r\n");
    Shown(GRAT_LON_LINES | GRAT_ABOVE_MAP);
    PlotLayer* other = doc->m_layers.AddNewLayer(doc, "Other");
    // The graticule starts on another layer than the current one, so Apply has to move it to the
    // current layer.
    doc->m_layers.m_pGraticule = other;
    doc->m_layers.m_pCurrent = layer;
    // Cancel ends the dialog, so the command returns FALSE, but what Apply stored before that
    // stays.
    CHECK_FALSE(Command([&](HWND d) {
        SetDlgItemTextA(d, IDC_GRAT_LON_START, "0");
        CheckDlgButton(d, IDC_GRAT_LAT_SHOW, BST_CHECKED);
        CheckDlgButton(d, IDC_GRAT_UNDER_MAP, BST_CHECKED);
        Notify(d, IDC_GRAT_APPLY, BN_CLICKED);
    }, IDCANCEL));
    CHECK(script.GetErrors().empty());
    CHECK(G().lon.start == 0);
    CHECK(G().flags == (GRAT_LON_LINES | GRAT_LAT_LINES | GRAT_BELOW_MAP));
    CHECK(doc->m_layers.m_pGraticule == layer);
    CHECK(doc->IsModified());
    CHECK(UndoSteps() == std::vector<DWORD>{7338});
    WORD flags = 0;
    CHECK(GetWordSetting(DS_gratFlags, 0, &flags, RANGE_GE_LE, 0, 27));
    CHECK(flags == (GRAT_LON_LINES | GRAT_LAT_LINES | GRAT_BELOW_MAP));
    int frequency = 0;
    // Latitude was hidden at opening and so took 5 from the settings; writing them back on Apply
    // must keep that number.
    CHECK(GetIntSetting(DS_latGratFreq, 0, &frequency, RANGE_GE_LE, 1, 20));
    CHECK(frequency == 5);
    SECTION("a change of the range alone marks the document on Apply")
    {
        // Carries on from the state the first Apply left. The flags are then already equal and
        // only the end changes, from 40 to 90; the modified flag is cleared because that Apply had
        // set it.
        doc->SetModifiedFlag(FALSE);
        Command([&](HWND d) {
            SetDlgItemTextA(d, IDC_GRAT_LON_END, "90");
            Notify(d, IDC_GRAT_APPLY, BN_CLICKED);
        }, IDCANCEL);
        CHECK(G().lon.end == 90);
        CHECK(doc->IsModified());
    }
}

TEST_CASE_METHOD(GraticuleDialogFixture, "Clear records a deletion only when lines were shown", "[graticule][dialog]")
{
    GraticuleSettings settings("gratFlags* = 3\r\n");
    SECTION("lines shown")
    {
        Shown(GRAT_LON_LINES | GRAT_LAT_LINES | GRAT_ABOVE_MAP);
        // The typed 0 is dropped, as Clear stores no edits: the start stays 10. Clear removes the
        // line flags but keeps the placement above the map.
        CHECK(Command([&](HWND d) { SetDlgItemTextA(d, IDC_GRAT_LON_START, "0"); }, IDC_GRAT_CLEAR));
        CHECK(G().flags == GRAT_ABOVE_MAP);
        CHECK(G().lon.start == 10);
        CHECK(UndoSteps() == std::vector<DWORD>{7306});
        // 99 lies outside 0 to 27, so it cannot be mistaken for a stored value.
        WORD flags = 99;
        CHECK(GetWordSetting(DS_gratFlags, 99, &flags, RANGE_GE_LE, 0, 27));
        CHECK(flags == GRAT_ABOVE_MAP);
    }
    SECTION("nothing shown")
    {
        CHECK(Command([&](HWND) {}, IDC_GRAT_CLEAR));
        // With no lines there is nothing to delete and so no undo step, yet the document is still
        // marked as modified.
        CHECK(UndoSteps().empty());
        CHECK(doc->IsModified());
    }
}

TEST_CASE_METHOD(GraticuleDialogFixture, "The labels dialog edits ends, frequency and offset", "[graticule][dialog]")
{
    // Held for its destructor, which clears the settings that the dialogs write.
    GraticuleSettings settings("");
    Shown(GRAT_LON_LINES | GRAT_LAT_LINES | GRAT_ABOVE_MAP);
    // Offsets are typed in page units, so the unit must be fixed: -0.25 inch is stored as -250
    // thousandths.
    doc->SetPageUnits(PAGE_UNITS_INCHES);
    SECTION("values stored through both dialogs")
    {
        REQUIRE(Command([&](HWND d) {
            // The answer for the inner dialog must be queued before the Labels button is notified,
            // because that notification opens it and returns only once it has closed.
            script.AnswerDialog(IDD_GRATICULE_LABELS, [](HWND l) {
                CheckDlgButton(l, IDC_GRATL_LON_END, BST_CHECKED);
                CheckDlgButton(l, IDC_GRATL_LAT_START, BST_CHECKED);
                SetDlgItemTextA(l, IDC_GRATL_LON_FREQUENCY, "3");
                SetDlgItemTextA(l, IDC_GRATL_LAT_OFFSET, "-0.25");
            });
            Notify(d, IDC_GRAT_LABELS, BN_CLICKED);
        }));
        CHECK(script.GetErrors().empty());
        CHECK(G().lon.labelFlags == 0x02);
        CHECK(G().lat.labelFlags == 0x01);
        CHECK(G().lon.labelFrequency == 3);
        CHECK(G().lat.labelOffset == -250);
        // Not edited, so it keeps the value it had; only the latitude offset changes.
        CHECK(G().lon.labelOffset == 50);
    }
    SECTION("a frequency outside 1..20 keeps the labels dialog open")
    {
        std::string message;
        BOOL open = FALSE;
        Command([&](HWND d) {
            script.AnswerDialog(IDD_GRATICULE_LABELS, [&](HWND l) {
                SetDlgItemTextA(l, IDC_GRATL_LAT_FREQUENCY, "25");
                ExpectMessage(script, &message);
                // OK is refused for 25, so the inner dialog needs its own Cancel to close before
                // the outer one can end.
                Notify(l, IDOK, BN_CLICKED);
                open = IsWindow(l) && IsWindowVisible(l);
            }, IDCANCEL);
            Notify(d, IDC_GRAT_LABELS, BN_CLICKED);
        }, IDCANCEL);
        CHECK_FALSE(message.empty());
        CHECK(open);
        CHECK(G().lat.labelFrequency == 1);
    }
}
