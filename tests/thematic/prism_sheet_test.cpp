// The Prism Map command and its property sheet through their controls: the map installed in one
// undo step, the scroll bars and the wire preview of the General page, the light picker and the
// dependent controls of the Light and Material page, the classes page with its registry values,
// its spectrum and its order check, Apply steps and a second opening on the stored map.
#include <catch2/catch.hpp>
#include "ChartFixture.h"
#include "DialogInput.h"
#include "OwnerDrawCapture.h"
#include "core/settings/defset.h"
#include "document/Legend.h"
#include "framework/afxprompt.h"
#include "libs/RuZodOdi3/ColorTable.h"
#include "resources/resource.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/PrismMap.h"
#include "thematic/PrismMapSheet.h"
#include "ui/EditValueDlg.h"
#include <commctrl.h>
#include <functional>
#include <string>

namespace {

const COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kBlack = 0;

// The check box set as a click leaves it.
void Tick(HWND dialog, int id, BOOL checked)
{
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, id);
}

// Returns the page current after the request. If the sheet refuses to leave its page, that is the
// old page, so a result is the requested page only when the change was allowed.
HWND ShowPage(HWND sheet, int page)
{
    SendMessageA(sheet, PSM_SETCURSEL, (WPARAM)page, 0);
    return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// Sends the message a scroll bar control would send to its parent: code in the low word, thumb
// position in the high word, the control as lParam. The bar itself is not moved; the page has to
// do that.
void Scroll(HWND page, int bar, UINT message, int code, int thumb = 0)
{
    SendMessageA(page, message, MAKEWPARAM(code, thumb), (LPARAM)GetDlgItem(page, bar));
}

// Run before and after each test, so neither the user's own values nor those of an earlier test
// get in. A NULL value makes WriteProfileString delete the entry, which differs from storing an
// empty string.
void ClearStored()
{
    for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
        StoreSettingLine(GetSettingEntry(i).name, FALSE);
    for (int i = 0; i < 100; ++i)
        for (const char* suffix : {"Color", "MinMax"}) {
            char key[32];
            snprintf(key, sizeof key, "Class%d%s", i, suffix);
            AfxGetApp()->WriteProfileString(kPrismClassesSection, key, NULL);
        }
}

struct PrismSheetFixture : ChartFixture {
    // The order counts: old values go first, then the listed keys are loaded, then the colours and
    // the sheet are set up. A test body therefore starts with defaults for the view and six linked
    // areas.
    PrismSheetFixture()
    {
        ClearStored();
        // Every prism key listed, without values: the defaults apply and the sheet may store.
        std::string lines;
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            if (strncmp(GetSettingEntry(i).name, "prm", 3) == 0)
                lines += std::string(GetSettingEntry(i).name) + "* =\r\n";
        std::string path = WriteScratch("prism_sheet.set", lines);
        REQUIRE(LoadSettingsFile(path.c_str()));
        // Deleted only after loading; the scratch file serves no further purpose.
        DeleteFileA(path.c_str());
        // Class colours are stored in the registry by name, so each colour a test wants to write
        // or read back must be in the table.
        zvc::CColorTable& colours = zvc::GetGlobalColorTable();
        colours.Add("Black", kBlack);
        colours.Add("Blue", kBlue);
        colours.Add("Red", kRed);
        // The heights 10 to 60 and the colour values 1 to 6 are both evenly spaced and free of
        // duplicates, which makes limits and counts easy to predict.
        Sheet({"PID", "Height", "Colour"}, {{"10", "1"}, {"20", "2"}, {"30", "3"}, {"40", "4"}, {"50", "5"}, {"60", "6"}});
        for (int i = 0; i < 6; ++i)
            Area(i, 200.0 * i, 0);
    }
    ~PrismSheetFixture() { ClearStored(); }
    // The answer is queued before the command, because CreateThematicMap runs the sheet and
    // returns only after it has closed. While it is open, act gets its window; end is the button
    // pressed afterwards. The result can be TRUE even with IDCANCEL, as after Apply.
    BOOL Command(std::function<void(HWND)> act, int end = IDOK)
    {
        script.AnswerDialog(IDD_PRISM_MAP, [act](HWND d) { act(d); }, end);
        const BOOL result = layer->m_dispatcher.CreateThematicMap(MAP_PRISM, FALSE, layer, "");
        // Unscoped messages outlive this function, so script errors appear with the next failing
        // check in the test itself.
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // The permanent map returns only an object attached to the window, but the cast is unchecked:
    // d must be the sheet's own window, not a page's.
    static CPrismMapSheet* SheetOf(HWND d) { return (CPrismMapSheet*)CWnd::FromHandlePermanent(d); }
    // Looks the record up anew on each call, because undo and Apply can replace the layer's
    // thematic block. A pointer taken earlier must not be used after either.
    PrismBlock* Block() const { return GetPrismRecord(layer->m_pThematic); }

    CPromptScript script;
};

} // namespace

TEST_CASE_METHOD(PrismSheetFixture, "The Prism Map command installs a prism map with its legend in one undo step", "[prism][sheet]")
{
    BOOL applyEnabled = FALSE;
    REQUIRE(Command([&](HWND d) {
        MSG msg;
        // Empties the message queue first, so that anything posted while the sheet was opening has
        // been handled before the Apply button is examined.
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        applyEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PRISM_APPLY));
        HWND general = ShowPage(d, 0);
        // One page step is 10 and one line step is 1: the rotation goes from 45 to 55 and the tilt
        // from 30 to 29. Values differing from the defaults prove that the controls reach the
        // stored map.
        Scroll(general, IDC_PRISM_ROTATION, WM_HSCROLL, SB_PAGEDOWN);
        Scroll(general, IDC_PRISM_TILT, WM_VSCROLL, SB_LINEUP);
        SetDlgItemTextA(general, IDC_PRISM_ZMIN, "0");
        HWND light = ShowPage(d, 1);
        SetDlgItemTextA(light, IDC_PRISM_LIGHT_H, "30");
        SetDlgItemTextA(light, IDC_PRISM_LIGHT_V, "40");
    }));
    CHECK(script.GetErrors().empty());
    CHECK(applyEnabled);
    REQUIRE(layer->m_wMapType == MAP_PRISM);
    const PrismBlock* b = Block();
    REQUIRE(b);
    CHECK(b->h.tag == 105);
    CHECK(b->rotation == 55);
    CHECK(b->tilt == 29);
    CHECK(b->zMin == 0);
    CHECK(b->zMax == 2000);
    CHECK(b->lightH == 30);
    CHECK(b->lightV == 40);
    // Nothing has been painted yet, so there is neither a re-render request nor an image in the
    // cache.
    CHECK(b->rerender == 0);
    CHECK(b->value5 == 0);
    CHECK(b->value6 == 0);
    CHECK(layer->m_pThematic->m_pCache[0] == NULL);
    CHECK(b->value3 == 6);
    // The data range comes from the height column: rows 10 to 60 give these two limits.
    CHECK(b->dataMin == 10);
    CHECK(b->dataMax == 60);
    CHECK(b->rect[0] == 0);
    CHECK(b->rect[3] > b->rect[1]);
    // Six classes over the first numeric column.
    CHECK(GetPrismClassCount(layer->m_pThematic) == 6);
    CHECK(layer->m_nVariables == 1);
    CHECK(layer->m_variableColumns[0] == 1);
    // One entry only: setting up the map, its variables and its legend must be undone together.
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP});
    int stored = 0;
    // OK also stores the view as the new defaults, with the same values as in the block.
    CHECK(GetIntSetting(DS_prmRot, 0, &stored, RANGE_ANY, 0, 0));
    CHECK(stored == 55);
    double light = 0;
    CHECK(GetDoubleSetting(DS_prmHorzLight, 0, &light, RANGE_ANY, 0, 0));
    CHECK(light == 30);
    COLORREF first = 0;
    // Succeeds only if the colour was written by a name that the colour table knows; the first
    // class has the start colour of the spectrum, blue.
    CHECK(ReadClassColor(0, &first));
    CHECK(first == kBlue);
    CHECK(!AfxGetApp()->GetProfileString(kPrismClassesSection, "Class0MinMax").IsEmpty());

    SECTION("undo brings the base map back")
    {
        // The block that b points to is no longer the layer's after this, so only the layer is
        // examined.
        REQUIRE(Undo());
        CHECK(layer->m_wMapType == MAP_BASE);
        CHECK(layer->m_pThematic == NULL);
    }
    SECTION("the sheet opens again on the stored map; a short eye distance shows as 5")
    {
        // Put into the block directly, since the scroll bar cannot go below 5. The stored record
        // may hold less, and the page has to show it within its own range.
        layer->m_pThematic->Prism()->distance = 2;
        std::string rotation, distance, count;
        // The sheet is cancelled, yet the command is expected to succeed and the map from before
        // must remain.
        REQUIRE(Command([&](HWND d) {
            HWND general = ShowPage(d, 0);
            rotation = Text(general, IDC_PRISM_ROTATION_TEXT);
            distance = Text(general, IDC_PRISM_DISTANCE_TEXT);
            count = Text(ShowPage(d, 2), IDC_PRISM_CLASS_COUNT);
        }, IDCANCEL));
        CHECK(rotation == "Rotation: 55\xB0");
        CHECK(distance == "5%");
        CHECK(count == "6");
        CHECK(layer->m_wMapType == MAP_PRISM);
    }
}

