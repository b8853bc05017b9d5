// The pin map engine: the row walk and the record check, the classing, the pins and their labels,
// kept label places, the legend entries, the marks cleared for the base map, refresh with its
// undo, a real projection and the pins' pixels.
#include <catch2/catch.hpp>
#include "WorksheetLayerFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "core/services/AppSettings.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "document/WorldFit.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "libs/zvproj/Catalogue.h"
#include "thematic/MapTypes.h"
#include "thematic/PinMap.h"
#include "data/QNWksDoc.h"
#include "document/undo.h"
#include <afxdoctempl.h>
#include <cmath>
#include <cfloat>
#include <string>
#include <vector>

namespace {

// Cells as text, row by row; the first row may be a title row or already data.
typedef std::vector<std::vector<std::string>> Table;

struct PinFixture : WorksheetLayerFixture {
    PinFixture()
    {
        // In longitude and latitude the sheet's coordinates are used as they are, and the range
        // checks on them apply.
        doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_LATLON;
        layer->m_nPIDColumn = 0;
    }
    ~PinFixture()
    {
        if (location) {
            // The layer's pointer is cleared before the link is released, so the layer is not left
            // pointing at a sheet that may be gone.
            layer->m_pLocationWorksheet = NULL;
            location->Release();
        }
    }
    // A pin block on the layer: X in column B, Y in C, class values in D; n classes.
    ThematicBlock* Block(int classes = 1, WORD flags = 0)
    {
        // The layer holds the block, and the returned pointer is for adjusting it. A second call
        // replaces the block, after which the earlier pointer must not be used.
        ThematicBlock* block = NewPinBlock(classes);
        PinBlock* b = block->Pin();
        b->flags = flags;
        b->xColumn = 1;
        b->yColumn = 2;
        b->column = 3;
        b->labelColumn = 4;
        b->classMethod = PIN_USER_DEFINED;
        PinClass* c = GetPinClasses(block);
        for (int i = 0; i < classes; ++i) {
            // Class i runs from 10 * i to 10 * (i + 1), so two classes cover 0 to 10 and 10 to 20.
            c[i].values[0] = i * 10;
            c[i].values[1] = (i + 1) * 10;
            c[i].symbol.size = 20;
        }
        // The reset clears the layer's thematic map, so it has to come before the new block and
        // type are set.
        layer->ResetToBaseMap();
        layer->m_pThematic = block;
        layer->m_wMapType = MAP_PIN;
        return block;
    }
    // The rows the walk accepts.
    std::vector<int> Walked()
    {
        std::vector<int> rows;
        // The callback returns TRUE to go on with the next row.
        WalkPinRows(layer, sheet, layer->m_pThematic, &doc->m_mapSettings.projection, "", [&](const PinRow& r) -> BOOL {
            rows.push_back(r.row);
            return TRUE;
        });
        return rows;
    }
    // CheckPinRecords with the message it showed ("" for none).
    BOOL Check(std::string* message, tagGRECT* world = NULL)
    {
        CPromptScript script;
        // The handler copies the text of the error box into the caller's string. When no box
        // appears, the string stays empty from the clear below.
        script.AnswerDialog(IDD_ERRORBOX, [message](HWND d) {
            char text[512] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            *message = text;
        });
        message->clear();
        tagGRECT w;
        // A caller that does not need the bounds passes none, and they go into a local rectangle.
        const BOOL ok = CheckPinRecords(layer, sheet, layer->m_pThematic, &doc->m_mapSettings.projection, world ? world : &w);
        return ok;
    }
    // Runs the check and the build in the order they depend on each other: the check supplies the
    // world bounds that the build needs. A failed check returns before the undo step is opened.
    BOOL Build(BOOL keep = FALSE)
    {
        tagGRECT world;
        std::string message;
        if (!Check(&message, &world))
            return FALSE;
        BeginUndo(IDS_UNDO_MAP);
        const BOOL ok = BuildPinMap(layer, &doc->m_mapSettings.projection, &world, keep);
        EndUndo(TRUE);
        return ok;
    }
    // The pins come in list order, which in these tests is the order of their rows. The pointers
    // still belong to the list.
    std::vector<DL_Point*> Points()
    {
        std::vector<DL_Point*> out;
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* o = list->GetNextObject(pos);
            if (o->IsPoint())
                out.push_back(static_cast<DL_Point*>(o));
        }
        return out;
    }
    static std::string Pid(DL_Point* p)
    {
        return p->GetPIDLabel() ? (LPCSTR) static_cast<DL_Text*>(p->GetPIDLabel())->m_text : "";
    }
    // Returns NULL when the pin has no value label.
    static DL_Text* Value(DL_Point* p) { return static_cast<DL_Text*>(p->GetSIDLabel()); }
    QNWksDoc* Location(const Table& rows)
    {
        location = CreateWorksheetDocument();
        REQUIRE(location);
        // This link is the fixture's own and is given back in its destructor.
        location->AddLink();
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                char* end = NULL;
                const double v = strtod(rows[r][c].c_str(), &end);
                // A cell that parses completely as a number is stored as one, but column 0 stays
                // text so that a key such as 10001 is kept as written.
                if (c > 0 && end && *end == 0)
                    location->SetCell((int)r, (int)c, &v, 1);
                else
                    location->SetCell((int)r, (int)c, rows[r][c].c_str(), 2);
            }
        layer->m_pLocationWorksheet = location;
        // The layer finds a key in column 0 of this sheet and takes x and y from columns 1 and 2.
        layer->m_nLocationKeyColumn = 0;
        layer->m_nLocationXColumn = 1;
        layer->m_nLocationYColumn = 2;
        return location;
    }
    QNWksDoc* location = NULL;
};

} // namespace

