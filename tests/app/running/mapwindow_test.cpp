// What a user meets in a map window of the running program: Fit to Window takes in the
// graticule's labels, a region's size label follows the distance units of the Preferences, text
// and symbols taller than 8,192 pixels reach a 1,200 dpi page, and Undo of an unlinked pin map
// gives the Layer Manager its pin icon back.
#include "RunningProgram.h"

#include "app/LayerTreeCtrl.h"
#include "app/PreferencePages.h"
#include "app/Preferences.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "document/CurrentDoc.h"
#include "document/GraticuleParams.h"
#include "document/UNITS.h"
#include "resources/resource.h"
#include "tests/support/PdfReadBack.h"
#include "thematic/GraticuleDlg.h"
#include "thematic/PinMapSheet.h"
#include "view/CurrentDocGuard.h"

#include <cfloat>
#include <set>
#include <winspool.h>

using namespace running;

namespace {

// The part of the page the view shows, in logical units.
RECT VisibleRect(CPlotView* view)
{
    RECT client;
    view->GetClientRect(&client);
    POINT p[2] = {{client.left, client.top}, {client.right, client.bottom}};
    view->ClientDPtoLP(p, 2);
    return {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

} // namespace

TEST_CASE("Fit to Window shows the whole graticule with its labels", "[mapwindow]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("fitted", 3, 2, 8));
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    {
        CPromptScript script;
        script.AnswerDialog(IDD_GRATICULE, [](HWND d) {
            CheckDlgButton(d, IDC_GRAT_LAT_SHOW, BST_CHECKED);
            CheckDlgButton(d, IDC_GRAT_LON_SHOW, BST_CHECKED);
        });
        Command(1091);
        CheckClean(script, "graticule");
    }
    REQUIRE(IsGraticuleShown(doc));
    FocusWindow(view);
    PressKeys({VK_CONTROL, 'D'});
    PumpWaiting();
    const RECT shown = VisibleRect(view);
    const RECT objects = doc->m_layers.m_pCurrent->m_rcBounds;
    // The graticule's lines and labels as the document measures them for the view.
    RECT graticule;
    {
        CCurrentDocGuard current(doc, view);
        doc->ComputeExtent(TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);
        graticule = doc->m_mapSettings.graticule.extent;
    }
    CAPTURE(shown.left, shown.top, shown.right, shown.bottom);
    CAPTURE(graticule.left, graticule.top, graticule.right, graticule.bottom);
    CAPTURE(objects.left, objects.top, objects.right, objects.bottom);
    // The labels lie outside the areas, and the window takes them in.
    REQUIRE(graticule.left <= graticule.right);
    CHECK(!Contains(objects, graticule));
    CHECK(Contains(shown, graticule));
    CHECK(Contains(shown, objects));
}

namespace {

// A press, moves and release over the view, as the user drags.
void Drag(CPlotView* view, POINT from, POINT to)
{
    const HWND w = view->m_hWnd;
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    PostMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    PostMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    PumpWaiting();
}

// Edit > Preferences with the surface distance units chosen on the Units page.
void ChooseDistanceUnits(int code)
{
    CPromptScript script;
    script.AnswerDialog(IDD_PREFERENCES, [code](HWND sheet) {
        SendMessageA(sheet, PSM_SETCURSEL, PREFS_PAGE_UNITS, 0);
        const HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        const HWND combo = GetDlgItem(page, IDC_PREFS_DIST_UNITS);
        int chosen = -1;
        for (int i = 0, n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i)
            if ((int)SendMessageA(combo, CB_GETITEMDATA, i, 0) == code)
                chosen = i;
        REQUIRE(chosen >= 0);
        SendMessageA(combo, CB_SETCURSEL, chosen, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_PREFS_DIST_UNITS, CBN_SELCHANGE), (LPARAM)combo);
    });
    Command(1005);
    CheckClean(script, "preferences");
}

} // namespace

TEST_CASE("A region's size label follows the distance units chosen in the Preferences", "[mapwindow]")
{
    // New maps measure in miles again afterwards, as before the test.
    struct StoredUnits {
        StoredUnits() { DeleteProgramValue("Settings", "DistUnits"); }
        ~StoredUnits() { DeleteProgramValue("Settings", "DistUnits"); }
    } stored;
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("regions", 3, 2, 8));
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    REQUIRE(doc->GetDistUnits() == 1);
    RECT client;
    view->GetClientRect(&client);
    const POINT centre = {client.right / 2, client.bottom / 2};
    FocusWindow(view);
    // A region circle, then with Add Regions on a region square beside it.
    Command(ID_REGION_BY_CIRCLE);
    Drag(view, centre, {centre.x + 60, centre.y + 40});
    Command(1130);
    Command(ID_REGION_BY_SQUARE);
    Drag(view, {centre.x - 150, centre.y - 60}, {centre.x - 110, centre.y - 20});
    std::vector<DL_Solid*> regions;
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (DL_Solid* s = dynamic_cast<DL_Solid*>(list->GetNextObject(pos)))
            if (s->IsRegionObject())
                regions.push_back(s);
    REQUIRE(regions.size() == 2);
    std::vector<double> miles;
    for (DL_Solid* r : regions) {
        REQUIRE(r->GetSIDLabel() != NULL);
        CHECK(std::string(static_cast<DL_Text*>(r->GetSIDLabel())->m_text).find(" mi") != std::string::npos);
        miles.push_back(r->m_dataRow);
    }
    // The square's label as a map file of an earlier version keeps it: without the size-label bit.
    DL_Text* older = static_cast<DL_Text*>(regions[1]->GetSIDLabel());
    CHECK((static_cast<DL_Text*>(regions[0]->GetSIDLabel())->m_labelFlags & TLF_SIZE_LABEL) != 0);
    older->m_labelFlags &= (WORD)~TLF_SIZE_LABEL;