TEST_CASE_METHOD(PrismSheetFixture, "The General page's scroll bars step, page, track and stop at their ends", "[prism][sheet]")
{
    struct Step {
        int bar;
        UINT message;
        int code, thumb;
        int expected;
        const char* text;
    };
    // The rows depend on one another: each starts from the value the previous one left. Rotation
    // goes 45, 46, 45, 35, then by the thumb to 358; a page down would be 368 and stops at 359
    // without wrapping, and a page up from 3 stops at 0. SB_THUMBPOSITION and SB_ENDSCROLL change
    // nothing, since tracking has already set the value.
    const Step steps[] = {
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_LINEDOWN, 0, 46, "Rotation: 46\xB0"},
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_LINEUP, 0, 45, "Rotation: 45\xB0"},
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_PAGEUP, 0, 35, "Rotation: 35\xB0"},
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_THUMBTRACK, 358, 358, "Rotation: 358\xB0"},
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_THUMBPOSITION, 100, 358, "Rotation: 358\xB0"},
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_PAGEDOWN, 0, 359, "Rotation: 359\xB0"},
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_THUMBTRACK, 3, 3, "Rotation: 3\xB0"},
        {IDC_PRISM_ROTATION, WM_HSCROLL, SB_PAGEUP, 0, 0, "Rotation: 0\xB0"},
        {IDC_PRISM_TILT, WM_VSCROLL, SB_PAGEDOWN, 0, 40, "40\xB0"},
        {IDC_PRISM_TILT, WM_VSCROLL, SB_THUMBTRACK, 95, 90, "90\xB0"},
        {IDC_PRISM_DISTANCE, WM_HSCROLL, SB_PAGEUP, 0, 15, "15%"},
        {IDC_PRISM_DISTANCE, WM_HSCROLL, SB_THUMBTRACK, 1, 5, "5%"},
        {IDC_PRISM_DISTANCE, WM_HSCROLL, SB_ENDSCROLL, 0, 5, "5%"},
    };
    std::vector<int> values;
    std::vector<std::string> texts;
    std::vector<int> positions;
    Command([&](HWND d) {
        HWND general = ShowPage(d, 0);
        // A reference to the sheet's live working record, valid only while the dialog is open; the
        // values are therefore copied out and checked after it has closed.
        PrismBlock& b = SheetOf(d)->m_block;
        for (const Step& s : steps) {
            Scroll(general, s.bar, s.message, s.code, s.thumb);
            values.push_back(s.bar == IDC_PRISM_ROTATION ? b.rotation : s.bar == IDC_PRISM_TILT ? b.tilt : b.distance);
            const int textId = s.bar == IDC_PRISM_ROTATION ? IDC_PRISM_ROTATION_TEXT
                               : s.bar == IDC_PRISM_TILT   ? IDC_PRISM_TILT_TEXT
                                                           : IDC_PRISM_DISTANCE_TEXT;
            texts.push_back(Text(general, textId));
            positions.push_back(GetScrollPos(GetDlgItem(general, s.bar), SB_CTL));
        }
    }, IDCANCEL);
    // Had the dialog not run, the vectors would be empty, and the loop would pass without checking
    // anything.
    REQUIRE(values.size() == std::size(steps));
    for (size_t i = 0; i < values.size(); ++i) {
        CAPTURE(i);
        CHECK(values[i] == steps[i].expected);
        CHECK(texts[i] == steps[i].text);
        CHECK(positions[i] == steps[i].expected);
    }
}