namespace {

struct WalkCase {
    const char* what;
    Table rows;
    int frequency;
    WORD flags;
    // Zero-based sheet rows, so the first row after a title is 1.
    std::vector<int> walked;
};

Table TenRows()
{
    // The title takes row 0, so p1 to p10 are in rows 1 to 10.
    Table ten = {{"PID", "X", "Y", "V"}};
    for (int i = 1; i <= 10; ++i)
        ten.push_back({"p" + std::to_string(i), std::to_string(i), "5", "1"});
    return ten;
}

} // namespace

TEST_CASE_METHOD(PinFixture, "The row walk skips only a title first row and takes every frequency-th row", "[pin][rows]")
{
    // The test body runs once per value with a new fixture. The frequency counts from the first
    // data row, so a step of 3 visits rows 1, 4, 7 and 10. In the classed case the two classes
    // cover 0 to 20: 5 and 10 pass, while 25 and the text x are left out.
    const WalkCase c = GENERATE(values<WalkCase>({
        {"a title row", {{"PID", "X", "Y"}, {"a", "1", "2"}, {"b", "3", "4"}}, 1, 0, {1, 2}},
        {"no title row", {{"a", "1", "2"}, {"b", "3", "4"}}, 1, 0, {0, 1}},
        {"a text row later is left out, not a title", {{"a", "1", "2"}, {"t", "x", "y"}, {"c", "5", "6"}}, 1, 0, {0, 2}},
        {"frequency 3 over 10 rows", TenRows(), 3, 0, {1, 4, 7, 10}},
        {"an empty X is left out", {{"PID", "X", "Y"}, {"a", "", "2"}, {"b", "3", "4"}}, 1, 0, {2}},
        {"an empty Y is still visited", {{"PID", "X", "Y"}, {"a", "1", ""}}, 1, 0, {1}},
        {"classed: values outside the classes and texts are left out",
         {{"PID", "X", "Y", "V"}, {"a", "1", "2", "5"}, {"b", "1", "2", "25"}, {"c", "1", "2", "x"}, {"d", "1", "2", "10"}},
         1, PINF_CLASSED, {1, 4}},
    }));
    INFO(c.what);
    Rows(c.rows);
    // The class count matters only with the classed flag; the other cases carry no class values to
    // test against.
    ThematicBlock* block = Block(2, c.flags);
    block->Pin()->labelFrequency = c.frequency;
    CHECK(Walked() == c.walked);
}