    // To kilometres and back: the sizes converted through metres, the labels rewritten and
    // measured again.
    for (int units : {2, 1}) {
        CAPTURE(units);
        ChooseDistanceUnits(units);
        CHECK(doc->GetDistUnits() == units);
        for (size_t i = 0; i < regions.size(); ++i) {
            CAPTURE(i);
            DL_Text* label = static_cast<DL_Text*>(regions[i]->GetSIDLabel());
            CHECK(regions[i]->m_dataRow == Approx(ConvertFromMetres(units, ConvertToMetres(1, miles[i]))));
            CCurrentDocGuard current(doc, view);
            char text[UNIT_TEXT_SIZE];
            FormatDistanceText(units, regions[i]->m_dataRow, text);
            CHECK(std::string((LPCSTR)label->m_text) == text);
            const RECT shown = label->m_rect;
            label->MeasureText();
            label->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
            CHECK(EqualRect(&shown, &label->m_rect));
        }
    }
}

namespace {

// The default printer set to print at the given resolution for the scope, as the user sets it in
// the printer's settings; its own settings back at the end.
class PrinterResolution
{
public:
    explicit PrinterResolution(short dpi)
    {
        char name[256];
        DWORD size = sizeof name;
        REQUIRE(GetDefaultPrinterA(name, &size));
        REQUIRE(OpenPrinterA(name, &m_printer, NULL));
        DWORD needed = 0;
        GetPrinterA(m_printer, 9, NULL, 0, &needed);
        m_kept.resize(needed);
        REQUIRE(GetPrinterA(m_printer, 9, m_kept.data(), needed, &needed));
        const LONG bytes = DocumentPropertiesA(NULL, m_printer, name, NULL, NULL, 0);
        REQUIRE(bytes > 0);
        std::vector<BYTE> mode(bytes);
        DEVMODEA* m = (DEVMODEA*)mode.data();
        REQUIRE(DocumentPropertiesA(NULL, m_printer, name, m, NULL, DM_OUT_BUFFER) == IDOK);
        m->dmPrintQuality = m->dmYResolution = dpi;
        m->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
        PRINTER_INFO_9A info = {m};
        REQUIRE(SetPrinterA(m_printer, 9, (BYTE*)&info, 0));
    }
    ~PrinterResolution()
    {
        PRINTER_INFO_9A* kept = (PRINTER_INFO_9A*)m_kept.data();
        CHECK(SetPrinterA(m_printer, 9, (BYTE*)kept, 0));
        ClosePrinter(m_printer);
    }

private:
    HANDLE m_printer = NULL;
    std::vector<BYTE> m_kept;
};

} // namespace

