/*
 * Exercises a PlotLayer: its starting state, the byte record it is stored in, drawing under custom
 * limits, and copying selected objects to another layer. LayerFixture runs the same Serialize for
 * storing and loading, so a test can store a layer, patch bytes at a known offset and load the
 * result into a fresh layer. Those offsets are sums of field sizes and hold only for an
 * eight-character name and no theme, so a change to the record means changing them too. The
 * drawing, undo and copying tests work on the layer the document starts with.
 */
#include <catch2/catch.hpp>
#include "document/DisplayList.h"
#include "DocFixture.h"
#include "document/DrawableDocHost.h"
#include "IdentityLoadContext.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "LayerTestSupport.h"
#include "document/LayerUndo.h"
#include "document/Legend.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "libs/dozizur2/GDC.h"
#include "TestObjects.h"
#include "core/services/Memory.h"
#include "document/PostDataBlock.h"
#include "document/undo.h"
#include "document/ThemeTable.h"
#include <climits>
#include <memory>

namespace {

struct LayerFixture : DocFixture {
    IdentityLoadContext context;

    Bytes Store(PlotLayer& layer)
    {
        return StoreForDoc(doc.get(), [&](CArchive& ar) { layer.Serialize(ar); });
    }
    // Returns the number of bytes read. Comparing it with the size of the record shows that the
    // reader consumed all of it and went no further.
    UINT Load(PlotLayer& layer, const Bytes& bytes) { return LoadForDoc(doc.get(), bytes, [&](CArchive& ar) { layer.Serialize(ar); }); }
    // Returns the cause of the archive exception, or -1 when the record loads. The layer is a
    // throwaway, so a load that stops halfway leaves no layer behind for the next one.
    int LoadCause(const Bytes& bytes)
    {
        return LoadCauseForDoc(doc.get(), bytes, [](CArchive& ar) {
            PlotLayer layer;
            layer.Serialize(ar);
        });
    }
};

// Offsets in the record of a layer named "Layer #1" without theme or posted data.
const size_t kUserLimits = 4 + 2 + 9 + 2 + 16;
// kUserLimits is 33, its 9 being the name's length byte and eight characters. This is 57: two
// doubles for the user limits, then the sizes of the theme and the posted data, both 0 here and so
// followed by no bytes.
const size_t kVariableCount = kUserLimits + 16 + 4 + 4;

} // namespace

TEST_CASE_METHOD(LayerFixture, "A new layer", "[layer]")
{
    PlotLayer layer;
    CHECK(layer.m_strName == "Layer #1");
    CHECK(layer.m_wMapType == MAP_BASE);
    CHECK(layer.m_wFlags == LF_VISIBLE);
    CHECK(!layer.IsHidden());
    // Inside-out bounds stand for no extent: the minimum and maximum taken with any real rectangle
    // give just that rectangle, where zeros would pull in the origin.
    CHECK(layer.m_rcBounds.left == INT_MAX);
    CHECK(layer.m_rcBounds.bottom == INT_MIN);
    CHECK(layer.m_dUserLimitMin == 0.0);
    CHECK(layer.m_dUserLimitMax == 1.0e9);
    REQUIRE(layer.GetObjectList());
    CHECK(layer.GetObjectList()->IsEmpty());
    CHECK(layer.GetObjectList()->GetOwnerKind() == DLO_LAYER);
    CHECK(layer.GetObjectList()->GetLayer() == &layer);

    SECTION("an empty layer has no extent")
    {
        CHECK_FALSE(layer.ComputeExtent(FALSE, TRUE, TRUE, FALSE));
        CHECK(layer.m_rcBounds.left == INT_MAX);
        CHECK(layer.m_rcBounds.top == INT_MAX);
        CHECK(layer.m_rcBounds.right == INT_MIN);
        CHECK(layer.m_rcBounds.bottom == INT_MIN);
    }
}