TEST_CASE_METHOD(PinFixture, "The record check stops at a row it cannot place and bounds longitude and latitude", "[pin][rows]")
{
    struct Case {
        const char* what;
        Table rows;
        BOOL ok;
        std::string message;
    };
    // An empty X drops a row quietly, so a sheet with nothing else ends in the general message. An
    // empty Y stops the check instead, and the message names the row counted from one: index 2 is
    // reported as row 3. The limits are inclusive, at 360 for longitude and 90 for latitude on
    // both sides of zero.
    const Case c = GENERATE(values<Case>({
        {"an empty Y names the one-based row", {{"PID", "X", "Y"}, {"a", "1", "2"}, {"b", "3", ""}}, FALSE,
         "Worksheet row 3 in Y-column must contain a number"},
        {"the bounds themselves are accepted", {{"a", "360", "-90"}, {"b", "-360", "90"}}, TRUE, ""},
        {"a longitude past 360", {{"PID", "X", "Y"}, {"a", "360.5", "0"}}, FALSE,
         "Longitude value in data source (Row=2,Column='B') out of range"},
        {"a latitude past 90", {{"a", "0", "90.5"}}, FALSE, "Latitude value in data source (Row=1,Column='C') out of range"},
        {"no row with coordinates", {{"PID", "X", "Y"}, {"a", "", "1"}}, FALSE, "Invalid data in selected columns or invalid PID"},
    }));
    INFO(c.what);
    Rows(c.rows);
    Block();
    std::string message;
    tagGRECT world;
    CHECK(Check(&message, &world) == c.ok);
    CHECK(message == c.message);
    // The bounds are compared only on success; the accepted case places its two rows at opposite
    // limits, so they span the whole range.
    if (c.ok) {
        CHECK(world.left == -360);
        CHECK(world.right == 360);
        // World y grows upwards, so top is the larger value.
        CHECK(world.top == 90);
        CHECK(world.bottom == -90);
    }
}

TEST_CASE_METHOD(PinFixture, "Located rows take the location sheet's coordinates; a missing key gives no pin and no message", "[pin][rows]")
{
    // The coordinates come from this sheet, and the data sheet below carries nothing but the keys.
    Location({{"10001", "-74", "40.7"}, {"60601", "-87.6", "41.9"}, {"94105", "-122.4", "37.8"}});
    Rows({{"ZIP", "Name"}, {"60601", "Chicago"}, {"99999", "Nowhere"}, {"10001", "New York"}});
    ThematicBlock* block = Block(1, PINF_ZIP);
    // For located rows the X column names the data sheet's key column, here the ZIP in column 0.
    block->Pin()->xColumn = 0;
    std::vector<std::pair<int, int>> rows;
    std::vector<tagGPOINT> points;
    WalkPinRows(layer, sheet, block, &doc->m_mapSettings.projection, "", [&](const PinRow& r) -> BOOL {
        rows.push_back({r.row, r.coordinateRow});
        points.push_back(r.point);
        return TRUE;
    });
    // The pairs are the data row and the location row. 60601 in row 1 is found in location row 1,
    // 99999 in row 2 is not found, and 10001 in row 3 is found in location row 0.
    CHECK(rows == std::vector<std::pair<int, int>>{{1, 1}, {3, 0}});
    REQUIRE(points.size() == 2);
    CHECK(points[0].x == -87.6);
    CHECK(points[1].y == 40.7);
    std::string message;
    // The unmatched key is passed over in the check as well, so the map can still be built from
    // the others.
    CHECK(Check(&message));
    CHECK(message.empty());
}

