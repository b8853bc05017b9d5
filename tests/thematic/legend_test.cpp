// The legend object: layout at LogPerInch 1000, placement, rebuild in the same object, unlink,
// undo, the archive record, drawing; the Legend dialog by map kind.
#include "HatchFixture.h"
#include "ThemeFixture.h"
#include "core/settings/defset.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "document/LayerList.h"
#include "document/Legend.h"
#include "tests/document/IdentityLoadContext.h"
#include "tests/document/LayerTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/view/Fixture.h"
#include "thematic/Legend.h"
#include "thematic/LegendDlg.h"
#include "ui/LabelFormatDlg.h"
#include "view/PastePlacement.h"

namespace {

// The margin of 0.125 inch at 1000 units per inch.
const LONG G = 125;
// Frame and sample have different colours, so a single pixel tells which of them was drawn there.
const FILLBUNDLE kFrameFill = {RGB(255, 0, 0), RGB(255, 255, 255), 2, -2, 1.0f};
const FILLBUNDLE kSampleFill = {RGB(0, 0, 255), RGB(255, 255, 255), 2, -2, 1.0f};
const LINEBUNDLE kNoLine = {0, 5, 0, 0};

// The stub kinds' legend: one sample of the given width, 200 high, and its text.
struct StubLegend {
    // The entry maker is called through a plain function pointer and has no object of its own, so
    // tests set the sample's width and read back the entries' top through these statics.
    static inline LONG width = 300;
    static inline LONG top = -1;
    // Follows the entry makers' contract: add the parts to the legend's contents, widen the extent
    // by each part's rectangle, and return FALSE if a part could not be made.
    static BOOL Make(PlotLayer*, LegendBuildContext* c, FONTBUNDLE* font)
    {
        top = c->top;
        const tagGRECT r = {(double)c->sampleLeft, (double)c->top, (double)(c->sampleLeft + width),
                            (double)(c->top + 200)};
        DL_Solid* sample =
            CreateSolid(c->legend->GetContents(), DO_RECTANGLE, 0, 0.0, &r, &kNoLine, &kSampleFill, 0.0, 0, 1);
        if (!sample)
            return FALSE;
        IncludeRect(c->extent, &sample->m_rect);
        DL_Text* text = AddLegendText(c->legend->GetContents(), c->sampleLeft + width + c->textGap, c->top, "1 to 2",
                                      font, 0);
        if (!text)
            return FALSE;
        IncludeRect(c->extent, &text->m_rect);
        return TRUE;
    }
};

struct LegendFixture : ThemeFixture {
    LegendFixture()
    {
        // Both stub kinds share one maker, so a switch from MAP_DENSITY to MAP_FLOW changes the
        // legend's kind without changing its content.
        stubOne.legend = stubTwo.legend = &StubLegend::Make;
        themes.editLayerLegend = &EditLayerLegend;
        // The static width outlives a test, so it is put back to 300 for each new fixture.
        StubLegend::width = 300;
        layer->m_wMapType = MAP_DENSITY;
        font = doc->m_defFont;
        font.height = 10;
        font.attrib = 0;
    }
    // A new legend; the placement is cancelled.
    DL_Legend* Build(WORD flags, const char* title, const char* subtitle, BOOL cancelPlacement = TRUE)
    {
        // The key is posted, not sent, so it waits in the queue until the placement loop inside
        // BuildLayerLegend reads it. It has to be there beforehand, because the build does not
        // return until the placement ends.
        if (cancelPlacement)
            PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        return BuildLayerLegend(layer, flags, title, subtitle, kNoLine, kFrameFill, font, LabelFormat(), 3, FALSE);
    }
    // Lists the parts in their stored order: frame, title, subtitle, then the entries. The vector
    // holds pointers, so comparing two of them tells whether the very same objects are still
    // there, not just equal ones.
    std::vector<DisplayObject*> Parts(DL_Legend* legend)
    {
        std::vector<DisplayObject*> parts;
        for (POSITION pos = legend->GetContents()->GetHeadPosition(); pos;)
            parts.push_back(legend->GetContents()->GetNextObject(pos));
        return parts;
    }
    FONTBUNDLE font;
};

LONG Width(const RECT& r)
{
    return r.right - r.left;
}

LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}

} // namespace