TEST_CASE("A poster title and a large symbol taller than 8,192 pixels reach a 1,200 dpi page", "[mapwindow][print]")
{
    REQUIRE(!PdfFolder().empty());
    PrinterResolution resolution(1200);
    StoreSettingLine("prReduce* = t", FALSE);
    StoreSettingLine("prScale* = 100", FALSE);
    // 7.5 and 7 inches tall: 9,000 and 8,400 printer pixels.
    for (const char* kind : {"text", "symbol"}) {
        CAPTURE(kind);
        CPlotDoc* doc = NewMap();
        DisplayObject* object;
        {
            CPlotDocPin pin(doc);
            DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
            const tagGPOINT at = {0, 0};
            if (std::string(kind) == "text") {
                FONTBUNDLE font = doc->m_defFont;
                font.height = 540;
                object = CreateText(list, DO_TEXT, &at, 0.0, &font, "H", 0, 1);
            } else {
                SymbolSpec symbol = doc->m_defSymbol;
                symbol.font = -1;
                symbol.number = 1;
                symbol.size = 7000;
                object = CreatePoint(list, &at, &symbol, 0.0, 1, 0, DBL_MAX);
            }
        }
        REQUIRE(object);
        const RECT box = object->m_rect;
        CPlotView* view = ViewOf(doc);
        REQUIRE(view);
        const std::set<std::string> before = ListPdfs();
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        const std::string pdf = WaitForNewPdf(before);
        REQUIRE(!pdf.empty());
        const PdfPage page = RenderPdfPage(pdf, 1);
        REQUIRE(page.width > 0);
        // The object's rectangle in points from the page's top-left corner.
        const RECT& sheet = doc->m_rcPage;
        auto points = [](LONG v, LONG origin) { return (LONG)((v - origin) * 72 / 1000); };
        const RECT expected = {points(box.left, sheet.left), points(box.top, sheet.top), points(box.right, sheet.left),
                               points(box.bottom, sheet.top)};
        const RECT ink = page.InkBox();
        CAPTURE(expected.left, expected.top, expected.right, expected.bottom);
        CAPTURE(ink.left, ink.top, ink.right, ink.bottom);
        REQUIRE(ink.right >= ink.left);
        // The glyph or symbol stands tall in its rectangle, and nothing else is drawn.
        CHECK(ink.bottom - ink.top > (expected.bottom - expected.top) / 3);
        CHECK(ink.left >= expected.left - 4);
        CHECK(ink.right <= expected.right + 4);
        CHECK(ink.top >= expected.top - 4);
        CHECK(ink.bottom <= expected.bottom + 4);
        doc->SetModifiedFlag(FALSE);
    }
    StoreSettingLine("prReduce", FALSE);
    StoreSettingLine("prScale", FALSE);
}

namespace {

// The Layer Manager's icon of its top row as the screen shows it.
std::vector<COLORREF> TopLayerIcon()
{
    CLayerTreeCtrl& tree = Frame().GetLayerManagerBar().GetTree();
    PumpWaiting();
    HDC dc = ::GetDC(tree.m_hWnd);
    std::vector<COLORREF> pixels;
    const int top = tree.GetRowHeight() / 2 - 8;
    for (int y = top; y < top + CLayerTreeCtrl::ICON_SIZE; ++y)
        for (int x = CLayerTreeCtrl::ICON_X; x < CLayerTreeCtrl::ICON_X + CLayerTreeCtrl::ICON_SIZE; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(tree.m_hWnd, dc);
    return pixels;
}

} // namespace

TEST_CASE("Undo gives an unlinked pin map back its icon in the Layer Manager", "[mapwindow]")
{
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("pinned", 3, 2, 8);
    ImportShapefile(shp);
    LoadData(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    if (!Frame().GetLayerManagerBar().IsBarVisible())
        Command(1021);
    REQUIRE(Frame().GetLayerManagerBar().IsBarVisible());
    const std::vector<COLORREF> base = TopLayerIcon();
    auto pinMap = [&] {
        CPromptScript script;
        script.AnswerDialog(IDD_PIN_MAP, [](HWND) {});
        Command(MAP_PIN);
        CheckClean(script, "pin map");
        REQUIRE(layer->m_wMapType == MAP_PIN);
    };
    pinMap();
    const std::vector<COLORREF> pin = TopLayerIcon();
    REQUIRE((pin != base));

    const char* way = "Base Map";
    SECTION("unlinked by Base Map")
    {
        Command(MAP_BASE);
    }
    SECTION("unlinked by closing its worksheet window and breaking the link")
    {
        way = "closing the worksheet window";
        CWksView* sheet = OpenLayerWorksheet();
        CPromptScript closing;
        closing.AnswerDialog(IDD_ERRORBOX, nullptr, IDCANCEL);
        sheet->GetParentFrame()->SendMessage(WM_CLOSE);
        PumpWaiting();
        CheckClean(closing, "breaking the link");
        CHECK(layer->m_pWorksheet == NULL);
    }
    CAPTURE(way);
    // Icons are compared whole: a differing pixel list says nothing more.
    REQUIRE(layer->m_wMapType == MAP_BASE);
    CHECK((TopLayerIcon() == base));
    Command(ID_EDIT_UNDO);
    REQUIRE(layer->m_wMapType == MAP_PIN);
    CHECK((TopLayerIcon() == pin));
    Command(ID_EDIT_REDO);
    REQUIRE(layer->m_wMapType == MAP_BASE);
    CHECK((TopLayerIcon() == base));
}
