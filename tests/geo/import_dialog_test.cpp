// The Import Boundary File dialog: the open dialog's child template 525 with its two options.
#include "CommandFixture.h"
#include "geo/ImportContext.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/TEXTOBJ.h"
#include "libs/filters/shp/ShapeFiles.h"
#include <catch2/catch.hpp>
#include <dlgs.h>
#include <cstdlib>
#include <functional>

namespace {

// Carries the wanted id in and the match out through the single LPARAM that EnumChildWindows
// passes on. found has to start as NULL, because MatchControl writes it only on a match.
struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM p)
{
    ControlSearch* s = (ControlSearch*)p;
    // Returning TRUE keeps the enumeration going and FALSE ends it, so the first child with the id
    // is the one kept.
    if (GetDlgCtrlID(child) != s->id)
        return TRUE;
    s->found = child;
    return FALSE;
}

// A control of the open dialog or of its child template.
HWND FindControl(HWND dialog, int id)
{
    ControlSearch search = {id, NULL};
    // EnumChildWindows also visits children of children, which GetDlgItem does not, so the options
    // inside the nested child template are reached as well. With no match the result stays NULL.
    EnumChildWindows(dialog, MatchControl, (LPARAM)&search);
    return search.found;
}

bool Checked(HWND dialog, int id)
{
    // For an id that is not found the message goes to a NULL window and returns 0, so a missing
    // check box reads as unchecked. A false result alone does not show that the control exists.
    return SendMessageA(FindControl(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EnterFileName(HWND dialog, const std::string& name)
{
    // The name field is either the combo box cmb13 or the plain edit edt1. SetDlgItemTextA returns
    // zero when the dialog has no such control, and only then is the other id tried.
    if (!SetDlgItemTextA(dialog, cmb13, name.c_str()))
        SetDlgItemTextA(dialog, edt1, name.c_str());
}

int StoredInt(int index)
{
    // Starts at -1 so that a read which leaves it untouched cannot pass for the 0 or 1 the tests
    // compare with.
    int value = -1;
    GetIntSetting(index, -1, &value, RANGE_ANY, 0, 0);
    return value;
}

} // namespace

TEST_CASE("The import dialog shows Append image and Specify import options and stores them on OK",
          "[geo][import][dialog]")
{
    // Catch2 runs the body from the top for each section, so both start with a new fixture and
    // with append 0 and options 1.
    CommandFixture f;
    StoreSettingLine("fiAppend* = 0", FALSE);
    StoreSettingLine("fiOptions* = 1", FALSE);
    SECTION("a map file as the last name: Append image off and disabled")
    {
        StoreSettingLine(("fiFile* = " + f.folder + "geo_last.zvm").c_str(), FALSE);
        // Stored as on, so the unchecked box found below must come from the map file's name and
        // not from the setting.
        StoreSettingLine("fiAppend* = 1", FALSE);
        // Each flag starts as the opposite of what is checked below, so the test fails if the
        // dialog never opens and the lambda never runs.
        bool appendEnabled = true, append = true, options = false;
        CPromptScript script;
        // The lambda only reads the controls. The dialog is then closed with IDCANCEL, which is
        // why the import must return IMPORT_NOTHING and leave the map empty.
        script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND dialog) {
            appendEnabled = IsWindowEnabled(FindControl(dialog, IDC_IMPORT_APPEND)) != FALSE;
            append = Checked(dialog, IDC_IMPORT_APPEND);
            options = Checked(dialog, IDC_IMPORT_OPTIONS);
        }, IDCANCEL);
        CHECK(ImportBoundaryFile() == IMPORT_NOTHING);
        CHECK(script.GetErrors().empty());
        CHECK_FALSE(appendEnabled);
        CHECK_FALSE(append);
        CHECK(options);
        CHECK(f.Objects().empty());
    }
    SECTION("a click toggles an option; OK stores both and imports the file")
    {
        // The area record holds one part of five points: 0 0, 0 10, 10 10, 10 0 and again 0 0,
        // which closes the ring.
        const std::string path = f.Write("geo_dialog.zts", "projection 0\nextents 0 10 10 0\n"
                                                           "area A - 1 5 0 0 0 10 10 10 10 0 0 0\n");
        StoreSettingLine(("fiFile* = " + path).c_str(), FALSE);
        bool before = true, after = false;
        CPromptScript script;
        script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND dialog) {
            before = Checked(dialog, IDC_IMPORT_APPEND);
            // BM_CLICK acts as a real click, so the box toggles and its parent is notified, which
            // BM_SETCHECK would not do. Options goes from 1 to 0 and append from 0 to 1.
            SendMessageA(FindControl(dialog, IDC_IMPORT_OPTIONS), BM_CLICK, 0, 0);
            SendMessageA(FindControl(dialog, IDC_IMPORT_APPEND), BM_CLICK, 0, 0);
            after = Checked(dialog, IDC_IMPORT_APPEND);
            EnterFileName(dialog, path);
        });
        CHECK(ImportBoundaryFile() == IMPORT_DONE);
        CHECK(script.GetErrors().empty());
        CHECK_FALSE(before);
        CHECK(after);
        // Both expected values are the reverse of the ones stored at the start, so neither check
        // can pass on a setting that OK left alone.
        CHECK(StoredInt(DS_fiAppend) == 1);
        CHECK(StoredInt(DS_fiOptions) == 0);
        CHECK(CountType(f.Objects(), DO_AREA) == 1);
    }
}