TEST_CASE_METHOD(LayerFixture, "The layer record", "[layer]")
{
    PlotLayer layer;
    layer.m_strName = "Roads";
    layer.m_wFlags = LF_VALUES_IN_OBJECTS;
    layer.m_rcBounds = {-5, -6, 70, 80};
    layer.m_dUserLimitMin = -1.5;
    layer.m_dUserLimitMax = 250.0;
    layer.m_nVariables = 3;
    layer.m_variableColumns[0] = 4;
    layer.m_variableColumns[1] = 9;
    layer.m_variableColumns[2] = 2;
    layer.m_variableColumns[3] = 77;   // beyond the count: not stored
    layer.m_nPIDColumn = 1;
    layer.m_nLocationYColumn = 8;
    strcpy(layer.m_szDataPath, "C:\\data\\roads.dat");
    strcpy(layer.m_szDataSource, "Sheet2");

    Bytes bytes = Store(layer);
    size_t count = kVariableCount + (5 - 8);   // "Roads" is three characters shorter
    REQUIRE(ReadAt<WORD>(bytes, count) == 3);
    // count is 57 - 3 = 54, so the columns lie at 56, 58 and 60 and the PID column at 62. A fourth
    // column stored by mistake would push the PID column to 64.
    CHECK(ReadAt<WORD>(bytes, count + 2) == 4);
    CHECK(ReadAt<WORD>(bytes, count + 4) == 9);
    CHECK(ReadAt<WORD>(bytes, count + 6) == 2);
    CHECK(ReadAt<DWORD>(bytes, count + 8) == 1);   // the PID column follows at once

    PlotLayer read;
    CHECK(Load(read, bytes) == bytes.size());
    CHECK(read.m_strName == "Roads");
    CHECK(read.m_wFlags == LF_VALUES_IN_OBJECTS);
    CHECK(read.m_rcBounds.right == 70);
    CHECK(read.m_dUserLimitMin == -1.5);
    CHECK(read.m_dUserLimitMax == 250.0);
    CHECK(read.m_nVariables == 3);
    CHECK(read.m_variableColumns[3] == 0);
    CHECK(read.m_nLocationYColumn == 8);
    CHECK(std::string(read.m_szDataPath) == "C:\\data\\roads.dat");
    CHECK(std::string(read.m_szDataSource) == "Sheet2");
    CHECK(read.GetObjectList()->GetLayer() == &read);
    CHECK(Store(read) == bytes);
}

TEST_CASE_METHOD(LayerFixture, "A theme is stored only with a data link", "[layer]")
{
    PlotLayer layer;
    layer.m_wMapType = MAP_DENSITY;
    layer.m_pThematic = new ThematicBlock(MAP_DENSITY, sizeof(DensityBlock));
    layer.m_pThematic->Density()->maxDots = 321;
    layer.m_pPostData = NewPostDataBlock(2);
    layer.m_pPostData->Variables()[1].column = 6;

    SECTION("without one the layer becomes a base map")
    {
        // Storing alters the layer as well as the record: its map type falls back to MAP_BASE and
        // both blocks are dropped, so pointers to them must not be kept across a save.
        Bytes bytes = Store(layer);
        CHECK(ReadAt<WORD>(bytes, 4) == MAP_BASE);
        CHECK(ReadAt<DWORD>(bytes, kUserLimits + 16) == 0);
        CHECK(ReadAt<DWORD>(bytes, kUserLimits + 20) == 0);
        CHECK(layer.m_wMapType == MAP_BASE);
        CHECK(layer.m_pThematic == NULL);
        CHECK(layer.m_pPostData == NULL);
    }
    SECTION("with a database link theme and posted data are kept")
    {
        layer.m_dbHandles[0] = 7;
        Bytes bytes = Store(layer);
        CHECK(ReadAt<WORD>(bytes, 4) == MAP_DENSITY);
        CHECK(ReadAt<DWORD>(bytes, kUserLimits + 16) == 56);
        PlotLayer read;
        CHECK(Load(read, bytes) == bytes.size());
        REQUIRE(read.m_pThematic);
        CHECK(read.m_pThematic->Density()->maxDots == 321);
        CHECK(read.m_pThematic->Density()->h.tag == 101);
        REQUIRE(read.m_pPostData);
        CHECK(read.m_pPostData->count == 2);
        CHECK(read.m_pPostData->Variables()[1].column == 6);
        // The link decides what is stored, but the handle is not restored with it.
        CHECK(read.m_dbHandles[0] == 0);
    }
}