TEST_CASE("A legend lays out frame, headers and entries with the 0.125 inch margin", "[legend]")
{
    LegendFixture f;
    SECTION("empty title and subtitle: entries at G, header flags cleared, rounded frame")
    {
        // Both header flags are requested, but the strings are empty, so the build has to drop the
        // flags and make no text parts for them.
        DL_Legend* legend = f.Build(LEGF_TITLE | LEGF_SUBTITLE, "", "");
        REQUIRE(legend);
        CHECK(StubLegend::top == G);
        CHECK((legend->m_wLegendFlags & (LEGF_TITLE | LEGF_SUBTITLE)) == 0);
        std::vector<DisplayObject*> parts = f.Parts(legend);
        // Frame, sample and entry text.
        REQUIRE(parts.size() == 3);
        CHECK(parts[0]->GetTypeCode() == DO_ROUNDRECT);
        CHECK(EqualRect(&legend->m_rect, &parts[0]->m_rect));
        CHECK(f.layer->m_pLegend == legend);
        CHECK(legend->m_wMapType == MAP_DENSITY);
        // The sample sits G inside the frame's top-left corner.
        CHECK(parts[1]->m_rect.left - parts[0]->m_rect.left == G);
        CHECK(parts[1]->m_rect.top - parts[0]->m_rect.top == G);
        // The bottom margin is measured from the sample, which at 200 units reaches lower than the
        // text beside it.
        CHECK(parts[0]->m_rect.bottom - parts[1]->m_rect.bottom == G);
    }
    SECTION("flag 0x08 makes the frame a rectangle; a title moves the entries down")
    {
        DL_Legend* legend = f.Build(LEGF_RECT_FRAME, "Population", "");
        REQUIRE(legend);
        std::vector<DisplayObject*> parts = f.Parts(legend);
        REQUIRE(parts.size() == 4);
        CHECK(parts[0]->GetTypeCode() == DO_RECTANGLE);
        // The title flag was not passed in; a title that is not empty sets it.
        CHECK(legend->m_wLegendFlags == (LEGF_RECT_FRAME | LEGF_TITLE));
        DL_Text* title = GetLegendHeaderText(legend, 0);
        REQUIRE(title);
        CHECK(title->m_text == "Population");
        CHECK(GetLegendHeaderText(legend, 1) == NULL);
        CHECK(GetLegendFont(legend) == title);
        const LONG h = Height(title->m_rect);
        CHECK(title->m_rect.top - parts[0]->m_rect.top == G);
        // Each quarter is cut to a whole number separately. With h = 150 the entries start at 125
        // + 150 + 37 + 37 = 349, whereas h / 2 would give 350.
        CHECK(StubLegend::top == G + h + h / 4 + h / 4);
    }
    SECTION("a right-aligned title ends G inside the frame's right edge")
    {
        // Entries far wider than the headers set the frame's width, so right alignment really has
        // to move the two texts.
        StubLegend::width = 3000;
        f.font.attrib = 2;
        DL_Legend* legend = f.Build(0, "T", "Sub");
        REQUIRE(legend);
        DL_Text* title = GetLegendHeaderText(legend, 0);
        DL_Text* subtitle = GetLegendHeaderText(legend, 1);
        REQUIRE(title);
        REQUIRE(subtitle);
        CHECK(subtitle->m_text == "Sub");
        const RECT frame = f.Parts(legend)[0]->m_rect;
        CHECK(std::abs(frame.right - G - title->m_rect.right) <= 1);
        CHECK(std::abs(frame.right - G - subtitle->m_rect.right) <= 1);
    }
    SECTION("a kind's failing entry discards the new legend and keeps the old one")
    {
        DL_Legend* legend = f.Build(0, "A", "");
        REQUIRE(legend);
        const std::vector<DisplayObject*> before = f.Parts(legend);
        f.stubOne.legend = [](PlotLayer*, LegendBuildContext*, FONTBUNDLE*) -> BOOL { return FALSE; };
        // No Escape is posted here, as the build fails before a placement would read it and the
        // key would stay in the queue.
        CHECK(f.Build(0, "B", "", FALSE) == NULL);
        CHECK(f.layer->m_pLegend == legend);
        // The parts must be the same objects, which shows that the failed build did not touch the
        // old legend's contents.
        CHECK(f.Parts(legend) == before);
    }
}