TEST_CASE("Pin classes: equal number moves a break to the end of a run, equal intervals widen a zero step", "[pin][classes]")
{
    struct Case {
        const char* what;
        std::vector<double> values;
        int method, classes;
        // Two entries per class, so class i uses 2 * i and 2 * i + 1.
        std::vector<double> limits;   // min, max per class
        std::vector<int> counts;
    };
    // A class includes its lower limit but not its upper one, except for the last class, which is
    // closed. In 1, 2, 2, 2, 3 an even split would fall inside the run of 2s, so the break moves
    // on to 3 and the counts are 4 and 1. For 1, 1, 1, 1, 2 in five classes the first break is
    // already 2, so the middle classes are empty and the last one takes the 2. Intervals over 7
    // and 7 would have a step of 0 and get 0.01 instead.
    const Case cases[] = {
        {"equal number over 1,2,2,2,3", {1, 2, 2, 2, 3}, PIN_EQUAL_NUMBER, 2, {1, 3, 3, 3}, {4, 1}},
        {"equal number never moves a break before its class", {1, 1, 1, 1, 2}, PIN_EQUAL_NUMBER, 5,
         {1, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {4, 0, 0, 0, 1}},
        {"equal intervals", {0, 5, 10, 20}, PIN_EQUAL_INTERVALS, 2, {0, 10, 10, 20}, {2, 2}},
        {"equal intervals over equal values", {7, 7}, PIN_EQUAL_INTERVALS, 2, {7, 7.01, 7.01, 7.02}, {2, 0}},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        // A fixture per case keeps one case's sheet and block away from the next.
        PinFixture f;
        Table rows = {{"PID", "X", "Y", "V"}};
        for (double v : c.values)
            rows.push_back({"p", "1", "1", std::to_string(v)});
        f.Rows(rows);
        ThematicBlock* block = f.Block(c.classes, PINF_CLASSED);
        block->Pin()->classMethod = c.method;
        // The two limits of 0 have no effect here, since the block does not carry the user-limits
        // flag.
        REQUIRE(ComputePinClasses(f.sheet, block, 0, 0));
        PinClass* k = GetPinClasses(block);
        for (int i = 0; i < c.classes; ++i) {
            INFO("class " << i);
            CHECK(k[i].values[0] == Approx(c.limits[2 * i]));
            CHECK(k[i].values[1] == Approx(c.limits[2 * i + 1]));
            // The classing stores the number of rows per class in value4 and their percentage in
            // values[2]; 4 of 5 rows give 80.
            CHECK(k[i].value4 == c.counts[i]);
        }
        CHECK(k[0].values[2] == Approx(100.0 * c.counts[0] / c.values.size()));
    }
}

TEST_CASE_METHOD(PinFixture, "Pin classes within user limits, the last class closed, and a column without numbers", "[pin][classes]")
{
    Rows({{"PID", "X", "Y", "V"}, {"a", "1", "1", "-5"}, {"b", "1", "1", "0"}, {"c", "1", "1", "50"}, {"d", "1", "1", "100"},
          {"e", "1", "1", "200"}});
    // The limits 0 and 100 give a step of 50. The rows with -5 and 200 lie outside and are not
    // counted.
    ThematicBlock* block = Block(2, PINF_CLASSED | PINF_USER_LIMITS);
    block->Pin()->classMethod = PIN_EQUAL_INTERVALS;
    REQUIRE(ComputePinClasses(sheet, block, 0, 100));
    PinClass* k = GetPinClasses(block);
    // The outer limits are the user's, not the data's -5 and 200.
    CHECK(k[0].values[0] == 0);
    CHECK(k[1].values[1] == 100);
    CHECK(k[0].value4 == 1);
    CHECK(k[1].value4 == 2);   // 50 and the closed end 100
    CHECK(FindPinClass(block, 100) == 1);
    // 50 is the shared limit of the two classes and belongs to the upper one.
    CHECK(FindPinClass(block, 50) == 1);
    // -1 stands for no class, so a caller has to test for it before indexing the classes.
    CHECK(FindPinClass(block, 100.5) == -1);

    // Column A holds the PID texts, which leaves no number to class.
    block->Pin()->column = 0;
    CPromptScript script;
    std::string message;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
        char text[512] = "";
        GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
        message = text;
    });
    CHECK_FALSE(ComputePinClasses(sheet, block, 0, 100));
    CHECK(message == "There is no valid numeric data (within limits) in column A, or PID is invalid");
}

TEST_CASE("The default class symbols follow the table and repeat after 39 rows", "[pin][classes]")
{
    // Index 41 is 39 + 2, so it has to give the same symbol as index 2.
    const SymbolSpec first = DefaultPinSymbol(0), third = DefaultPinSymbol(2), again = DefaultPinSymbol(41);
    CHECK(first.font == -1);
    CHECK(first.size == 200);
    CHECK(first.fill == RGB(255, 0, 0));
    CHECK(third.number == 7);
    CHECK(third.line == RGB(0, 0, 255));
    CHECK(again.number == third.number);
    CHECK(again.fill == third.fill);
    // Index 38 is the last row before the table starts again.
    CHECK(DefaultPinSymbol(38).number == 35);
}

namespace {

// A layer with pins already built, for tests of rebuilding, undo and refresh. The rows' class
// values are 5, 15 and 40 against classes up to 20, so two of the three rows give a pin.
struct BuiltPins : PinFixture {
    BuiltPins()
    {
        // The first row is data: its empty PID labels "Row 0".
        Rows({{"", "10", "20", "5", "7"}, {"b", "30", "40", "15", "x"}, {"c", "20", "30", "40", "y"}});
        // The label column is E, which holds the number 7 and the texts x and y, so both kinds of
        // value label are covered.
        ThematicBlock* block = Block(2, PINF_CLASSED | PINF_LABEL);
        block->Pin()->offsetType = 3;
        REQUIRE(Build());
    }
};

} // namespace