TEST_CASE("Layer records that add layers leave the last layer current", "[geo][import][list]")
{
    CommandFixture f;
    const std::string path = f.Write("geo_layers.zts", "projection 0\nextents 0 10 10 0\nlayer Roads\n"
                                                       "area A - 1 5 0 0 0 10 10 10 10 0 0 0\nlayer Rivers\n");
    // Taken before the import, to show at the end that the current layer really moved.
    PlotLayer* first = f.doc->m_layers.m_pCurrent;
    CHECK(ImportFilesIntoLayer(f.layer, CommandFixture::OneName(path).c_str()) == 1);
    // The map's one layer plus Roads and Rivers makes three. Rivers holds no objects and still has
    // to become the current layer.
    CHECK(f.doc->m_layers.CountLayers() == 3);
    CHECK(f.doc->m_layers.m_pCurrent == f.doc->m_layers.GetLastLayer());
    CHECK(f.doc->m_layers.m_pCurrent != first);
}

namespace {

// Runs on the Shapefile filter's options dialog once it is up.
std::function<void(HWND)> g_onShapeOptions;

// A timer procedure on no window is called by whichever message loop is running, including that of
// a modal dialog. That lets the test act while ImportBoundaryFile is still waiting. As a plain
// function it cannot capture, so the work goes through g_onShapeOptions.
void CALLBACK DriveShapeOptions(HWND, UINT, UINT_PTR timer, DWORD)
{
    // #32770 is the window class of Windows dialogs. Until one with this title exists the function
    // just returns, and the next tick looks again.
    HWND dialog = FindWindowA("#32770", "Shapefile Import Options");
    if (dialog == NULL)
        return;
    // Stopped before the callback, so that a tick dispatched while the callback is at work cannot
    // run it a second time.
    KillTimer(NULL, timer);
    g_onShapeOptions(dialog);
}

// At namespace scope because the status lambda that fills it captures nothing.
std::vector<std::string> s_statusTexts;

// NAME.shp with two squares and the unique text fields KEY and ALT.
std::string WriteKeyedSquares(CommandFixture& f, const std::string& name)
{
    const std::string path = f.folder + name + ".shp";
    SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((f.folder + name + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp);
    REQUIRE(dbf);
    DBFAddField(dbf, "KEY", FTString, 8, 0);
    DBFAddField(dbf, "ALT", FTString, 8, 0);
    for (int i = 0; i < 2; ++i) {
        // Square 0 spans x 0 to 5 and square 1 spans x 10 to 15, both with y 0 to 5. The points
        // run clockwise, as shapefiles want outer rings, and the fifth repeats the first.
        double x[5] = {10.0 * i, 10.0 * i, 10.0 * i + 5, 10.0 * i + 5, 10.0 * i}, y[5] = {0, 5, 5, 0, 0};
        SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, NULL);
        // Index -1 appends the shape and returns its number. The attributes go to the same row,
        // since a shape and its record are matched by position only.
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("K" + std::to_string(i)).c_str());
        DBFWriteStringAttribute(dbf, row, 1, ("A" + std::to_string(i)).c_str());
    }
    // Closing completes the headers on disk, so both files must be closed before an import opens
    // them.
    SHPClose(shp);
    DBFClose(dbf);
    // The file states its own coordinate system; the test that uses it scripts no answer to a
    // projection question.
    f.Write(name + ".prj", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                           "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    return path;
}

} // namespace