TEST_CASE("A cancelled placement puts the legend bottom-right, half an inch inside the page", "[legend]")
{
    LegendFixture f;
    // The view shows the page's bottom-right corner with room beyond it.
    const RECT page = f.doc->m_rcPage;
    f.view->ZoomAboutPoint(page.right, page.bottom, 1000.0 / 96 / 10);
    DrainMessages();
    DL_Legend* legend = f.Build(0, "Legend", "");
    REQUIRE(legend);
    CHECK(legend->m_rect.right <= page.right - 500);
    CHECK(legend->m_rect.bottom <= page.bottom - 500);
    // Half an inch is 500 units. Together with the two checks above, this allows the edges one
    // unit of rounding and no more.
    CHECK(legend->m_rect.right >= page.right - 501);
    CHECK(legend->m_rect.bottom >= page.bottom - 501);
    // Placed by the user: centred on the cursor, kept on the page when the cursor is beyond it.
    struct Case {
        const char* what;
        LONG x, y;       // the cursor on the page
        bool centred;    // else its right and bottom on the page's
    };
    const Case cases[] = {{"inside", page.right - 1500, page.bottom - 1500, true},
                          {"beyond", page.right + 300, page.bottom + 300, false}};
    for (const Case& c : cases) {
        INFO(c.what);
        // The page point is converted to device units, which are client coordinates, and then to
        // screen coordinates, because SetCursorPos expects those.
        POINT cursor = {c.x, c.y};
        HDC dc = CZoomView::GetPreparedDC(f.hwnd);
        LPtoDP(dc, &cursor, 1);
        ReleaseDC(f.hwnd, dc);
        ClientToScreen(f.hwnd, &cursor);
        SetCursorPos(cursor.x, cursor.y);
        // Return accepts the placement at the cursor. Like the Escape in Build, it must be queued
        // before the build starts.
        PostMessageA(f.hwnd, WM_KEYDOWN, VK_RETURN, 0);
        // With the pointer cleared, the build makes a new legend and asks for a position instead
        // of rebuilding the one that is already placed.
        f.layer->m_pLegend = NULL;
        DL_Legend* placed = f.Build(0, "Placed", "", FALSE);
        REQUIRE(placed);
        CHECK(placed != legend);
        if (c.centred) {
            // The cursor can only stand on whole pixels, so its page position is met
            // approximately; the tolerance absorbs that rounding.
            CHECK(std::abs(MidpointInt(placed->m_rect.left, placed->m_rect.right) - c.x) <= 12);
            CHECK(std::abs(MidpointInt(placed->m_rect.top, placed->m_rect.bottom) - c.y) <= 12);
        } else {
            // The cursor is 300 units past both edges, so centring there would leave the page. The
            // legend is moved back until it touches the right and bottom edges exactly.
            CHECK(placed->m_rect.right == page.right);
            CHECK(placed->m_rect.bottom == page.bottom);
        }
    }
}

TEST_CASE("A legend on the page that grows in a rebuild stays on the page", "[legend]")
{
    LegendFixture f;
    DL_Legend* legend = f.Build(0, "Legend", "");
    REQUIRE(legend);
    const RECT page = f.doc->m_rcPage;
    REQUIRE(legend->m_rect.right <= page.right);
    StubLegend::width = 3000;   // its entries now far wider than the room right of its centre
    REQUIRE(RebuildLayerLegend(f.layer));
    CHECK(Width(legend->m_rect) > 3000);
    // A rebuild keeps the legend's centre, which would push the wider legend over the right edge;
    // it is moved left just far enough to touch that edge.
    CHECK(legend->m_rect.right == page.right);
    CHECK(legend->m_rect.left >= page.left);
}

TEST_CASE("A rebuild keeps the object and the user's scale; another kind gets the natural size", "[legend]")
{
    LegendFixture f;
    DL_Legend* legend = f.Build(0, "Legend", "");
    REQUIRE(legend);
    const RECT natural = legend->m_rect;
    // The user doubles it about its top-left corner.
    const RECT doubled = {natural.left, natural.top, natural.left + 2 * Width(natural),
                          natural.top + 2 * Height(natural)};
    // FitToRect maps the first rectangle onto the second, which is how a resize by the user is
    // imitated here. The doubled size must survive the next rebuild.
    legend->FitToRect(&natural, &doubled, FALSE);
    REQUIRE(Width(legend->m_rect) == Width(doubled));

    REQUIRE(RebuildLayerLegend(f.layer));
    CHECK(f.layer->m_pLegend == legend);
    // The parts are laid out at natural size and then scaled, so rounding may add up to a few
    // units.
    CHECK(std::abs(Width(legend->m_rect) - Width(doubled)) <= 4);
    CHECK(std::abs(Height(legend->m_rect) - Height(doubled)) <= 4);
    const LONG cx = MidpointInt(doubled.left, doubled.right), cy = MidpointInt(doubled.top, doubled.bottom);
    CHECK(std::abs(MidpointInt(legend->m_rect.left, legend->m_rect.right) - cx) <= 1);

    // A new kind drops the user's scale, so the size is compared with the natural one, while the
    // centre is still that of the doubled rectangle.
    f.layer->m_wMapType = MAP_FLOW;
    REQUIRE(RebuildLayerLegend(f.layer));
    CHECK(f.layer->m_pLegend == legend);
    CHECK(legend->m_wMapType == MAP_FLOW);
    CHECK(std::abs(Width(legend->m_rect) - Width(natural)) <= 2);
    CHECK(std::abs(Height(legend->m_rect) - Height(natural)) <= 2);
    CHECK(std::abs(MidpointInt(legend->m_rect.left, legend->m_rect.right) - cx) <= 1);
    CHECK(std::abs(MidpointInt(legend->m_rect.top, legend->m_rect.bottom) - cy) <= 1);
}