TEST_CASE_METHOD(LayerFixture, "A version 0x100 layer has no user limits", "[layer]")
{
    PlotLayer layer;
    layer.m_nPIDColumn = 12;
    Bytes bytes = Store(layer);
    // Cuts out the two doubles, bytes 33 to 48, which a 0x100 record lacks.
    bytes.erase(bytes.begin() + kUserLimits, bytes.begin() + kUserLimits + 16);
    // Changed only after storing, so that the version affects the reader alone. Both limits then
    // load as 0.0 and not as the 1.0e9 a new layer starts with; the PID column behind them shows
    // that reading stayed in step.
    doc->m_dwFileVersion = 0x100;
    PlotLayer read;
    CHECK(Load(read, bytes) == bytes.size());
    CHECK(read.m_dUserLimitMin == 0.0);
    CHECK(read.m_dUserLimitMax == 0.0);
    CHECK(read.m_nPIDColumn == 12);
}

TEST_CASE_METHOD(LayerFixture, "Damaged layer records are refused", "[layer]")
{
    PlotLayer layer;
    layer.m_dbHandles[0] = 1;   // keeps the posted data
    layer.m_pPostData = NewPostDataBlock(1);
    Bytes good = Store(layer);
    REQUIRE(LoadCause(good) == -1);
    // post is 53 and count comes to 115. The layer has no variables, so the path's length stands
    // 18 bytes after count, at 133, and with an empty path the source name's length follows at
    // 135.
    size_t post = kUserLimits + 16 + 4;
    // fixed fields, font, and the label format without prefix and suffix
    size_t count = post + 8 + 22 + 24 + 8;

    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        int cause;
    };
    // Each entry breaks one rule of the record. The posted data holds one variable, so a size for
    // two contradicts its count; the cut at count + 5 leaves three of the four bytes of the PID
    // column.
    const Case cases[] = {
        {"posted data size not 4 + 114 x count", [&](Bytes& b) { WriteAt<DWORD>(b, post, 4 + 114 * 2); },
         CArchiveException::badIndex},
        {"11 variables", [&](Bytes& b) { WriteAt<WORD>(b, count, 11); }, CArchiveException::badIndex},
        {"a path of 256 characters",
         [&](Bytes& b) {
             // The length and as many characters are both put in, so the stream stays well formed
             // and only the limit can cause the refusal. With the length alone, the reader could
             // fail by running out of bytes instead.
             size_t path = count + 2 + 16;
             WriteAt<WORD>(b, path, 256);
             b.insert(b.begin() + path + 2, 256, 'x');
         },
         CArchiveException::badIndex},
        {"a source name of 256 characters",
         [&](Bytes& b) {
             size_t source = count + 2 + 16 + 2;
             WriteAt<WORD>(b, source, 256);
             b.insert(b.begin() + source + 2, 256, 'x');
         },
         CArchiveException::badIndex},
        {"cut short", [&](Bytes& b) { b.resize(count + 5); }, CArchiveException::endOfFile},
        {"map type 1090", [&](Bytes& b) { WriteAt<WORD>(b, 4, 1090); }, CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        CHECK(LoadCause(bytes) == c.cause);
    }

    SECTION("a path of 255 characters fits")
    {
        Bytes bytes = good;
        size_t path = count + 2 + 16;
        WriteAt<WORD>(bytes, path, 255);
        bytes.insert(bytes.begin() + path + 2, 255, 'p');
        PlotLayer read;
        Load(read, bytes);
        CHECK(strlen(read.m_szDataPath) == 255);
    }
    SECTION("a table or sheet name of 255 characters fits")
    {
        Bytes bytes = good;
        size_t source = count + 2 + 16 + 2;
        WriteAt<WORD>(bytes, source, 255);
        bytes.insert(bytes.begin() + source + 2, 255, 's');
        PlotLayer read;
        Load(read, bytes);
        CHECK(std::string(read.m_szDataSource) == std::string(255, 's'));
    }
}

TEST_CASE_METHOD(LayerFixture, "Showing and hiding a layer is undone", "[layer][undo]")
{
    PlotLayer* layer = doc->m_layers.GetLastLayer();
    REQUIRE(BeginUndo(IDS_UNDO_VISIBILITY));
    layer->SetVisible(TRUE);
    // The layer is visible already, so nothing is recorded. An entry here would give an undo step
    // without effect.
    CHECK(GetCurrentUndoRecord()->entryCount == 0);
    layer->SetVisible(FALSE);
    CHECK(layer->IsHidden());
    REQUIRE(GetCurrentUndoRecord()->entryCount == 1);
    CHECK(GetCurrentUndoRecord()->GetEntries()[0].kind == UNDO_LAYER_FLAGS);
    EndUndo(TRUE);
    REQUIRE(Undo());
    CHECK(!layer->IsHidden());
    REQUIRE(Redo());
    CHECK(layer->IsHidden());
    FreeUndoHistory(doc.get());
}