TEST_CASE_METHOD(BuiltPins, "A build makes marked pins with their PID and value labels in one undo step", "[pin][build]")
{
    const std::vector<DL_Point*> pins = Points();
    REQUIRE(pins.size() == 2);   // the class value 40 lies outside both classes
    CHECK(Pid(pins[0]) == "Row 0");
    CHECK(Pid(pins[1]) == "b");
    for (DL_Point* p : pins) {
        // The mark tells the map's own pins from other points in the layer; removal and rebuilding
        // go by it.
        CHECK((p->m_kind & PIN_MARK) != 0);
        REQUIRE(Value(p));
        CHECK((Value(p)->m_labelFlags & TLF_PLACED) != 0);
    }
    // A number is formatted with two decimals, while a text cell is shown as it is.
    CHECK((LPCSTR)Value(pins[0])->m_text == std::string("7.00"));
    CHECK((LPCSTR)Value(pins[1])->m_text == std::string("x"));
    CHECK(pins[0]->m_dataRow == 0);
    CHECK(pins[1]->m_dataRow == 1);
    CHECK(pins[0]->m_symbol.fill == RGB(255, 0, 0));
    CHECK(pins[1]->m_symbol.fill == RGB(0, 255, 0));
    // The value label stands above its pin.
    CHECK(Value(pins[0])->m_rect.bottom <= pins[0]->m_rect.top);
    // The first build fitted the map to the pins; later builds add to it.
    CHECK(doc->IsLimitsValid());
    CHECK(layer->m_pThematic->Pin()->append == 1);
    CHECK(layer->m_pThematic->Pin()->buildPending == 0);
    // The pin of row b is at world 30, 40. Converting that with the fit made by the build has to
    // give the pin's page position.
    tagGPOINT world = {30, 40};
    WorldToPageDoubles(&world, &world, 1);
    CHECK(pins[1]->m_position.x == Approx(world.x));
    CHECK(pins[1]->m_position.y == Approx(world.y));

    SECTION("a rebuild replaces the pins")
    {
        REQUIRE(Build());
        const std::vector<DL_Point*> again = Points();
        REQUIRE(again.size() == 2);
        // Two pins with a PID label and a value label each make 6 objects; more would mean that
        // the old ones were left behind.
        CHECK(layer->GetObjectList()->GetCount() == 6);
        SECTION("and its undo brings the old ones back")
        {
            REQUIRE(Undo());
            // The pointers are compared, so undo has to put the same objects back and not copies
            // of them.
            CHECK(Points() == pins);
            CHECK(layer->GetObjectList()->GetCount() == 6);
        }
    }
    SECTION("a rebuild deselects the layer's objects and marks its legend selected")
    {
        DL_Legend* legend = new DL_Legend;
        layer->GetObjectList()->AddObject(legend);
        layer->m_pLegend = legend;
        pins[0]->m_flags |= DOF_SELECTED;
        // The flag was set directly on the object, so the list has to be told that its cached
        // selection no longer holds.
        layer->GetObjectList()->MarkStale(DLS_SELECTION_STALE);
        REQUIRE(Build());
        CHECK(legend->IsSelected());
        // The legend is the one selected object left, so the pin's selection did not carry over.
        CHECK(layer->GetObjectList()->GetSelectedCount() == 1);
    }
    SECTION("a number under a text label format ends the build and keeps the old pins")
    {
        // The first pin's label value is the number 7, which does not suit a text format. The
        // build still reports success, but it changes nothing.
        layer->m_pThematic->Pin()->labelFormat.type = LABEL_TEXT;
        CHECK(Build());
        CHECK(Points() == pins);
    }
    SECTION("after the base map clears the marks, builds leave the former pins alone")
    {
        // Without their marks the pins are ordinary points and the value labels ordinary texts.
        ClearPinMarks(layer);
        CHECK((pins[0]->m_kind & PIN_MARK) == 0);
        CHECK((Value(pins[0])->m_labelFlags & TLF_PLACED) == 0);
        REQUIRE(Build());
        // The build adds two marked pins to the two former ones, and the removal below takes just
        // the marked pair.
        CHECK(Points().size() == 4);
        RemovePinSymbols(layer);
        CHECK(Points() == pins);
    }
}