TEST_CASE("Undo of a rebuild gives the same legend its old parts and rectangle", "[legend]")
{
    LegendFixture f;
    DL_Legend* legend = f.Build(0, "Legend", "");
    REQUIRE(legend);
    const std::vector<DisplayObject*> before = f.Parts(legend);
    const RECT rect = legend->m_rect;
    // The wider sample and the other kind make the rebuilt legend differ in both size and map
    // type, so undo and redo can be told apart by either.
    f.layer->m_wMapType = MAP_FLOW;
    StubLegend::width = 900;
    REQUIRE(BeginUndo(IDS_UNDO_MAP));
    REQUIRE(RebuildLayerLegend(f.layer));
    REQUIRE(EndUndo(TRUE));
    CHECK(f.Parts(legend) != before);
    CHECK(Width(legend->m_rect) > Width(rect));
    REQUIRE(Undo());
    CHECK(f.layer->m_pLegend == legend);
    // Undo has to bring back the original part objects themselves, not copies of them.
    CHECK(f.Parts(legend) == before);
    CHECK(EqualRect(&legend->m_rect, &rect));
    // The layer's own type was changed before the undo step began; what is restored here is the
    // type recorded in the legend.
    CHECK(legend->m_wMapType == MAP_DENSITY);
    REQUIRE(Redo());
    CHECK(legend->m_wMapType == MAP_FLOW);
    CHECK(Width(legend->m_rect) > Width(rect));
}

TEST_CASE("A header flag whose text is missing makes the rebuild fail without change", "[legend]")
{
    LegendFixture f;
    DL_Legend* legend = f.Build(0, "", "");
    REQUIRE(legend);
    const std::vector<DisplayObject*> before = f.Parts(legend);
    // A set title flag promises that the part after the frame is a text. Without that check the
    // sample would be handled as a DL_Text.
    legend->m_wLegendFlags |= LEGF_TITLE | LEGF_SUBTITLE;   // the second part is a sample, not a text
    CHECK_FALSE(RebuildLayerLegend(f.layer));
    LegendSettings settings;
    // Reading the settings refuses the same mismatch, so a legend in this state cannot be opened
    // for editing either.
    CHECK_FALSE(LoadLegendSettings(f.layer, &settings));
    CHECK(f.Parts(legend) == before);
}

TEST_CASE("Unlink leaves frame, texts and samples as layer objects that refreshes leave alone", "[legend]")
{
    LegendFixture f;
    LegendSettings s;
    // Works on a layer that has no legend yet and fills in the defaults that the next lines
    // override.
    REQUIRE(LoadLegendSettings(f.layer, &s));
    s.flags = LEGF_UNLINK | LEGF_RECT_FRAME;
    s.title = "Title";
    s.fill = kFrameFill;
    PostMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    REQUIRE(BeginUndo(IDS_UNDO_LEGEND));
    REQUIRE(CreateOrUpdateLegend(f.layer, s, FALSE));
    REQUIRE(EndUndo(TRUE));
    CHECK(f.layer->m_pLegend == NULL);
    DisplayList* list = f.layer->GetObjectList();
    REQUIRE(list->GetCount() == 5);   // the area, frame, title, sample, text
    std::vector<BYTE> types;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        types.push_back(list->GetNextObject(pos)->GetTypeCode());
    CHECK(types == std::vector<BYTE>{DO_AREA, DO_RECTANGLE, DO_TEXT, DO_RECTANGLE, DO_TEXT});
    // With no legend linked, a rebuild succeeds and does nothing, so the loose parts stay as they
    // are.
    CHECK(RebuildLayerLegend(f.layer));
    CHECK(list->GetCount() == 5);
    // Undo brings the legend back with its parts.
    REQUIRE(Undo());
    // The layer had no legend before the step, so undo removes the four parts and leaves just the
    // area.
    CHECK(list->GetCount() == 1);
    CHECK(f.layer->m_pLegend == NULL);
}