TEST_CASE("Specify import options opens the Shapefile options; the field chosen gives the PIDs and the status names it",
          "[geo][import][dialog]")
{
    CommandFixture f;
    const std::string path = WriteKeyedSquares(f, "geo_keyed");
    StoreSettingLine("fiOptions* = 0", FALSE);
    StoreSettingLine(("fiFile* = " + path).c_str(), FALSE);
    s_statusTexts.clear();
    ProgressReport report = {};
    report.setStatusText = [](int pane, const char* text) {
        if (pane == 0)
            s_statusTexts.push_back(text);
    };
    SetProgressReport(&report);
    // Declared after report, so it is destroyed first and the pointer to that local is withdrawn
    // in time, even when a REQUIRE throws.
    struct Restore {
        ~Restore() { SetProgressReport(NULL); }
    } restore;
    struct Case {
        const char* name;
        bool options;     // "Specify import options" checked
        int pidRow;       // chosen in the options dialog: 1 KEY, 2 ALT
        std::vector<std::string> pids;
        const char* status;
    } cases[] = {
        {"defaults: the first unique field", false, 0, {"K0", "K1"}, "PIDs from field \"KEY\""},
        {"the options dialog chooses ALT", true, 2, {"A0", "A1"}, "PIDs from field \"ALT\""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        GetImportOptions().append = 0;
        std::vector<std::string> rows;
        bool dialogShown = false;
        // The filter's dialog belongs to the active window, here one off the screen's middle.
        HWND owner = CreateWindowExA(0, "STATIC", "Owner", WS_POPUP | WS_VISIBLE, 20, 30, 500, 400, NULL, NULL, NULL, NULL);
        REQUIRE(owner);
        SetForegroundWindow(owner);
        SetActiveWindow(owner);
        POINT centre = {}, ownerCentre = {};
        HWND shownOwner = NULL;
        g_onShapeOptions = [&](HWND dialog) {
            dialogShown = true;
            RECT d = {}, o = {};
            shownOwner = GetWindow(dialog, GW_OWNER);
            GetWindowRect(dialog, &d);
            GetWindowRect(shownOwner, &o);
            // The owner at 20, 30 with size 500 by 400 has its centre at 270, 230. Halving
            // integers can round, hence the tolerance of one pixel below.
            centre = {(d.left + d.right) / 2, (d.top + d.bottom) / 2};
            ownerCentre = {(o.left + o.right) / 2, (o.top + o.bottom) / 2};
            // CB_SETCURSEL sends no selection notice to the dialog, so the row is simply in place
            // when the IDOK command arrives.
            SendDlgItemMessageA(dialog, 101, CB_SETCURSEL, c.pidRow, 0);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        };
        // Set before the import, which does not return until its dialogs are closed. With a NULL
        // window the system picks the timer's id, and KillTimer needs that returned value.
        const UINT_PTR timer = SetTimer(NULL, 0, 50, DriveShapeOptions);
        CPromptScript script;
        script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND dialog) {
            // A click toggles, so it is sent only when the box differs from what the case wants,
            // whatever state the dialog opened with.
            if (Checked(dialog, IDC_IMPORT_OPTIONS) != c.options)
                SendMessageA(FindControl(dialog, IDC_IMPORT_OPTIONS), BM_CLICK, 0, 0);
            EnterFileName(dialog, path);
        });
        CHECK(ImportBoundaryFile() == IMPORT_DONE);
        // Needed for the case without options: the dialog never appears there, so
        // DriveShapeOptions never stops the timer, and g_onShapeOptions refers to locals of this
        // pass.
        KillTimer(NULL, timer);
        CHECK(script.GetErrors().empty());
        CHECK(dialogShown == c.options);
        // Over the middle of its owner.
        if (c.options) {
            CHECK(shownOwner == owner);
            CHECK(std::abs(centre.x - ownerCentre.x) <= 1);
            CHECK(std::abs(centre.y - ownerCentre.y) <= 1);
        }
        DestroyWindow(owner);
        std::vector<std::string> pids;
        for (DisplayObject* o : f.Objects())
            if (o->GetTypeCode() == DO_PID)
                pids.push_back((LPCSTR)((DL_Text*)o)->m_text);
        // Each import adds its two areas after those of the one before.
        REQUIRE(pids.size() >= 2);
        // After the second case the list is K0, K1, A0, A1, and only the last two belong to it.
        // The size check above keeps end() - 2 within the vector.
        CHECK(std::vector<std::string>(pids.end() - 2, pids.end()) == c.pids);
        REQUIRE_FALSE(s_statusTexts.empty());
        // The texts of both cases collect in one list, so the last one is compared.
        CHECK(s_statusTexts.back() == c.status);
    }
}
