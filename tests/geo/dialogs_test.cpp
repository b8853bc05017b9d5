// The three projection dialogs opened for real: selections driven through their controls and
// read back.
#include "GeoTestSupport.h"
#include "geo/ProjDatumDlg.h"
#include "geo/ProjParamDlg.h"
#include "geo/ProjectionDlg.h"
#include <commctrl.h>

namespace {

// Opens the projection dialogs modally and works them from inside. Each test clears the stored
// default settings, fills the dialog's record and queues a function for the dialog's ID on a
// CPromptScript. DoModal then runs that function against the open window and closes it with OK
// unless another button is named. Checks inside the function see the live controls; checks after
// DoModal see what was saved to the record.
int ListRows(HWND dialog, int id)
{
    return (int)SendMessageA(GetDlgItem(dialog, id), LVM_GETITEMCOUNT, 0, 0);
}

// The message takes the row as its parameter and copies the text into the buffer given in the
// item, cut to the buffer's size.
std::string CellText(HWND dialog, int id, int row, int column)
{
    char text[256] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(GetDlgItem(dialog, id), LVM_GETITEMTEXTA, row, (LPARAM)&item);
    return text;
}

// Changes the control's text directly, without opening a cell editor, so the dialog meets the new
// value only when it next reads the list.
void SetCell(HWND dialog, int id, int row, int column, const char* text)
{
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = (LPSTR)text;
    SendMessageA(GetDlgItem(dialog, id), LVM_SETITEMTEXTA, row, (LPARAM)&item);
}

// Setting the text does not move the focus, so the notification that makes the dialog check the
// field is sent by hand.
void LeaveEdit(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dialog, id));
}

} // namespace

TEST_CASE("The Map Projection dialog shows the caller's texts and sets up a chosen UTM zone")
{
    CleanSettings clean;
    CProjectionDlg dialog;
    ResetProjectionParameters(&dialog.m_projection);
    // A reset record has a type the combo box does not offer, which would close the dialog at
    // once, so a listed type is set.
    dialog.m_projection.m_params.type = 0;
    dialog.m_title = "What projection info does the import file contain?";
    dialog.m_note1 = "No projection is found in a.shp.";
    dialog.m_note2 = "Please manually assign one.";
    dialog.m_hideSettings = TRUE;
    CPromptScript script;
    script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND d) {
        char caption[128];
        GetWindowTextA(d, caption, sizeof caption);
        CHECK(std::string(caption) == "What projection info does the import file contain?");
        CHECK(ItemText(d, IDC_PROJ_NOTE1) == "No projection is found in a.shp.");
        CHECK(ItemText(d, IDC_PROJ_NOTE2) == "Please manually assign one.");
        CHECK_FALSE(ItemVisible(d, IDC_PROJ_APPLY));
        CHECK_FALSE(ItemVisible(d, IDC_PROJ_SETTINGS));
        // One entry for each type on offer; the page test below gets 27 because it also allows the
        // unknown type.
        CHECK(SendDlgItemMessageA(d, IDC_PROJ_TYPE, CB_GETCOUNT, 0, 0) == 26);
        CHECK(ComboSelectedCode(d, IDC_PROJ_TYPE) == 0);
        CHECK(ItemText(d, IDC_PROJ_DATUM_LABEL) == "&Datum:");

        // For UTM the second combo box lists zones instead of datums: 60 zones, each north and
        // south, make 120 entries.
        ChooseComboCode(d, IDC_PROJ_TYPE, 4);
        CHECK(ItemText(d, IDC_PROJ_DATUM_LABEL) == "&Zone:");
        CHECK(SendDlgItemMessageA(d, IDC_PROJ_DATUM, CB_GETCOUNT, 0, 0) == 120);
        CHECK_FALSE(ItemEnabled(d, IDC_PROJ_CUSTOM));
        CHECK_FALSE(ItemEnabled(d, IDC_PROJ_APPLY_DATUM));
        CHECK(ItemText(d, IDC_PROJ_USAGE).find("Grid of quads") == 0);
        ChooseComboCode(d, IDC_PROJ_DATUM, 17);
        CHECK(ComboSelectedCode(d, IDC_PROJ_DATUM) == 17);

        // Changing the type refills the second combo box, so the zone is chosen again after the
        // way there and back.
        ChooseComboCode(d, IDC_PROJ_TYPE, 9);
        CHECK(SendDlgItemMessageA(d, IDC_PROJ_DATUM, CB_GETCOUNT, 0, 0) == 139);
        ChooseComboCode(d, IDC_PROJ_TYPE, 4);
        ChooseComboCode(d, IDC_PROJ_DATUM, 17);
    });
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(dialog.m_projection.m_params.type == 4);
    // UTM zones are 6 degrees wide, counted from 180 west: 17 * 6 - 183 = -81.
    CHECK(dialog.m_projection.m_params.centralMeridian == Approx(-81));
    CHECK(dialog.m_projection.m_datumType == 3);
}