TEST_CASE_METHOD(BuiltPins, "A pin layer whose worksheet goes loses its pins as a base map; undo brings them back",
                 "[pin][unlink]")
{
    InstallThematicMaps();
    // The map is one of the application's documents, where the worksheet looks for its layers.
    static CMultiDocTemplate* maps = [] {
        CMultiDocTemplate* t =
            new CMultiDocTemplate(0, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CView));
        // The template is registered once and kept in a static, because the application holds on
        // to it beyond this test.
        AfxGetApp()->AddDocTemplate(t);
        return t;
    }();
    maps->AddDocument(doc.get());
    const std::vector<DL_Point*> pins = Points();
    REQUIRE(pins.size() == 2);
    QNWksDoc* gone = sheet;
    // The fixture releases whatever sheet points to, so it gets a linked replacement before the
    // original is deleted.
    sheet = CreateWorksheetDocument();   // what the fixture releases at the end
    sheet->AddLink();
    gone->SetModifiedFlag(FALSE);
    // Deleting the document is the event under test: the worksheet itself has to find the layers
    // that use it and detach them.
    delete gone;
    CHECK(layer->m_pWorksheet == NULL);
    CHECK(layer->m_wMapType == MAP_BASE);
    CHECK(Points().empty());
    REQUIRE(UndoSteps().size() >= 1);
    CHECK(UndoSteps()[0] == 7365);   // "Data File"
    // The pins and the map type come back although the worksheet does not.
    REQUIRE(Undo());
    CHECK(layer->m_wMapType == MAP_PIN);
    CHECK(Points().size() == 2);
    for (DL_Point* p : Points())
        CHECK((p->m_kind & PIN_MARK) != 0);
    // The restored layer must not refer to the deleted worksheet when the fixture is taken down,
    // so the pointer is cleared by hand.
    layer->m_pWorksheet = NULL;
    // The fixture owns the map document, so the template has to let go of it before it is
    // destroyed.
    maps->RemoveDocument(doc.get());
}

TEST_CASE_METHOD(BuiltPins, "An earlier-version pin layer's value labels are made again from its rows", "[pin][legacy]")
{
    const std::vector<DL_Point*> pins = Points();
    REQUIRE(pins.size() == 2);
    DL_Text* stale = Value(pins[1]);
    REQUIRE(stale);
    // A changed text shows whether the label was made again from the sheet or left alone.
    stale->m_text = "stale";
    SECTION("a pin whose PID finds its row gets a new label; one that finds none keeps its own")
    {
        // The PID b is found in row 1, and its label is read again as x. The first pin's PID, Row
        // 0, was made up for an empty cell, so it matches no row and its label stays.
        RebuildPinLabels(layer);
        REQUIRE(Value(pins[1]));
        CHECK((LPCSTR)Value(pins[1])->m_text == std::string("x"));
        // The stale label went: one value label per pin.
        int labels = 0;
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;)
            labels += list->GetNextObject(pos)->GetTypeCode() == DO_SID;
        CHECK(labels == 2);
        // The new label has to be linked both ways: the pin refers to it and it refers to its pin.
        CHECK(Value(pins[1])->GetLabelOwner() == pins[1]);
        CHECK((LPCSTR)Value(pins[0])->m_text == std::string("7.00"));
        CHECK(Points().size() == 2);
    }
    SECTION("a block without labels leaves them")
    {
        layer->m_pThematic->Pin()->flags &= ~PINF_LABEL;
        RebuildPinLabels(layer);
        // The same pointer means that the label was not even replaced by an equal one.
        CHECK(Value(pins[1]) == stale);
        CHECK((LPCSTR)stale->m_text == std::string("stale"));
    }
}

TEST_CASE_METHOD(BuiltPins, "With unchanged labelling a moved label stays while its pin moves less than 0.1 in", "[pin][build]")
{
    DL_Text* label = Value(Points()[1]);
    const tagGPOINT computed = label->m_anchor;
    // Moves the label as a user would, by far more than the 0.1 inch that a pin may shift, since
    // the rule looks at the pin and not at the label.
    label->m_anchor.x += 300;
    label->m_anchor.y -= 200;
    const tagGPOINT moved = label->m_anchor;
    SECTION("kept")
    {
        REQUIRE(Build(TRUE));
        DL_Text* now = Value(Points()[1]);
        // Keeping the place does not keep the object: the build makes a new label and gives it the
        // old anchor.
        CHECK(now != label);
        CHECK(now->m_anchor.x == moved.x);
        CHECK(now->m_anchor.y == moved.y);
    }
    SECTION("not asked to keep")
    {
        REQUIRE(Build(FALSE));
        CHECK(Value(Points()[1])->m_anchor.x == Approx(computed.x));
    }
    SECTION("the pin moved further")
    {
        const double value = 25;
        // X of row b goes from 30 to 25 while Y stays at 40. The label therefore returns to its
        // computed height but gets an x that follows the pin.
        sheet->SetCell(1, 1, &value, 1);
        REQUIRE(Build(TRUE));
        DL_Text* now = Value(Points()[1]);
        CHECK(now->m_anchor.y == Approx(computed.y));
        CHECK(now->m_anchor.x != Approx(moved.x));
    }
}