TEST_CASE("The wire preview projects the grid by rotation, tilt and eye distance", "[prism][sheet]")
{
    struct Case {
        const char* name;
        int rotation, tilt, distance;
        BOOL perspective;
        std::vector<std::pair<int, POINT>> points;
        RECT bounds;
    };
    // In the last case x = 2000 becomes 2781 on the near side and -2000 becomes -1562 on the far
    // side. Both fit an eye about 7120 units from the centre: 7120 / (7120 - 2000) = 1.39 and 7120
    // / (7120 + 2000) = 0.78. All y are 0 there, so the bounds are widened to -10 and 10 to keep a
    // height that can be scaled.
    const Case cases[] = {
        {"straight down without perspective: the model itself", 0, 90, 25, FALSE,
         {{0, {-2000, -2000}}, {14, {2000, 2000}}, {21, {200, 2600}}, {27, {-2600, 0}}}, {-2600, -2000, 2000, 2600}},
        {"straight down with perspective: the plane at the eye's distance is not scaled", 0, 90, 25, TRUE,
         {{0, {-2000, -2000}}, {21, {200, 2600}}}, {-2600, -2000, 2000, 2600}},
        {"along the plane: flat, widened by 10, nearer points larger", 0, 0, 25, TRUE,
         {{14, {2781, 0}}, {0, {-1562, 0}}, {4, {-2781, 0}}}, {-2781, -10, 2781, 10}},
    };
    for (const Case& c : cases) {
        // Catch runs the test once for each section, so each case computes into fresh arrays; the
        // names have to differ.
        SECTION(c.name)
        {
            POINT points[PRISM_PREVIEW_POINTS];
            RECT bounds;
            ComputePrismPreview(c.rotation, c.tilt, c.distance, c.perspective, points, &bounds);
            for (const auto& p : c.points) {
                CAPTURE(p.first);
                CHECK(points[p.first].x == p.second.x);
                CHECK(points[p.first].y == p.second.y);
            }
            CHECK(bounds.left == c.bounds.left);
            CHECK(bounds.top == c.bounds.top);
            CHECK(bounds.right == c.bounds.right);
            CHECK(bounds.bottom == c.bounds.bottom);
        }
    }
}