TEST_CASE("A themed layer with its legend goes save, load, save byte-identical; samples are clamped", "[legend]")
{
    LegendFixture f;
    IdentityLoadContext context;
    f.layer->m_pThematic = new ThematicBlock(MAP_DENSITY, sizeof(DensityBlock));
    f.layer->m_dbHandles[0] = 1;   // a data link, without which the theme is not stored
    f.layer->m_nVariables = 1;     // the block's data column, as an apply records it
    DL_Legend* legend = f.Build(LEGF_ASCENDING, "Legend", "of data");
    REQUIRE(legend);
    legend->m_nSamples = 7;
    strcpy(legend->m_labelFormat.prefix, "$");
    LayerList& layers = f.doc->m_layers;
    const Bytes first = StoreForDoc(f.doc, [&](CArchive& ar) { layers.Serialize(ar); });
    // After the class name: u8 type 9, u8 flags, the rectangle, u32 owner, u8 has-transform,
    // then u16 flags, u16 map type and u32 samples.
    const std::string needle = "DL_Legend";
    // The archive writes the class name ahead of the object's data, so the name marks where the
    // legend's record begins.
    auto at = std::search(first.begin(), first.end(), needle.begin(), needle.end());
    REQUIRE(at != first.end());
    const size_t base = (size_t)(at - first.begin()) + needle.size();
    REQUIRE(first[base] == DO_LEGEND);
    // The fixed fields take 1 + 1 + 16 + 4 + 1 = 23 bytes, which puts the has-transform byte at
    // base + 22. A transform adds 48 bytes, and the flags and map type 4 more, so the sample count
    // is at base + 27 without a transform and base + 75 with one.
    const size_t samplesAt = base + 1 + 1 + 16 + 4 + 1 + (first[base + 22] ? 48 : 0) + 4;
    REQUIRE(samplesAt + 4 <= first.size());
    CHECK(*(uint16_t*)&first[samplesAt - 4] == (LEGF_ASCENDING | LEGF_TITLE | LEGF_SUBTITLE));
    CHECK(*(uint16_t*)&first[samplesAt - 2] == MAP_DENSITY);
    CHECK(*(uint32_t*)&first[samplesAt] == 7);
    // 7 is within 2 to 100 and stays, 0 and 1 are raised to 2, and 101 is lowered to 100.
    for (DWORD stored : {7u, 0u, 1u, 101u}) {
        CAPTURE(stored);
        Bytes bytes = first;
        memcpy(&bytes[samplesAt], &stored, 4);
        // This destroys the layer that f.layer points to; the pointer is invalid until it is set
        // to the loaded layer below.
        layers.DeleteAllLayers();
        f.log.clear();
        LoadForDoc(f.doc, bytes, [&](CArchive& ar) { layers.Serialize(ar); });
        // Loading asks once for the data source, with an empty path, and makes no link call.
        CHECK(f.log == "ensure:;");
        REQUIRE(layers.GetCount() == 1);
        f.layer = layers.GetLastLayer();
        f.layer->m_dbHandles[0] = 1;   // what the data source's link gives
        CHECK(f.layer->m_wMapType == MAP_DENSITY);
        DL_Legend* read = static_cast<DL_Legend*>(f.layer->m_pLegend);
        REQUIRE(read);
        CHECK(read->m_nSamples == (stored == 7 ? 7u : stored < 2 ? 2u : 100u));
        // Frame, title, subtitle, sample and entry text.
        CHECK(read->GetContents()->GetCount() == 5);
        CHECK(GetLegendHeaderText(read, 1)->m_text == "of data");
        CHECK(std::string(read->m_labelFormat.prefix) == "$");
        // Only the unaltered bytes can be expected to come back identical; in the other cases the
        // sample count was changed in the bytes.
        if (stored == 7) {
            const Bytes again = StoreForDoc(f.doc, [&](CArchive& ar) { layers.Serialize(ar); });
            CHECK(again == first);
        }
    }
    SECTION("without its data the layer loads as a base map without legend")
    {
        // The data source now reports nothing found, so the theme in the same stored bytes has
        // nothing to attach to. Only the area should be left on the layer.
        f.dataFound = FALSE;
        layers.DeleteAllLayers();
        LoadForDoc(f.doc, first, [&](CArchive& ar) { layers.Serialize(ar); });
        REQUIRE(layers.GetCount() == 1);
        PlotLayer* layer = layers.GetLastLayer();
        CHECK(layer->m_wMapType == MAP_BASE);
        CHECK(layer->m_pThematic == NULL);
        CHECK(layer->m_pLegend == NULL);
        CHECK(layer->GetObjectList()->GetCount() == 1);
        // The fixture's previous layer was deleted above, so its pointer is moved on to the loaded
        // one.
        f.layer = layer;
    }
}