TEST_CASE_METHOD(PinFixture, "The legend lists one symbol and its limits per class, the highest first", "[pin][legend]")
{
    Rows({{"PID", "X", "Y", "V", "Name"}, {"a", "1", "1", "5", "x"}});
    // The four classes run from 0 to 10 up to 30 to 40.
    ThematicBlock* block = Block(4, PINF_CLASSED);
    DL_Legend legend;
    FONTBUNDLE font = {};
    font.height = 12;
    RECT extent;
    ResetBoundsRect(&extent);
    LegendBuildContext context = {&legend, 100, 50, 40, &extent};
    // Sorts the legend's parts into texts and point samples in list order and passes over anything
    // else.
    auto parts = [&](std::vector<std::string>* texts, std::vector<DL_Point*>* samples) {
        for (POSITION pos = legend.GetContents()->GetHeadPosition(); pos;) {
            DisplayObject* o = legend.GetContents()->GetNextObject(pos);
            if (o->IsText())
                texts->push_back((LPCSTR) static_cast<DL_Text*>(o)->m_text);
            else if (o->IsPoint())
                samples->push_back(static_cast<DL_Point*>(o));
        }
    };
    SECTION("descending")
    {
        REQUIRE(GetPinLegend(layer, &context, &font));
        std::vector<std::string> texts;
        std::vector<DL_Point*> samples;
        parts(&texts, &samples);
        REQUIRE(texts.size() == 4);
        CHECK(texts[0] == "30.00 to 40.00");
        CHECK(texts[3] == "0.00 to 10.00");
        REQUIRE(samples.size() == 4);
        // The highest class comes first, so the first sample takes its colour from class 3.
        CHECK(samples[0]->m_symbol.fill == GetPinClasses(block)[3].symbol.fill);
        // The sample has a size of 200 although the block's symbols are set to 20, so the legend
        // does not simply copy the map size.
        CHECK(samples[0]->m_symbol.size == 200);
        CHECK(samples[0]->m_position.x == 200);
        CHECK(samples[1]->m_position.y - samples[0]->m_position.y == 250);
        CHECK(extent.left <= 100);
    }
    SECTION("ascending")
    {
        legend.m_wLegendFlags |= LEGF_ASCENDING;
        REQUIRE(GetPinLegend(layer, &context, &font));
        std::vector<std::string> texts;
        std::vector<DL_Point*> samples;
        parts(&texts, &samples);
        CHECK(texts[0] == "0.00 to 10.00");
    }
    SECTION("a single user-defined class shows the label column's title")
    {
        // This replaces the four-class block on the layer, so the block pointer from above is no
        // longer used. Column 4 is titled Name, and that takes the place of the limits.
        Block(1, PINF_LABEL);
        REQUIRE(GetPinLegend(layer, &context, &font));
        std::vector<std::string> texts;
        std::vector<DL_Point*> samples;
        parts(&texts, &samples);
        CHECK(texts == std::vector<std::string>{"Name"});
    }
}

TEST_CASE_METHOD(BuiltPins, "A refresh reclasses and rebuilds; its undo restores the classes too", "[pin][refresh]")
{
    ThematicBlock* block = layer->m_pThematic;
    // Equal intervals over 5, 15 and 40 give a step of 17.5, so the classes become 5 to 22.5 and
    // 22.5 to 40. The row with 40 now has a class, and the refresh makes three pins.
    block->Pin()->classMethod = PIN_EQUAL_INTERVALS;
    const double before = GetPinClasses(block)[0].values[1];
    BeginUndo(IDS_UNDO_MAP);
    REQUIRE(RefreshPinMap(layer, block, FALSE));
    EndUndo(TRUE);
    PinClass* k = GetPinClasses(block);
    CHECK(k[0].values[0] == 5);
    CHECK(k[1].values[1] == 40);
    CHECK(Points().size() == 3);
    REQUIRE(Undo());
    // The block is read through the layer again, because undo may have put another one in place of
    // the pointer taken earlier.
    CHECK(GetPinClasses(layer->m_pThematic)[0].values[1] == before);
    CHECK(Points().size() == 2);

    SECTION("nothing left to class: a base map")
    {
        layer->m_pThematic->Pin()->classMethod = PIN_EQUAL_INTERVALS;
        // Column A has no numbers, so the new classing fails and the layer falls back to a base
        // map.
        layer->m_pThematic->Pin()->column = 0;
        CPromptScript script;
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        BeginUndo(IDS_UNDO_MAP);
        CHECK_FALSE(RefreshPinMap(layer, layer->m_pThematic, FALSE));
        EndUndo(TRUE);
        CHECK(layer->m_wMapType == MAP_BASE);
    }
}