TEST_CASE_METHOD(PrismSheetFixture, "The preview draws the grid's lines where the mapping puts them", "[prism][sheet]")
{
    int topRowDark = 0, middleDark = 0, blankDark = 0;
    RECT client = {};
    Command([&](HWND d) {
        HWND general = ShowPage(d, 0);
        // These three settings give the view in which the projection returns the model unchanged,
        // so the position of each line can be worked out from model coordinates.
        Scroll(general, IDC_PRISM_ROTATION, WM_HSCROLL, SB_THUMBTRACK, 0);
        Scroll(general, IDC_PRISM_TILT, WM_VSCROLL, SB_THUMBTRACK, 90);
        Tick(general, IDC_PRISM_PERSPECTIVE, FALSE);
        OwnerDrawCapture preview(general, IDC_PRISM_PREVIEW);
        client = preview.m_rect;
        // The model spans 4600 by 4600 around (-300, 300), shown isotropically in the button.
        const double scale = std::min((client.right - 3) / 4600.0, (client.bottom - 1) / 4600.0);
        const int cx = client.right / 2, cy = client.bottom / 2;
        auto device = [&](double x, double y) {
            return POINT{(LONG)std::lround(cx + (x + 300) * scale), (LONG)std::lround(cy + (y - 300) * scale)};
        };
        // Looks at the 3 x 3 pixels round the point, since rounding can shift a thin line by a
        // pixel. Any colour but white counts as a line.
        auto darkNear = [&](POINT p) {
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    n += preview.At(p.x + dx, p.y + dy) != RGB(255, 255, 255);
            return n > 0;
        };
        // The line from point 0 to point 10 (y = -2000) and the middle vertical line (x = 0).
        for (double x : {-1500.0, 0.0, 1500.0})
            topRowDark += darkNear(device(x, -2000));
        for (double y : {-1500.0, 500.0, 1500.0})
            middleDark += darkNear(device(0, y));
        // Between the lines.
        blankDark = darkNear(device(-1500, -1500)) + darkNear(device(500, 1500));
    }, IDCANCEL);
    CHECK(client.right > 50);
    CHECK(topRowDark == 3);
    CHECK(middleDark == 3);
    CHECK(blankDark == 0);
}