TEST_CASE("The Map Projection dialog closes as cancelled on a type it does not offer")
{
    CleanSettings clean;
    CProjectionDlg dialog;
    ResetProjectionParameters(&dialog.m_projection);
    CPromptScript script;
    // With no function the script would just press OK, so the cancelled result has to come from
    // the dialog itself.
    script.AnswerDialog(IDD_MAP_PROJECTION, nullptr);
    CHECK(dialog.DoModal() == IDCANCEL);
}

TEST_CASE("Apply saves and runs the hook with the dialog staying open; the check box follows the datum")
{
    CleanSettings clean;
    CProjectionDlg dialog;
    ResetProjectionParameters(&dialog.m_projection);
    dialog.m_projection.m_params.type = 0;
    int applied = 0;
    dialog.m_onApply = [&applied](CProjectionDlg& form) {
        ++applied;
        // The new type is already in the record here, so Apply saves before it calls the hook.
        CHECK(form.m_projection.m_params.type == 5);
        return TRUE;
    };
    CPromptScript script;
    script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND d) {
        CHECK(ItemVisible(d, IDC_PROJ_APPLY));
        CHECK_FALSE(ItemEnabled(d, IDC_PROJ_DATUM));
        // The datum list stays disabled until this box is ticked, and datum code 0 then enables
        // the custom button.
        ClickButton(d, IDC_PROJ_APPLY_DATUM);
        CHECK(ItemEnabled(d, IDC_PROJ_DATUM));
        ChooseComboCode(d, IDC_PROJ_DATUM, 0);
        CHECK(ItemEnabled(d, IDC_PROJ_CUSTOM));
        ChooseComboCode(d, IDC_PROJ_TYPE, 5);
        CHECK(ItemEnabled(d, IDC_PROJ_SETTINGS));
        ClickButton(d, IDC_PROJ_APPLY);
        CHECK(IsWindow(d));
    }, IDCANCEL);
    CHECK(dialog.DoModal() == IDCANCEL);
    CHECK(applied == 1);
    // Apply had already saved the datum, so cancelling afterwards does not take it back.
    CHECK(dialog.m_projection.m_datumType == 0);
}

TEST_CASE("Settings opens the parameter editor on the chosen type's working record")
{
    CleanSettings clean;
    CProjectionDlg dialog;
    ResetProjectionParameters(&dialog.m_projection);
    dialog.m_projection.m_params.type = 0;
    CPromptScript script;
    script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND d) {
        ChooseComboCode(d, IDC_PROJ_TYPE, 2);
        // The click returns only after the parameter editor has opened, run its own script below
        // and closed, all inside this function. That is why both scripts are queued before
        // DoModal.
        ClickButton(d, IDC_PROJ_SETTINGS);
    });
    script.AnswerDialog(IDD_PROJ_PARAMS, [](HWND d) {
        CHECK(ListRows(d, IDC_PARAM_LIST) == 7);
        CHECK(CellText(d, IDC_PARAM_LIST, 5, 0) == "Standard Parallel 1");
        // Column 0 holds the parameter's name and column 1 its value; row 1 is the false easting.
        SetCell(d, IDC_PARAM_LIST, 1, 1, "1234");
    });
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(dialog.m_projection.m_params.type == 2);
    CHECK(dialog.m_projection.m_params.falseEasting == 1234);
}

TEST_CASE("Modify Projection Settings refuses a latitude of 90 and stores 89.9 as the type's default")
{
    CleanSettings clean;
    // The setting gets a stored line before LoadDefaults runs; CleanSettings clears it again at
    // the end of the test.
    std::string marked = std::string(GetSettingEntry(DS_meCentralLat).name) + "* = 40";
    StoreSettingLine(marked.c_str(), FALSE);
    CProjParamDlg dialog;
    PROJPARAMS p;
    p.type = 1;
    p.LoadDefaults(1);
    dialog.SetParams(p);
    CPromptScript script;
    std::string shown;
    script.AnswerDialog(IDD_PROJ_PARAMS, [&](HWND d) {
        CHECK(CellText(d, IDC_PARAM_LIST, 4, 0) == "Central Latitude");
        SetCell(d, IDC_PARAM_LIST, 4, 1, "90");
        // The answer is queued just before OK is pressed, because the error box opens and closes
        // within that SendMessage. The dialog must still be open afterwards.
        ExpectMessage(script, &shown);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        CHECK(IsWindow(d));
        // Both limits are exclusive, so 90 is refused and 89.9 passes.
        SetCell(d, IDC_PARAM_LIST, 4, 1, "89.9");
    });
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(shown == "Value must be > -90 and < 90");
    CHECK(dialog.GetParams().originLat == 89.9);
    // A fresh record reads the value back, which shows that OK stored it as the default and did
    // not just keep it in the dialog.
    PROJPARAMS stored;
    stored.LoadDefaults(1);
    CHECK(stored.originLat == 89.9);
}