TEST_CASE_METHOD(LayerFixture, "The current layer guard", "[layer]")
{
    LayerList& list = doc->m_layers;
    PlotLayer* first = list.GetLastLayer();
    PlotLayer* other = list.AddNewLayer(doc.get(), "Other");
    list.m_pCurrent = first;
    {
        CCurrentLayerGuard guard(&list, other);
        CHECK(list.m_pCurrent == other);
    }
    CHECK(list.m_pCurrent == first);
    // GetNextLayer runs towards the head. The new layer was added at the tail, so the first one
    // follows it and has nothing after itself.
    CHECK(other->GetNextLayer() == first);
    CHECK(first->GetNextLayer() == NULL);
    CHECK(other->IsNotFirstLayer());
    CHECK_FALSE(first->IsNotFirstLayer());
    FreeUndoHistory(doc.get());
}

TEST_CASE("Rounding half away from zero", "[layer]")
{
    // The negative halves matter: floor(x + 0.5) would turn -2.5 into -2, where -3 is wanted.
    const std::pair<double, int> cases[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49, 0}, {1.5, 2}, {-1.6, -2}};
    for (auto& c : cases) {
        INFO(c.first);
        CHECK(RoundToInt(c.first) == c.second);
    }
}

TEST_CASE_METHOD(LayerFixture, "Custom map limits cut the theme, not the legend", "[layer]")
{
    PlotLayer* layer = doc->m_layers.GetLastLayer();
    TestShape* inside = new TestShape(DO_AREA, {100, 100, 200, 200});
    TestShape* outside = new TestShape(DO_AREA, {5000, 5000, 5100, 5100});
    layer->GetObjectList()->AddObject(inside);
    layer->GetObjectList()->AddObject(outside);
    DL_Legend* legend = new DL_Legend;
    // The legend lies outside the custom limits set later, just like the shape at 5000, so only
    // its role can save it from being cut.
    legend->m_rect = {6000, 6000, 6100, 6100};
    TestShape* part = new TestShape(DO_RECTANGLE, {6000, 6000, 6100, 6100});
    legend->GetContents()->AddObject(part);
    layer->GetObjectList()->AddObject(legend);
    layer->m_pLegend = legend;
    CGDC dc;
    const RECT all = {-100000, -100000, 100000, 100000};

    // s_drawn is shared by all test shapes and must be emptied before each pass. The comparison
    // also fixes the order: theme objects first, then what the legend contains.
    TestShape::s_drawn.clear();
    REQUIRE(layer->Draw(&dc, &all, FALSE));
    CHECK(TestShape::s_drawn == std::vector<DisplayObject*>{inside, outside, part});

    doc->m_mapSettings.flags |= MAPSET_CUSTOM_LIMITS;
    doc->m_mapSettings.customLimits.SetRect(-2000, 2000, 2000, -2000);
    TestShape::s_drawn.clear();
    REQUIRE(layer->Draw(&dc, &all, FALSE));
    CHECK(TestShape::s_drawn == std::vector<DisplayObject*>{inside, part});
}

namespace {

// The clip rectangles the theme table's posted-data drawing is asked for.
struct PostDataCalls {
    PostDataCalls()
    {
        // The hook below captures nothing and finds its object through this static, so only one
        // PostDataCalls may exist at a time.
        s_calls = this;
        table = *saved;
        table.drawPostData = [](CGDC*, PlotLayer*, const RECT* clip, BOOL) -> BOOL {
            s_calls->clips.push_back(*clip);
            return TRUE;
        };
        SetThemeTable(&table);
    }
    // The installed table is a member, so the old one has to be installed again before this object
    // goes.
    ~PostDataCalls() { SetThemeTable(saved); }
    const ThemeTable* saved = &GetThemeTable();
    ThemeTable table;
    std::vector<RECT> clips;
    static inline PostDataCalls* s_calls;
};

} // namespace