TEST_CASE_METHOD(PrismSheetFixture, "The light picker turns points into angles and the angles into the edits", "[prism][sheet]")
{
    CLightDirButton fresh;
    double azimuth = -1, elevation = -1;
    fresh.GetDirection(&azimuth, &elevation);
    CHECK(azimuth == 0);
    CHECK(elevation == 45);
    // Until it has been drawn the picker has no layout and takes no point.
    fresh.SetFromPoint(POINT{3, 3});
    fresh.GetDirection(&azimuth, &elevation);
    CHECK(azimuth == 0);
    CHECK(elevation == 45);

    struct Case {
        const char* name;
        double dx, dy;   // in horizon radii from the centre, y up
        const char* horizontal;
        const char* vertical;   // 90 minus the elevation: 0 is light from straight above
    };
    // Angles run counter-clockwise from the right and below is -90, not 270. The point (2, 2) is
    // beyond the horizon: its direction gives 45, and the distance is cut to the horizon, which
    // gives 90.
    const Case cases[] = {
        {"the centre", 0, 0, "0", "0"},
        {"the right horizon", 1, 0, "0", "90"},
        {"straight above", 0, 1, "90", "90"},
        {"left", -1, 0, "180", "90"},
        {"below", 0, -1, "-90", "90"},
        {"outside the horizon keeps the direction at the horizon", 2, 2, "45", "90"},
    };
    std::vector<std::pair<std::string, std::string>> shown;
    Command([&](HWND d) {
        HWND light = ShowPage(d, 1);
        CPrismLightPage& page = SheetOf(d)->m_light;
        HWND picker = GetDlgItem(light, IDC_PRISM_PICKER);
        RECT r;
        GetClientRect(picker, &r);
        // Laid out by hand, because the picker takes no point before its first drawing and the
        // page may not have been painted here.
        page.m_picker.Layout(r);
        const POINT c = page.m_picker.GetCentre();
        const SIZE h = page.m_picker.GetHorizon();
        for (const Case& k : cases) {
            // Screen y grows downwards, so dy is subtracted. The two radii are used separately:
            // with radii of 40 and 30 the point straight above is 30 pixels over the centre, the
            // right horizon 40 pixels beside it.
            const int x = c.x + (int)std::lround(k.dx * h.cx), y = c.y - (int)std::lround(k.dy * h.cy);
            SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            // Releasing the button ends the drag, so that the next case begins with a new press.
            SendMessageA(picker, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            shown.push_back({Text(light, IDC_PRISM_LIGHT_H), Text(light, IDC_PRISM_LIGHT_V)});
        }
        // Typing an angle moves the sun.
        SetDlgItemTextA(light, IDC_PRISM_LIGHT_H, "90");
        SetDlgItemTextA(light, IDC_PRISM_LIGHT_V, "0");
        const POINT sun = page.m_picker.SunPosition();
        CHECK(sun.x == c.x);
        CHECK(sun.y == c.y);
    }, IDCANCEL);
    REQUIRE(shown.size() == std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) {
        CAPTURE(cases[i].name);
        CHECK(shown[i].first == cases[i].horizontal);
        CHECK(shown[i].second == cases[i].vertical);
    }
}

TEST_CASE_METHOD(PrismSheetFixture, "The Light and Material page keeps its dependent controls in step", "[prism][sheet]")
{
    struct Seen {
        BOOL emissiveChecked, emissiveEnabled, pickerEnabled;
        BOOL minShown, maxShown, edgeShown, areaEdgeChecked, areaEdgeEnabled;
    };
    std::vector<Seen> seen;
    WORD flags = 0;
    Command([&](HWND d) {
        HWND light = ShowPage(d, 1);
        // Appends one snapshot; the indexes in the checks below follow the order of these calls.
        // IsWindowVisible also depends on the parents, so the page has to be showing when this
        // runs.
        auto look = [&]() {
            seen.push_back({IsDlgButtonChecked(light, IDC_PRISM_EMISSIVE) == BST_CHECKED,
                            IsWindowEnabled(GetDlgItem(light, IDC_PRISM_EMISSIVE)),
                            IsWindowEnabled(GetDlgItem(light, IDC_PRISM_PICKER)),
                            IsWindowVisible(GetDlgItem(light, IDC_PRISM_BOTTOM_COLOR)),
                            IsWindowVisible(GetDlgItem(light, IDC_PRISM_TOP_COLOR)),
                            IsWindowVisible(GetDlgItem(light, IDC_PRISM_EDGE_COLOR)),
                            IsDlgButtonChecked(light, IDC_PRISM_AREA_EDGE) == BST_CHECKED,
                            IsWindowEnabled(GetDlgItem(light, IDC_PRISM_AREA_EDGE))});
        };
        look();   // 0: the defaults, lighting and edges on, interpolated colours
        // Ticked first, so that its clearing by the lighting box can be told from a box that was
        // never set.
        Tick(light, IDC_PRISM_EMISSIVE, TRUE);
        Tick(light, IDC_PRISM_LIGHTING, FALSE);
        look();   // 1: lighting off clears and disables emissive
        Tick(light, IDC_PRISM_LIGHTING, TRUE);
        look();   // 2: on again, emissive stays clear
        SendDlgItemMessageA(light, IDC_PRISM_COLOR_METHOD, CB_SETCURSEL, PRISM_COLOR_CLASSES, 0);
        // CB_SETCURSEL does not notify the parent, so the page learns of the new method only
        // through this message.
        Notify(light, IDC_PRISM_COLOR_METHOD, CBN_SELCHANGE);
        look();   // 3: no Min and Max colours
        Tick(light, IDC_PRISM_AREA_EDGE, TRUE);
        look();   // 4: the area's edge colour: no Edge colour
        Tick(light, IDC_PRISM_EDGES, FALSE);
        look();   // 5: no edges: area edge colour cleared and disabled
        // Read from the working record while the sheet is open, to show that the hidden and
        // disabled boxes are cleared in the data as well.
        flags = SheetOf(d)->m_block.materialFlags;
    }, IDCANCEL);
    REQUIRE(seen.size() == 6);
    CHECK(seen[0].pickerEnabled);
    CHECK(seen[0].minShown);
    CHECK(seen[0].maxShown);
    CHECK(seen[0].edgeShown);
    CHECK_FALSE(seen[1].emissiveChecked);
    CHECK_FALSE(seen[1].emissiveEnabled);
    CHECK_FALSE(seen[1].pickerEnabled);
    CHECK_FALSE(seen[2].emissiveChecked);
    CHECK(seen[2].emissiveEnabled);
    CHECK(seen[2].pickerEnabled);
    CHECK_FALSE(seen[3].minShown);
    CHECK_FALSE(seen[3].maxShown);
    CHECK(seen[4].areaEdgeChecked);
    CHECK_FALSE(seen[4].edgeShown);
    CHECK_FALSE(seen[5].areaEdgeChecked);
    CHECK_FALSE(seen[5].areaEdgeEnabled);
    CHECK_FALSE(seen[5].edgeShown);
    // Exactly this one flag: edges, area edge colour and emissive must all have been removed, not
    // just switched off on the screen.
    CHECK(flags == PRISM_LIGHTING);
}

TEST_CASE_METHOD(PrismSheetFixture, "More classes keep the first ones and take stored limits; the spectrum spreads", "[prism][classes]")
{
    // Used without a window: the class functions work on the sheet's working state alone.
    // LoadWorkingState has to run first, since it fills the classes that are changed below.
    CPrismMapSheet sheet(layer);
    sheet.m_nPIDColumn = 0;
    sheet.LoadWorkingState();
    REQUIRE(sheet.m_classes.count == 6);
    // With user-defined classes the limits entered stay as they are when the number of classes
    // changes.
    sheet.m_classes.method = PRISM_USER_DEFINED;
    sheet.m_classes.column = 2;
    for (int k = 0; k < 6; ++k) {
        sheet.m_classes.classes[k].minimum = k;
        sheet.m_classes.classes[k].maximum = k + 1;
    }
    // The class numbers here count from 0: these are the limits waiting for the seventh and eighth
    // class, which do not exist yet.
    REQUIRE(WriteClassMinMax(6, 6, 7));
    REQUIRE(WriteClassMinMax(7, 7, 70));
    // Classes 0 to 5 keep their limits; 6 and 7 are new and take 6..7 and 7..70 from the registry.
    sheet.ResizeClasses(8);
    REQUIRE(sheet.m_classes.count == 8);
    for (int k = 0; k < 6; ++k) {
        CAPTURE(k);
        CHECK(sheet.m_classes.classes[k].minimum == k);
    }
    CHECK(sheet.m_classes.classes[6].minimum == 6);
    CHECK(sheet.m_classes.classes[7].maximum == 70);
    // Counted over the colour column's values 1..6.
    CHECK(sheet.m_classes.classes[1].count == 1);

    sheet.ResizeClasses(6);
    sheet.SpreadClassColors();
    // The step is k / count, not k / (count - 1): with six classes the fifth has 4/6 of the way,
    // and the last is set to the end colour itself.
    const double steps[] = {0, 1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0};
    for (int k = 0; k < 5; ++k) {
        CAPTURE(k);
        CHECK(sheet.m_classes.classes[k].color == BlendColor(kBlue, kRed, steps[k]));
    }
    CHECK(sheet.m_classes.classes[5].color == kRed);
}

TEST_CASE_METHOD(PrismSheetFixture, "Class colours in the registry: names of the colour table only, at most 30 characters", "[prism][classes]")
{
    struct Case {
        const char* stored;
        BOOL read;
        COLORREF color;
    };
    // After a good name come an unknown one, one without its closing quote, one longer than 30
    // characters that begins like a known name, and an empty value. In the failing cases the
    // colour must keep the 0 it had before the call.
    const Case cases[] = {
        {"\"Red\"", TRUE, kRed},
        {"\"Nowhere\"", FALSE, 0},
        {"\"Red", FALSE, 0},
        {"\"Redxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"", FALSE, 0},
        {"", FALSE, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.stored);
        AfxGetApp()->WriteProfileString(kPrismClassesSection, "Class0Color", c.stored);
        COLORREF color = 0;
        CHECK(ReadClassColor(0, &color) == c.read);
        CHECK(color == c.color);
    }
    // Writing and reading back checks both directions together: the colour is turned into its name
    // and the name into the same colour.
    REQUIRE(WriteClassColor(1, kBlue));
    COLORREF color = 0;
    CHECK(ReadClassColor(1, &color));
    CHECK(color == kBlue);
    double lo = 0, hi = 0;
    // One number is not a pair; the value is refused instead of giving a class with only one
    // limit.
    AfxGetApp()->WriteProfileString(kPrismClassesSection, "Class2MinMax", "1.5");
    CHECK_FALSE(ReadClassMinMax(2, &lo, &hi));
}

TEST_CASE_METHOD(PrismSheetFixture, "User-defined classes must follow one another within the overall limits", "[prism][classes]")
{
    CPrismMapSheet sheet(layer);
    sheet.LoadWorkingState();
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> limits;
        WORD flags;
        const char* message;
    };
    // The message counts classes from 1. In the first case class 2 ends at 20 but class 3 starts
    // at 25, so class 3 is named. The overall limits matter only with the flag set: that is why 5
    // as a start and 90 as an end are refused against 0 and 100.
    const Case cases[] = {
        {"a gap before class 3", {{0, 10}, {10, 20}, {25, 30}}, 0,
         "Class 3 limits are out of order or not conformal to overall limits"},
        {"class 2 ends below its start", {{0, 10}, {10, 5}}, 0,
         "Class 2 limits are out of order or not conformal to overall limits"},
        {"the first class must start at the overall minimum", {{5, 10}, {10, 100}}, PRISM_CLASS_USER_LIMITS,
         "Class 1 limits are out of order or not conformal to overall limits"},
        {"the last class must end at the overall maximum", {{0, 10}, {10, 90}}, PRISM_CLASS_USER_LIMITS,
         "Class 2 limits are out of order or not conformal to overall limits"},
        {"contiguous classes over the limits", {{0, 10}, {10, 100}}, PRISM_CLASS_USER_LIMITS, ""},
    };
    sheet.m_classMin = 0;
    sheet.m_classMax = 100;
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            // The resize comes before the limits are set, because it may fill in limits for
            // classes it adds.
            sheet.ResizeClasses((int)c.limits.size());
            sheet.m_classes.flags = c.flags;
            for (size_t k = 0; k < c.limits.size(); ++k) {
                sheet.m_classes.classes[k].minimum = c.limits[k].first;
                sheet.m_classes.classes[k].maximum = c.limits[k].second;
            }
            std::string message;
            CPromptScript inner;
            // An answer is queued only where an error box is expected. For the valid case the text
            // stays empty, which the last check compares with the empty expected message.
            if (*c.message)
                inner.AnswerDialog(IDD_ERRORBOX, [&](HWND e) { message = Text(e, IDC_ERRORBOX_TEXT); });
            CHECK(sheet.CheckClassLimits() == (*c.message == 0));
            CHECK(message == c.message);
        }
    }
}