TEST_CASE("The layer draws its legend's frame and samples", "[legend]")
{
    LegendFixture f;
    DL_Legend* legend = f.Build(LEGF_RECT_FRAME, "", "");
    REQUIRE(legend);
    // The legend is moved without scaling to (20, 20), so that its top-left part falls on the
    // small canvas.
    const RECT at = {20, 20, 20 + Width(legend->m_rect), 20 + Height(legend->m_rect)};
    const RECT from = legend->m_rect;
    legend->FitToRect(&from, &at, FALSE);
    const RECT sample = f.Parts(legend)[1]->m_rect;
    DibCanvas canvas(900, 600);
    const RECT clip = {0, 0, 900, 600};
    REQUIRE(f.layer->Draw(canvas.gdc, &clip, FALSE));
    // Half a margin in from the corner, at 62 units, lies between the frame's edge and the sample,
    // so the frame's fill must show there.
    CHECK(canvas.Pixel(at.left + G / 2, at.top + G / 2) == RGB(255, 0, 0));
    CHECK(canvas.Pixel(MidpointInt(sample.left, sample.right), MidpointInt(sample.top, sample.bottom)) ==
          RGB(0, 0, 255));
    CHECK(canvas.Pixel(at.right + 10, at.bottom + 10) != RGB(255, 0, 0));
    // A hidden legend is not drawn.
    legend->m_flags |= DOF_HIDDEN;
    // A fresh canvas is needed, as the first one still holds the frame that was drawn on it.
    DibCanvas blank(900, 600);
    REQUIRE(f.layer->Draw(blank.gdc, &clip, FALSE));
    CHECK(blank.Pixel(at.left + G / 2, at.top + G / 2) != RGB(255, 0, 0));
}

TEST_CASE("The Legend dialog shows the options of the layer's kind", "[legend][dialog]")
{
    struct Case {
        WORD type;
        // Which groups of controls must be visible for the kind: the two spacing boxes, the order
        // buttons, and the sample count with its spin button.
        bool spacing, order, samples;
    };
    const Case cases[] = {
        {MAP_HATCH, true, true, false},     {MAP_DENSITY, false, false, false}, {MAP_LINEGRAPH, false, false, false},
        {MAP_PIE, false, true, true},       {MAP_BAR, false, true, true},       {MAP_SYMBOL, false, true, true},
        {MAP_FLOW, false, true, true},      {MAP_PRISM, true, true, true},      {MAP_BASE, false, true, false},
        {MAP_PIN, false, true, false},
    };
    LegendFixture f;
    for (const Case& c : cases) {
        CAPTURE(c.type);
        f.layer->m_wMapType = c.type;
        CPromptScript script;
        bool spacing = false, spacingChecked = false, order = false, samples = false, descending = false;
        script.AnswerDialog(IDD_LEGEND, [&](HWND d) {
            // IsWindowVisible is true only if the parent is visible too, so these states are read
            // while the dialog is on screen and kept for the checks after it.
            spacing = IsWindowVisible(GetDlgItem(d, IDC_LEGEND_NO_SPACE));
            spacingChecked = IsDlgButtonChecked(d, IDC_LEGEND_NO_SPACE) == BST_CHECKED &&
                             IsDlgButtonChecked(d, IDC_LEGEND_NO_EDGE) == BST_CHECKED;
            order = IsWindowVisible(GetDlgItem(d, IDC_LEGEND_ASCENDING)) &&
                    IsWindowVisible(GetDlgItem(d, IDC_LEGEND_ORDER));
            samples = IsWindowVisible(GetDlgItem(d, IDC_LEGEND_SAMPLES)) &&
                      IsWindowVisible(GetDlgItem(d, IDC_LEGEND_SAMPLES_SPIN));
            descending = IsDlgButtonChecked(d, IDC_LEGEND_DESCENDING) == BST_CHECKED;
        });
        CLegendDlg dialog(f.layer);
        dialog.m_pFillPatterns = &f.doc->m_fillPatternTable;
        dialog.m_pLineStyles = &f.doc->m_lineStyleTable;
        REQUIRE(LoadLegendSettings(f.layer, &dialog.m_settings));
        // Both spacing flags are set for every kind, so a kind that hides the boxes has to show
        // them unchecked and return without the flags. The ascending bit is left out, so
        // Descending must be chosen throughout.
        dialog.m_settings.flags = LEGF_NO_SPACE | LEGF_NO_EDGE;
        REQUIRE(dialog.DoModal() == IDOK);
        CHECK(spacing == c.spacing);
        CHECK(spacingChecked == c.spacing);
        CHECK(order == c.order);
        CHECK(samples == c.samples);
        CHECK(descending);
        // Hidden options are read unchecked; the order bit comes from the radios, shown or not.
        CHECK(((dialog.m_settings.flags & LEGF_NO_SPACE) != 0) == c.spacing);
        CHECK((dialog.m_settings.flags & LEGF_ASCENDING) == 0);
        CHECK(script.GetErrors().empty());
    }
}