TEST_CASE("The ellipsoid section of Modify Projection Settings checks what is typed")
{
    CleanSettings clean;
    CProjParamDlg dialog;
    PROJPARAMS p;
    p.type = 3;
    p.majorAxis = 10;
    dialog.SetParams(p);
    CPromptScript script;
    std::string shown;
    script.AnswerDialog(IDD_PROJ_PARAMS, [&](HWND d) {
        CHECK_FALSE(ItemEnabled(d, 104));
        // Field 104 can be edited only after this choice, which also fills in 6378137.
        ChooseComboCode(d, 103, 0);
        CHECK(ItemEnabled(d, 104));
        CHECK(ItemText(d, 104) == "6378137");
        // Leaving the field runs the check at once, so the message has to be expected before the
        // text is set.
        ExpectMessage(script, &shown);
        LeaveEdit(d, 104, "999");
        CHECK(shown == "Value must be >= 1000");
        // The refused 999 is replaced first. Giving 104 and 106 the same number then disables 107
        // and 108.
        LeaveEdit(d, 104, "6378137");
        LeaveEdit(d, 106, "6378137");
        CHECK_FALSE(ItemEnabled(d, 108));
        CHECK_FALSE(ItemEnabled(d, 107));
    }, IDCANCEL);
    CHECK(dialog.DoModal() == IDCANCEL);
    CHECK(dialog.GetParams().flattening == 0);
}

TEST_CASE("Custom Datum Definition shows the record's method and refuses a zero scale factor")
{
    CleanSettings clean;
    CProjDatumDlg dialog;
    dialog.m_datum.method = 3;
    dialog.m_datum.deltaX = -8;
    dialog.m_datum.scaleFactor = 1;
    dialog.m_datum.ellipsoid = ELLIPSOID_WGS84;
    CPromptScript script;
    std::string shown;
    script.AnswerDialog(IDD_CUSTOM_DATUM, [&](HWND d) {
        // Positions in the list are not method codes: method 3 is at index 0 and method 2 at index
        // 1.
        CHECK(SendDlgItemMessageA(d, IDC_DATUM_METHOD, CB_GETCURSEL, 0, 0) == 0);
        CHECK(ListRows(d, IDC_DATUM_SHIFTS) == 4);
        // This value is typed to be lost: after the change of method row 0 shows the record's -8
        // again, not 55.
        SetCell(d, IDC_DATUM_SHIFTS, 0, 1, "55");
        SendDlgItemMessageA(d, IDC_DATUM_METHOD, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL does not notify the parent, so the change message is sent by hand to make
        // the dialog rebuild its rows.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_DATUM_METHOD, CBN_SELCHANGE), (LPARAM)GetDlgItem(d, IDC_DATUM_METHOD));
        CHECK(ListRows(d, IDC_DATUM_SHIFTS) == 8);
        CHECK(CellText(d, IDC_DATUM_SHIFTS, 0, 1) == "-8");
        // Text that is not a number counts as 0. Row 6 is the scale factor, where 0 is refused;
        // the same kind of text in row 1 is accepted and gives a deltaY of 0.
        SetCell(d, IDC_DATUM_SHIFTS, 6, 1, "x");
        ExpectMessage(script, &shown);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        CHECK(shown == "Value must not be 0");
        CHECK(IsWindow(d));
        SetCell(d, IDC_DATUM_SHIFTS, 6, 1, "1.00001");
        SetCell(d, IDC_DATUM_SHIFTS, 1, 1, "y");
    });
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(dialog.m_datum.method == 2);
    CHECK(dialog.m_datum.scaleFactor == 1.00001);
    CHECK(dialog.m_datum.deltaY == 0);
    CHECK(dialog.m_datum.deltaX == -8);
}

TEST_CASE("A datum record of a method the list does not offer comes back unchanged")
{
    CleanSettings clean;
    CProjDatumDlg dialog;
    dialog.m_datum.method = 1;
    dialog.m_datum.deltaX = 4;
    dialog.m_datum.ellipsoid = ELLIPSOID_WGS84;
    CPromptScript script;
    script.AnswerDialog(IDD_CUSTOM_DATUM, [](HWND d) {
        // Method 1 has no entry, so nothing is selected and no rows are shown. OK must then leave
        // the record alone and not write an empty choice over it.
        CHECK(SendDlgItemMessageA(d, IDC_DATUM_METHOD, CB_GETCURSEL, 0, 0) == CB_ERR);
        CHECK(ListRows(d, IDC_DATUM_SHIFTS) == 0);
    });
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(dialog.m_datum.method == 1);
    CHECK(dialog.m_datum.deltaX == 4);
}

TEST_CASE("The Map Projection page hides its own buttons and saves when the sheet's OK is pressed")
{
    CleanSettings clean;
    CProjectionPage page;
    ResetProjectionParameters(&page.m_projection);
    // Adds an entry with code -1, which is the type of a reset record, so the page can open on it.
    page.m_allowUnknown = TRUE;
    CPropertySheet sheet("Calibrate");
    sheet.AddPage(&page);
    CPromptScript script;
    script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND s) {
        // The script is given the property sheet's window, while the controls sit on the page
        // inside it.
        HWND d = (HWND)SendMessageA(s, PSM_GETCURRENTPAGEHWND, 0, 0);
        CHECK(ComboSelectedCode(d, IDC_PROJ_TYPE) == -1);
        CHECK(SendDlgItemMessageA(d, IDC_PROJ_TYPE, CB_GETCOUNT, 0, 0) == 27);
        // The sheet has its own buttons, so the template's are hidden on the page.
        for (int id : {IDOK, IDCANCEL, (int)IDC_PROJ_APPLY})
            CHECK_FALSE(ItemVisible(d, id));
        CHECK_FALSE(ItemEnabled(d, IDC_PROJ_DATUM));
        ChooseComboCode(d, IDC_PROJ_TYPE, 10);
        CHECK(SendDlgItemMessageA(d, IDC_PROJ_DATUM, CB_GETCOUNT, 0, 0) == 142);
        // For type 10 the second combo box lists zones as well, and the chosen code is saved in
        // stateZone.
        ChooseComboCode(d, IDC_PROJ_DATUM, 110);
    });
    REQUIRE(sheet.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(page.m_projection.m_params.type == 10);
    CHECK(page.m_projection.m_params.stateZone == 110);
}