TEST_CASE_METHOD(PrismSheetFixture, "The Color Classes page: its table, limit edits, spectrum and the check on leaving", "[prism][classes][sheet]")
{
    std::string refused, orderMessage;
    double previousMax = 0;
    int method = -1, cells = 0;
    BOOL disabledWithOtherMethod = FALSE, stayed = FALSE;
    COLORREF lastColour = 0;
    Command([&](HWND d) {
        CPrismMapSheet* sheet = SheetOf(d);
        // Colour classes chosen before the page is first shown.
        HWND light = ShowPage(d, 1);
        // Without this the page's controls would be disabled, as the section at the end shows, and
        // none of the following edits could be made.
        SendDlgItemMessageA(light, IDC_PRISM_COLOR_METHOD, CB_SETCURSEL, PRISM_COLOR_CLASSES, 0);
        Notify(light, IDC_PRISM_COLOR_METHOD, CBN_SELCHANGE);
        HWND classes = ShowPage(d, 2);
        // Six classes with five columns each make the 30 cells expected below.
        cells = sheet->m_classesPage.m_table.GetCount();
        SetDlgItemTextA(classes, IDC_PRISM_CLASS_COUNT, "3");
        CPromptScript inner;
        // Each answer is queued before the action that opens its box, since the action does not
        // return until the box is closed.
        inner.AnswerDialog(IDD_ERRORBOX, [&](HWND e) { refused = Text(e, IDC_ERRORBOX_TEXT); });
        // Cells are numbered row by row, five to a row: 3 is the fourth column of the first class,
        // which does not accept edits.
        sheet->m_classesPage.m_table.OnDoubleClick(3);
        inner.AnswerDialog(IDD_EDIT_VALUE, [](HWND e) { SetDlgItemTextA(e, IDC_EDIT_VALUE, "45"); });
        // Cell 10 is the first column of the third class, its minimum. Entering 45 must also move
        // the maximum of class 2 to 45, to leave no gap, and turn the method to user-defined.
        sheet->m_classesPage.m_table.OnDoubleClick(2 * 5);
        previousMax = sheet->m_classes.classes[1].maximum;
        method = (int)SendDlgItemMessageA(classes, IDC_PRISM_CLASS_METHOD, CB_GETCURSEL, 0, 0);
        // The spectrum from green to black over the three classes.
        inner.AnswerDialog(IDD_COLOR_SPECTRUM, [](HWND e) {
            CColorSpectrumDlg* dialog = (CColorSpectrumDlg*)CWnd::FromHandlePermanent(e);
            // The colours are set in the dialog object directly, which bypasses its colour
            // controls.
            dialog->m_start = RGB(0, 255, 0);
            dialog->m_end = kBlack;
        });
        // A click on the "Color" title.
        RECT title = {0, 0, 215, 0};
        // Converts dialog units to pixels, so the click hits the same title whatever the font
        // size.
        MapDialogRect(classes, &title);
        SendMessageA(GetDlgItem(classes, IDC_PRISM_CLASS_TABLE), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.right, 2));
        // The last class receives the end colour exactly, hence black.
        lastColour = sheet->m_classes.classes[2].color;
        // Class 3 now starts at 45 where class 2 ends: make a gap and leave the page.
        sheet->m_classes.classes[2].minimum = 46;
        inner.AnswerDialog(IDD_ERRORBOX, [&](HWND e) { orderMessage = Text(e, IDC_ERRORBOX_TEXT); });
        ShowPage(d, 0);
        // The sheet is asked again after the refused change; the order error must have kept the
        // classes page current.
        stayed = (HWND)SendMessageA(d, PSM_GETCURRENTPAGEHWND, 0, 0) == classes;
        // The gap is closed again so that the sheet can end without another error box.
        sheet->m_classes.classes[2].minimum = 45;
    }, IDCANCEL);
    CHECK(cells == 30);
    CHECK(refused == "This field cannot be edited");
    CHECK(previousMax == 45);
    CHECK(method == PRISM_USER_DEFINED);
    CHECK(lastColour == kBlack);
    CHECK(orderMessage == "Class 3 limits are out of order or not conformal to overall limits");
    CHECK(stayed);

    SECTION("with another colour method every control of the page is disabled")
    {
        // The first sheet was cancelled, so its choice of colour classes is gone and this one
        // opens with the default colour method.
        Command([&](HWND d) {
            HWND classes = ShowPage(d, 2);
            disabledWithOtherMethod = !IsWindowEnabled(GetDlgItem(classes, IDC_PRISM_CLASS_COUNT)) &&
                                      !IsWindowEnabled(GetDlgItem(classes, IDC_PRISM_CLASS_TABLE)) &&
                                      !IsWindowEnabled(GetDlgItem(classes, IDC_PRISM_COLOR_COLUMN));
        }, IDCANCEL);
        CHECK(disabledWithOtherMethod);
    }
}