TEST_CASE("Samples outside 2..100 keep the Legend dialog open with message 5051", "[legend][dialog]")
{
    LegendFixture f;
    f.layer->m_wMapType = MAP_PIE;
    CPromptScript script;
    // Sized in advance, because the script keeps the addresses of both elements until the messages
    // appear.
    std::vector<std::string> shown(2);
    bool openAfterEach = true;
    script.AnswerDialog(IDD_LEGEND, [&](HWND d) {
        // One value just below the range and one just above it.
        for (const char* value : {"1", "101"}) {
            SetDlgItemTextA(d, IDC_LEGEND_SAMPLES, value);
            // SendMessage returns after the OK handler and its message box have finished, so the
            // test for an open window right after it is conclusive.
            SendMessageA(d, WM_COMMAND, IDOK, 0);
            openAfterEach = openAfterEach && IsWindow(d) && IsWindowVisible(d);
        }
        // A valid value has to be in place when the callback returns, or the script's own OK would
        // be refused as well.
        SetDlgItemTextA(d, IDC_LEGEND_SAMPLES, "5");
    });
    ExpectMessage(script, &shown[0]);
    ExpectMessage(script, &shown[1]);
    CLegendDlg dialog(f.layer);
    dialog.m_pFillPatterns = &f.doc->m_fillPatternTable;
    dialog.m_pLineStyles = &f.doc->m_lineStyleTable;
    REQUIRE(LoadLegendSettings(f.layer, &dialog.m_settings));
    REQUIRE(dialog.DoModal() == IDOK);
    CHECK(openAfterEach);
    CHECK(shown[0] == "Value must be >= 2 and <= 100");
    CHECK(shown[1] == shown[0]);
    CHECK(dialog.m_settings.samples == 5);
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Map > Legend with Unlink leaves the parts on the layer and no legend", "[legend][dialog]")
{
    LegendFixture f;
    DL_Legend* legend = f.Build(0, "Old", "");
    REQUIRE(legend);
    CPromptScript script;
    script.AnswerDialog(IDD_LEGEND, [](HWND d) {
        SetDlgItemTextA(d, IDC_LEGEND_TITLE, "New title");
        CheckDlgButton(d, IDC_LEGEND_UNLINK, BST_CHECKED);
    });
    // The menu command is sent to the view's window, so the dialog, the change to the layer and
    // the undo step all run through the program's own handler.
    SendMessageA(f.hwnd, WM_COMMAND, 1092, 0);
    CHECK(script.GetErrors().empty());
    CHECK(f.layer->m_pLegend == NULL);
    DisplayList* list = f.layer->GetObjectList();
    REQUIRE(list->GetCount() == 5);
    BOOL titleFound = FALSE;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        CHECK_FALSE(o->IsLegend());
        // Accumulates over the list, since the title is only one of the texts on the layer.
        titleFound |= o->IsText() && static_cast<DL_Text*>(o)->m_text == "New title";
    }
    CHECK(titleFound);
    // Replacing the old legend and unlinking the new one must form a single undo step.
    CHECK(f.UndoSteps() == std::vector<DWORD>{IDS_UNDO_LEGEND});
}