TEST_CASE_METHOD(PinFixture, "On a projected map the rows' longitudes and latitudes go through the projection", "[pin][projection]")
{
    CProjection& p = doc->m_mapSettings.projection;
    p.m_params.type = ZVProj::PROJTYPE_UTM;
    p.SetUTMZone(33);
    Rows({{"PID", "X", "Y"}, {"a", "14.5", "50.1"}, {"b", "15.5", "49.2"}});
    Block();
    tagGPOINT expected[2] = {{14.5, 50.1}, {15.5, 49.2}};
    // The expected points are computed with a copy, so the map's own projection object is not
    // touched before the walk. Forward converts the array in place.
    CProjection copy = p;
    REQUIRE(copy.Forward(expected, 2) == 1);
    std::vector<tagGPOINT> walked;
    WalkPinRows(layer, sheet, layer->m_pThematic, &p, "", [&](const PinRow& r) -> BOOL {
        walked.push_back(r.point);
        return TRUE;
    });
    REQUIRE(walked.size() == 2);
    CHECK(walked[1].x == Approx(expected[1].x));
    CHECK(walked[1].y == Approx(expected[1].y));
    // This rules out coordinates that were passed through unprojected.
    CHECK(std::fabs(walked[0].x - 14.5) > 1000);   // metres, not degrees
    REQUIRE(Build());
    const std::vector<DL_Point*> pins = Points();
    REQUIRE(pins.size() == 2);
    // The page position is derived from the projected point, so this covers the whole path from
    // degrees through metres to page units.
    tagGPOINT page = expected[0];
    WorldToPageDoubles(&page, &page, 1);
    CHECK(pins[0]->m_position.x == Approx(page.x));
    CHECK(pins[0]->m_position.y == Approx(page.y));
}

TEST_CASE_METHOD(PinFixture, "Pins draw in their class colours with every label above the symbols", "[pin][draw]")
{
    // Without a projection the sheet's values are world coordinates as they stand.
    doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_NONE;
    // World 0..100 onto page units 50..250, so that page units are the DIB's pixels.
    const tagGRECT world = {0, 100, 100, 0}, target = {50, 50, 250, 250};
    // 100 world units fill 200 page units, so one unit is 2 pixels, and y is flipped because world
    // y grows upwards.
    REQUIRE(FitWorldRectToPage(&world, &target, NULL, NULL, FALSE, TRUE));
    // Pins a and b at one place; a's value label centred on it, b drawn after it.
    Rows({{"PID", "X", "Y", "V", "Label"}, {"a", "50", "50", "5", "WWW"}, {"b", "50", "50", "15", ""}, {"c", "10", "90", "5", ""}});
    ThematicBlock* block = Block(2, PINF_CLASSED | PINF_LABEL);
    PinBlock* b = block->Pin();
    // Offset type 0 centres the label on its pin, which puts a's label right where b's larger
    // symbol is drawn.
    b->offsetType = 0;
    b->font.height = 3;
    b->font.color = RGB(0, 0, 255);
    GetPinClasses(block)[0].symbol.size = 20;
    GetPinClasses(block)[1].symbol.size = 60;
    REQUIRE(Build());
    REQUIRE(Points().size() == 3);
    // Pin c at 10, 90 lands on 50 + 10 * 2 = 70 across and 50 + (100 - 90) * 2 = 70 down. The
    // build therefore left the fit made above in place.
    CHECK(Points()[2]->m_position.x == Approx(70));
    CHECK(Points()[2]->m_position.y == Approx(70));
    for (POSITION pos = layer->GetObjectList()->GetHeadPosition(); pos;) {
        DisplayObject* o = layer->GetObjectList()->GetNextObject(pos);
        // The PID labels are hidden so that their text cannot change the colour counts below.
        if (o->IsPIDLabel())
            o->Show(FALSE, FALSE);
    }
    TestDib dib;
    const RECT all = {0, 0, 400, 300};
    // Pins a and b share the place 150, 150. The symbols have to be painted before the value
    // labels, otherwise b would cover a's label.
    REQUIRE(DrawPinMap(&dib.gdc, layer, &all, FALSE));
    CHECK(dib.Count(RGB(255, 0, 0), RECT{60, 60, 80, 80}) > 200);   // c
    CHECK(dib.Count(RGB(0, 255, 0), RECT{120, 120, 180, 180}) > 500);   // b over a
    CHECK(dib.Count(RGB(0, 0, 255), RECT{120, 120, 180, 180}) > 10);   // a's label over b
    CHECK(dib.Count(RGB(255, 0, 0), RECT{120, 120, 180, 180}) == 0);   // a's symbol under b
}