TEST_CASE_METHOD(PrismSheetFixture, "Apply twice then Cancel keeps both steps, undone one by one", "[prism][sheet]")
{
    REQUIRE(Command([&](HWND d) {
        HWND general = ShowPage(d, 0);
        Scroll(general, IDC_PRISM_ROTATION, WM_HSCROLL, SB_LINEDOWN);
        // The command is sent straight to the sheet, as the button would, and has finished when
        // SendMessage returns. Each Apply must therefore see the rotation as it is at that moment:
        // first 46, then 47.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PRISM_APPLY, BN_CLICKED), 0);
        Scroll(general, IDC_PRISM_ROTATION, WM_HSCROLL, SB_LINEDOWN);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PRISM_APPLY, BN_CLICKED), 0);
    }, IDCANCEL));
    CHECK(script.GetErrors().empty());
    REQUIRE(layer->m_wMapType == MAP_PRISM);
    // Cancel drops only what has changed since the last Apply, here nothing, so 47 stays.
    CHECK(Block()->rotation == 47);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_MAP, IDS_UNDO_MAP});
    REQUIRE(Undo());
    REQUIRE(Block());
    // The first undo goes back to the map of the first Apply, not to the base map; that takes the
    // second one.
    CHECK(Block()->rotation == 46);
    REQUIRE(Undo());
    CHECK(layer->m_wMapType == MAP_BASE);
}