TEST_CASE_METHOD(LayerFixture, "Posted data is clipped with the theme to custom limits and left out of a selected-only drawing",
                 "[layer]")
{
    PlotLayer* layer = doc->m_layers.GetLastLayer();
    layer->GetObjectList()->AddObject(new TestShape(DO_AREA, {100, 100, 200, 200}));
    PostDataCalls calls;
    CGDC dc;
    const RECT all = {-100000, -100000, 100000, 100000};

    REQUIRE(layer->Draw(&dc, &all, FALSE));
    REQUIRE(calls.clips.size() == 1);
    CHECK(calls.clips[0].left == all.left);
    CHECK(calls.clips[0].right == all.right);
    // TRUE asks for selected objects only, and the hook must not be called.
    REQUIRE(layer->Draw(&dc, &all, TRUE));
    CHECK(calls.clips.size() == 1);

    doc->m_mapSettings.flags |= MAPSET_CUSTOM_LIMITS;
    doc->m_mapSettings.customLimits.SetRect(-2000, 2000, 2000, -2000);
    REQUIRE(layer->Draw(&dc, &all, FALSE));
    REQUIRE(calls.clips.size() == 2);
    // The clip is now tighter than the caller's but still contains the shape from 100 to 200. The
    // exact edges are left open.
    CHECK(calls.clips[1].left > all.left);
    CHECK(calls.clips[1].right < all.right);
    CHECK(calls.clips[1].left <= 100);
    CHECK(calls.clips[1].right >= 200);
    REQUIRE(layer->Draw(&dc, &all, TRUE));
    CHECK(calls.clips.size() == 2);
}

TEST_CASE_METHOD(LayerFixture, "Copying the selection into another layer", "[layer]")
{
    InstallDrawableHost();
    LayerList& list = doc->m_layers;
    PlotLayer* from = list.GetLastLayer();
    PlotLayer* to = list.AddNewLayer(doc.get(), "Target");
    DL_Area* area = new DL_Area;
    DL_Text* pid = new DL_Text(DO_PID);
    pid->m_text = "17";
    area->m_pPIDLabel = pid;
    pid->m_pLabelOwner = area;
    DL_Legend* legend = new DL_Legend;
    from->GetObjectList()->AddObject(area);
    from->GetObjectList()->AddObject(pid);
    from->GetObjectList()->AddObject(legend);
    TestShape* existing = new TestShape;
    to->GetObjectList()->AddObject(existing);

    SECTION("an object brings its label, a legend stays")
    {
        // The label is not selected, yet it comes with its owner: one existing object, the area
        // and its label make three, and the selected legend is left out.
        area->m_flags |= DOF_SELECTED;
        legend->m_flags |= DOF_SELECTED;
        REQUIRE(from->CopySelectionTo(to));
        DisplayList* target = to->GetObjectList();
        REQUIRE(target->GetCount() == 3);
        CHECK(target->GetFirstObject() == existing);
        DisplayObject* second = target->GetAt(target->FindIndex(1));
        DisplayObject* areaCopy = second->IsArea() ? second : target->GetLastObject();
        DisplayObject* labelCopy = second->IsArea() ? target->GetLastObject() : second;
        REQUIRE(areaCopy->IsArea());
        CHECK(areaCopy != area);
        CHECK(areaCopy->GetPIDLabel() == labelCopy);
        CHECK(labelCopy->IsPIDLabel());
        CHECK(((DL_Text*)labelCopy)->GetLabelOwner() == areaCopy);
    }
    SECTION("a label without its owner becomes a plain text")
    {
        // Only the label is selected. Its copy has no owner to label, so it turns into DO_TEXT,
        // while the original keeps its link.
        pid->m_flags |= DOF_SELECTED;
        REQUIRE(from->CopySelectionTo(to));
        DisplayObject* copy = to->GetObjectList()->GetLastObject();
        REQUIRE(to->GetObjectList()->GetCount() == 2);
        CHECK(copy->GetTypeCode() == DO_TEXT);
        CHECK(((DL_Text*)copy)->GetLabelOwner() == NULL);
        CHECK(((DL_Text*)copy)->m_text == "17");
        CHECK(area->GetPIDLabel() == pid);
    }
    SECTION("nothing selected copies nothing")
    {
        CHECK(from->CopySelectionTo(to));
        CHECK(to->GetObjectList()->GetCount() == 1);
    }
}