TEST_CASE("Type 12's form toggle rebuilds the rows keeping what was typed; Default rewrites the values")
{
    CleanSettings clean;
    CProjParamDlg dialog;
    PROJPARAMS p;
    p.type = 12;
    p.LoadDefaults(12);
    // Set after LoadDefaults, which would otherwise decide the form, so that the list starts with
    // the 9 rows of the "No" form.
    p.azimuthalForm = 0;
    dialog.SetParams(p);
    CPromptScript script;
    script.AnswerDialog(IDD_PROJ_PARAMS, [&](HWND d) {
        CHECK(ListRows(d, IDC_PARAM_LIST) == 9);
        CHECK(CellText(d, IDC_PARAM_LIST, 3, 1) == "No");
        SetCell(d, IDC_PARAM_LIST, 5, 1, "-99.25");
        // Calls the dialog's own method on row 3 instead of clicking the cell. The other form has
        // one row more, and the longitude typed into row 5 must survive the rebuild.
        dialog.ToggleYesNo(3);
        CHECK(ListRows(d, IDC_PARAM_LIST) == 10);
        CHECK(CellText(d, IDC_PARAM_LIST, 3, 1) == "Yes");
        CHECK(CellText(d, IDC_PARAM_LIST, 5, 0) == "Central Longitude");
        CHECK(CellText(d, IDC_PARAM_LIST, 5, 1) == "-99.25");
        std::string cartesian = CellText(d, IDC_PARAM_LIST, 8, 1);
        // Row 8 is a plain yes/no value; its first text is kept so that Default can be seen to
        // bring it back.
        dialog.ToggleYesNo(8);
        CHECK(CellText(d, IDC_PARAM_LIST, 8, 1) == (cartesian == "Yes" ? "No" : "Yes"));
        // Default puts rows 5 and 8 back to their default values, but the form chosen in row 3
        // stays at "Yes" with its 10 rows.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PARAM_DEFAULT, BN_CLICKED), (LPARAM)GetDlgItem(d, IDC_PARAM_DEFAULT));
        CHECK(ListRows(d, IDC_PARAM_LIST) == 10);
        CHECK(CellText(d, IDC_PARAM_LIST, 3, 1) == "Yes");
        // p still has the longitude from LoadDefaults. Formatting it with the dialog's own number
        // format makes the texts comparable.
        CHECK(CellText(d, IDC_PARAM_LIST, 5, 1) == std::string(FormatProjNumber(ProjDialogNumberFormat(), p.lonPoint1)));
        CHECK(CellText(d, IDC_PARAM_LIST, 8, 1) == cartesian);
    });
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(dialog.GetParams().azimuthalForm == 1);
}