TEST_CASE_METHOD(PrismSheetFixture, "A height column without linked values keeps the General page open", "[prism][sheet]")
{
    std::string message;
    BOOL stayed = FALSE;
    Command([&](HWND d) {
        HWND general = ShowPage(d, 0);
        // The PID column A holds no numbers.
        SendDlgItemMessageA(general, IDC_PRISM_HEIGHT_COLUMN, CB_SETCURSEL, 0, 0);
        CPromptScript inner;
        // The choice itself already reports the column, so this first box is just closed. The
        // answer queued after it reads the text of the second box, which comes from trying to
        // leave the page.
        inner.AnswerDialog(IDD_ERRORBOX, nullptr);
        Notify(general, IDC_PRISM_HEIGHT_COLUMN, CBN_SELCHANGE);
        inner.AnswerDialog(IDD_ERRORBOX, [&](HWND e) { message = Text(e, IDC_ERRORBOX_TEXT); });
        ShowPage(d, 1);
        // The change to page 1 must have been refused, so the General page is still the current
        // one.
        stayed = (HWND)SendMessageA(d, PSM_GETCURRENTPAGEHWND, 0, 0) == general;
    }, IDCANCEL);
    CHECK(message == "There is no valid numeric data (within limits) in column A, or PID is invalid");
    CHECK(stayed);
}