TEST_CASE("A new hatch legend of a rate takes the decimals that tell its limits apart; a chosen format is kept",
          "[legend][dialog]")
{
    LegendFixture f;
    // opsOf is a plain function pointer, so its lambda cannot capture f and reaches the fixture
    // through a static. A static is initialised on first entry only, which suits a test body that
    // runs once; a SECTION in it would run the body again with a new f.
    static LegendFixture* s_fixture = &f;
    f.themes.opsOf = [](WORD type) -> const MapTypeOps* {
        // Hatch gets the real operations, so the real entry texts are tested; the base map uses
        // the fixture's, and other kinds have none.
        return type == MAP_HATCH ? &kHatchMapOps : type == MAP_BASE ? &s_fixture->base : NULL;
    };
    auto block = HatchFixture::Block(5, HATCH_USER_DEFINED);
    for (int i = 0; i < 5; ++i) {
        // Limits 0.000, 0.002 up to 0.010 need three decimals. With two, neighbours such as 0.002
        // and 0.004 would both read 0.00.
        block->Hatch()->Ranges()[i].minimum = 0.002 * i;
        block->Hatch()->Ranges()[i].maximum = 0.002 * (i + 1);
    }
    f.layer->m_wMapType = MAP_HATCH;
    f.layer->m_pThematic = block.release();
    // Answers TRUE so that placing the new legend does not wait for a key, as no key is posted in
    // this test.
    SetPastePlacementQuietQuery([]() -> BOOL { return TRUE; });
    // Yields an empty list when the layer has no legend, so a command that made none fails the
    // comparison with the expected texts.
    auto legendTexts = [&]() {
        std::vector<std::string> texts;
        DL_Legend* legend = static_cast<DL_Legend*>(f.layer->m_pLegend);
        for (DisplayObject* part : legend ? f.Parts(legend) : std::vector<DisplayObject*>())
            if (part->IsText())
                texts.push_back((LPCSTR)static_cast<DL_Text*>(part)->m_text);
        return texts;
    };
    struct Case {
        const char* name;
        // In these strings the second number is the count of decimals. An empty string means that
        // nothing was chosen, which is the only case where the decimals may widen; the widened
        // format is not written back.
        const char* storedFormat;   // "legFormat" before the command
        const char* decimalsChosen; // typed in the Label Format dialog, or NULL
        std::vector<std::string> texts;
        const char* storedAfter;
    } cases[] = {
        {"the default format widens", "", NULL,
         {"0.000 to 0.002", "0.002 to 0.004", "0.004 to 0.006", "0.006 to 0.008", "0.008 to 0.010"},
         ""},
        {"a stored format is kept", "0 2 0 \"\" \"\"", NULL,
         {"0.00 to 0.00", "0.00 to 0.00", "0.00 to 0.01", "0.01 to 0.01", "0.01 to 0.01"},
         "0 2 0 \"\" \"\""},
        {"a format chosen in the dialog is kept and stored", "", "1",
         {"0.0 to 0.0", "0.0 to 0.0", "0.0 to 0.0", "0.0 to 0.0", "0.0 to 0.0"},
         "0 1 0 \"\" \"\""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // Each case needs a new legend, as an existing one would bring its own format along.
        DeleteLayerLegend(f.layer);
        StoreSettingLine((std::string("legFormat* = ") + c.storedFormat).c_str(), FALSE);
        CPromptScript script;
        script.AnswerDialog(IDD_LEGEND, [&](HWND d) {
            // The click opens the Label Format dialog inside this callback and returns when that
            // dialog closes. The answer for it is queued next, so it must follow this one in the
            // script.
            if (c.decimalsChosen)
                SendMessageA(GetDlgItem(d, IDC_LEGEND_FORMAT), BM_CLICK, 0, 0);
        });
        if (c.decimalsChosen)
            script.AnswerDialog(IDD_LABEL_FORMAT, [&](HWND d) { SetDlgItemTextA(d, 106, c.decimalsChosen); });
        SendMessageA(f.hwnd, WM_COMMAND, 1092, 0);
        CHECK(script.GetErrors().empty());
        CHECK(legendTexts() == c.texts);
        char stored[SETTING_VALUE_SIZE] = "";
        GetTextSetting(DS_legFormat, "", stored, sizeof stored);
        CHECK(std::string(stored) == c.storedAfter);
    }
    // A rebuild keeps the legend's own format.
    StoreSettingLine("legFormat* =", FALSE);
    DeleteLayerLegend(f.layer);
    CPromptScript script;
    script.AnswerDialog(IDD_LEGEND, [](HWND) {});
    SendMessageA(f.hwnd, WM_COMMAND, 1092, 0);
    REQUIRE(RebuildLayerLegend(f.layer));
    // This legend lists its ranges upwards, so the last text is the top range. Its three decimals
    // show that the rebuild kept the widened format.
    CHECK(legendTexts().back() == "0.008 to 0.010");
    StoreSettingLine("legFormat", FALSE);
    // The query is set outside the fixture and would otherwise stay in force for later tests.
    SetPastePlacementQuietQuery(NULL);
}
