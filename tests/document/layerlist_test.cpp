/*
 * Exercises the list of layers in a document: naming, lookup, display order, moving and deleting
 * with undo, the stored record, and copying a layer into another document. ListFixture fills the
 * list with names from head to tail, and Names joins them, so an order is checked as one string
 * such as "ABC". The list also holds two pointers into itself, m_pCurrent and m_pGraticule, and
 * removing or loading layers has to leave them on a layer of the list or NULL. A layer deleted
 * with undo stays alive in the undo history, which ListFixture frees before its document goes.
 */
#include <catch2/catch.hpp>
#include "document/DisplayList.h"
#include "DocFixture.h"
#include "IdentityLoadContext.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "LayerTestSupport.h"
#include "document/LayerUndo.h"
#include "document/archive.h"
#include "core/services/Memory.h"
#include "core/objects/area.h"
#include "core/objects/DocumentEvents.h"
#include "document/undo.h"
#include <memory>
#include <string>
#include <vector>

namespace {

// The document's list made of layers with these names, head first; the first one is current.
struct ListFixture : DocFixture {
    // The document already has one layer, so the first name renames it and the others are added
    // behind it; names must not be empty. AddNewLayer makes each new layer current, so the head is
    // made current again at the end.
    explicit ListFixture(std::vector<const char*> names = {"A", "B", "C"})
    {
        LayerList& list = doc->m_layers;
        list.GetLastLayer()->m_strName = names[0];
        for (size_t i = 1; i < names.size(); ++i)
            list.AddNewLayer(doc.get(), names[i]);
        list.m_pCurrent = Layer(0);
    }
    ~ListFixture() { FreeUndoHistory(doc.get()); }

    LayerList& List() { return doc->m_layers; }
    // Counts from the head, which is the bottom of the display: index 0 is display index 2 in a
    // list of three.
    PlotLayer* Layer(int index) { return List().GetLayerAt(List().FindIndex(index)); }
    std::string Names()
    {
        std::string names;
        for (POSITION pos = List().GetHeadPosition(); pos;)
            names += (const char*)List().GetNextLayer(pos)->GetName();
        return names;
    }
};

} // namespace

TEST_CASE("A new list holds one visible current layer", "[layerlist]")
{
    DocFixture f;
    LayerList& list = f.doc->m_layers;
    REQUIRE(list.CountLayers() == 1);
    PlotLayer* layer = list.GetLastLayer();
    CHECK(layer->GetName() == "Layer #1");
    CHECK(!layer->IsHidden());
    CHECK(list.m_pCurrent == layer);
    CHECK(list.m_pGraticule == NULL);
    CHECK(layer->GetLayerList() == &list);
    CHECK(layer->GetDocument() == f.doc.get());
}

TEST_CASE("New layers are named past the highest number", "[layerlist]")
{
    struct Case {
        std::vector<const char*> names;
        const char* expected;
    };
    // Only digits right after the exact text "Layer #" count: "Layer #12b" gives 12, "Layer #x"
    // gives nothing and "layer #9" is skipped for its small l. With no number at all the new layer
    // gets 1.
    const Case cases[] = {
        {{"Layer #1", "Layer #7", "Layer #x"}, "Layer #8"},
        {{"Layer #", "Roads"}, "Layer #1"},
        {{"Layer #12b"}, "Layer #13"},
        {{"Layer #3", "layer #9"}, "Layer #4"},
    };
    for (const Case& c : cases) {
        INFO(c.expected);
        ListFixture f(c.names);
        PlotLayer* layer = f.List().AddNewLayer(f.doc.get(), NULL);
        REQUIRE(layer);
        CHECK(layer->GetName() == c.expected);
        CHECK(f.List().GetLastLayer() == layer);
        CHECK(f.List().m_pCurrent == layer);
    }
    SECTION("a given name is kept")
    {
        ListFixture f;
        CHECK(f.List().AddNewLayer(f.doc.get(), "Rivers")->GetName() == "Rivers");
        CHECK(f.List().AddNewLayer(f.doc.get(), "")->GetName() == "Layer #1");
    }
}

TEST_CASE("Display order counts from the top", "[layerlist]")
{
    ListFixture f;
    LayerList& list = f.List();
    CHECK(list.GetDisplayIndex(f.Layer(2)) == 0);
    CHECK(list.GetDisplayIndex(f.Layer(0)) == 2);
    PlotLayer stranger;
    CHECK(list.GetDisplayIndex(&stranger) == -1);
    CHECK(list.GetLayerByDisplayIndex(0) == f.Layer(2));
    ReportCapture capture;
    CHECK(ThrowsUserException([&] { list.GetLayerByDisplayIndex(3); }));
    CHECK(ThrowsUserException([&] { list.GetLayerByDisplayIndex(-1); }));

    PlotLayer* out[3] = {};
    // Starting at 1 for two layers fills the middle and the bottom one. Starting at 2 would run
    // past the third layer and is refused, and a count of 0 needs no buffer.
    CHECK(list.GetLayersByDisplayIndex(1, 2, out));
    CHECK(out[0] == f.Layer(1));
    CHECK(out[1] == f.Layer(0));
    CHECK_FALSE(list.GetLayersByDisplayIndex(2, 2, out));
    CHECK(list.GetLayersByDisplayIndex(0, 0, NULL));
}

TEST_CASE("Finding a layer by name", "[layerlist]")
{
    ListFixture f({"Roads", "Streets"});
    LayerList& list = f.List();
    POSITION start = list.FindLayer(f.Layer(1));
    // The hit lies before the start and differs in case, so the search has to go round the list
    // and ignore case to find it. start then moves to the hit.
    CHECK(list.FindLayerByName("roads", &start) == f.Layer(0));
    CHECK(start == list.FindLayer(f.Layer(0)));
    // The first pass includes its start and compares exactly.
    CHECK(list.FindLayerByName("Roads", &start) == f.Layer(0));
    POSITION none = NULL;
    // From a NULL start only an exact match is found, so "roads" fails where "Streets" succeeds.
    CHECK(list.FindLayerByName("roads", &none) == NULL);
    CHECK(list.FindLayerByName("Streets", &none) == f.Layer(1));
}

TEST_CASE("While all layers are deleted the current layer is one still in the list", "[layerlist]")
{
    ListFixture f;
    static LayerList* list;
    static int told, stale;
    list = &f.List();
    told = stale = 0;
    DocumentListener listener = {};
    listener.onLayerDisplaysChanged = [](CPlotDoc*) {
        ++told;
        // Looked at during the deletion, not after it: a listener may read the current layer at
        // each notice, and a pointer to a layer already removed would be stale.
        if (list->m_pCurrent != NULL && list->FindLayer(list->m_pCurrent) == NULL)
            ++stale;
    };
    f.List().m_pGraticule = f.Layer(1);
    AddDocumentListener(&listener);
    f.List().DeleteAllLayers();
    RemoveDocumentListener(&listener);
    CHECK(told >= 3);
    CHECK(stale == 0);
    CHECK(f.List().m_pCurrent == NULL);
    CHECK(f.List().m_pGraticule == NULL);
}

TEST_CASE("Moving layers is undone", "[layerlist][undo]")
{
    ListFixture f;
    REQUIRE(BeginUndo(IDS_UNDO_ORDER_CHANGE));
    f.List().MoveLayerAfter(f.Layer(0), f.Layer(2));
    CHECK(f.Names() == "BCA");
    // A NULL target moves nothing. Both calls are in one record, so a single Undo leads from BCA
    // back to ABC.
    f.List().MoveLayerAfter(f.Layer(0), NULL);
    CHECK(f.Names() == "BCA");
    EndUndo(TRUE);
    REQUIRE(Undo());
    CHECK(f.Names() == "ABC");
    REQUIRE(Redo());
    CHECK(f.Names() == "BCA");
}

TEST_CASE("Deleting the current layer with undo", "[layerlist][undo]")
{
    struct Case {
        int deleted;
        int current;        // -1: the deleted layer itself
        const char* left;
        const char* nextCurrent;
    };
    const Case cases[] = {
        {1, -1, "AC", "C"},   // a middle layer: the one after it
        {2, -1, "AB", "B"},   // the top layer: the one before it
        {0, 2, "BC", "C"},    // another layer: the current one stays
    };
    for (const Case& c : cases) {
        INFO("deleting " << c.deleted);
        ListFixture f;
        LayerList& list = f.List();
        PlotLayer* victim = f.Layer(c.deleted);
        PlotLayer* current = c.current < 0 ? victim : f.Layer(c.current);
        list.m_pCurrent = current;
        // The graticule pointer starts on the deleted layer in each case, so it has to move to the
        // current layer, even in the last row, where the current layer itself stays.
        list.m_pGraticule = victim;
        REQUIRE(BeginUndo(7362));
        // TRUE means that the open undo record has kept the layer. It is not destroyed, which is
        // why victim can still be read below.
        CHECK(DeleteLayerWithUndo(victim, NULL));
        CHECK(f.Names() == c.left);
        CHECK(std::string(list.m_pCurrent->GetName()) == c.nextCurrent);
        CHECK(list.m_pGraticule == list.m_pCurrent);
        CHECK(victim->GetLayerList() != &list);
        EndUndo(TRUE);

        REQUIRE(Undo());
        CHECK(f.Names() == "ABC");
        CHECK(f.Layer(c.deleted) == victim);
        CHECK(list.m_pCurrent == current);
        CHECK(list.m_pGraticule == victim);
        CHECK(victim->GetLayerList() == &list);

        REQUIRE(Redo());
        CHECK(f.Names() == c.left);
    }
}

TEST_CASE("Deleting a layer without a record destroys it", "[layerlist][undo]")
{
    ListFixture f;
    f.Layer(0)->SetVisible(FALSE);
    f.Layer(1)->SetVisible(FALSE);
    f.List().m_pCurrent = f.Layer(2);
    // FALSE: with no open record nothing keeps the layer, and its pointer must not be used
    // afterwards.
    CHECK_FALSE(DeleteLayerWithUndo(f.Layer(2), NULL));
    CHECK(f.Names() == "AB");
    // No layer was visible any more: the new current one is shown.
    CHECK(f.List().m_pCurrent == f.Layer(1));
    CHECK(!f.Layer(1)->IsHidden());
}

TEST_CASE("Undoing a new layer removes it", "[layerlist][undo]")
{
    ListFixture f;
    {
        CUndoScope scope(7361);
        REQUIRE(f.List().AddNewLayer(f.doc.get(), "D"));
        scope.End(TRUE);
    }
    CHECK(f.Names() == "ABCD");
    REQUIRE(Undo());
    CHECK(f.Names() == "ABC");
    // A was current before the record was opened, but Undo does not return to it: the layer before
    // the removed one becomes current.
    CHECK(f.List().m_pCurrent == f.Layer(2));
    REQUIRE(Redo());
    CHECK(f.Names() == "ABCD");
}

TEST_CASE("The list record", "[layerlist]")
{
    ListFixture f;
    IdentityLoadContext context;
    LayerList& list = f.List();
    list.m_pCurrent = f.Layer(1);
    list.m_pGraticule = f.Layer(2);
    Bytes bytes = StoreForDoc(f.doc.get(), [&](CArchive& ar) { list.Serialize(ar); });
    // Layers are written with ids counted from 1 at the head, so B is 2 and C is 3. Each layer's
    // id follows it, and so the last id stands just before the end tag of two bytes.
    CHECK(ReadAt<WORD>(bytes, 0) == 0xABCD);
    CHECK(ReadAt<DWORD>(bytes, 6) == 2);    // current: the second stored layer
    CHECK(ReadAt<DWORD>(bytes, 10) == 3);   // graticule: the third
    CHECK(ReadAt<WORD>(bytes, 14) == 3);    // count
    CHECK(ReadAt<WORD>(bytes, bytes.size() - 2) == 0xABCE);
    CHECK(ReadAt<DWORD>(bytes, bytes.size() - 6) == 3);   // the last layer's id

    auto load = [&](const Bytes& stream) {
        list.DeleteAllLayers();
        LoadForDoc(f.doc.get(), stream, [&](CArchive& ar) { list.Serialize(ar); });
    };
    SECTION("read back with its current and graticule layers")
    {
        load(bytes);
        CHECK(f.Names() == "ABC");
        CHECK(list.m_pCurrent == f.Layer(1));
        CHECK(list.m_pGraticule == f.Layer(2));
        CHECK(f.Layer(0)->GetLayerList() == &list);
        CHECK(StoreForDoc(f.doc.get(), [&](CArchive& ar) { list.Serialize(ar); }) == bytes);
    }
    SECTION("ids that match no layer: the top layer is current, no graticule")
    {
        // Neither 99 nor 42 is an id from 1 to 3. The current layer needs a substitute, the tail,
        // while the graticule may be missing.
        WriteAt<DWORD>(bytes, 6, 99);
        WriteAt<DWORD>(bytes, 10, 42);
        load(bytes);
        CHECK(list.m_pCurrent == f.Layer(2));
        CHECK(list.m_pGraticule == NULL);
    }
    SECTION("a layer entry that refers back to a layer read before")
    {
        // The list is index 1, the layer class 2, the first layer 3; the second entry follows the
        // first's id.
        Bytes first = StoreForDoc(f.doc.get(), [&](CArchive& ar) {
            // Writes the same opening as the real record up to the first layer's id. Only its
            // length is used, to find where the second entry begins, so the values of the ids do
            // not matter.
            SerializeArchiveTag(ar, ARCHIVE_LIST_BEGIN);
            ar.MapObject(&list);
            ar << (DWORD)1 << (DWORD)0 << (DWORD)0;
            ar.WriteCount(3);
            ar.WriteObject(f.Layer(0));
            ar << (DWORD)1;
        });
        // 0x8002 is the archive's tag for a new object of the class with index 2, which confirms
        // that the patch will land on the second entry.
        REQUIRE(ReadAt<WORD>(bytes, first.size()) == 0x8002);
        // 3 names the layer already read and 1 the list itself. Neither is a new layer, and the
        // first would put one layer into the list twice.
        for (WORD tag : {(WORD)3, (WORD)1}) {
            INFO(tag);
            Bytes b = bytes;
            WriteAt<WORD>(b, first.size(), tag);
            CHECK(LoadCauseForDoc(f.doc.get(), b, [&](CArchive& ar) {
                      list.DeleteAllLayers();
                      list.Serialize(ar);
                  }) == CArchiveException::badIndex);
            REQUIRE(list.GetCount() == 1);
            CHECK(list.GetLastLayer()->GetLayerList() == &list);
        }
        list.DeleteAllLayers();
        CHECK(list.IsEmpty());
    }
    SECTION("a wrong end tag")
    {
        WriteAt<WORD>(bytes, bytes.size() - 2, 0xABCF);
        CHECK(LoadCauseForDoc(f.doc.get(), bytes, [&](CArchive& ar) {
                  list.DeleteAllLayers();
                  list.Serialize(ar);
              }) == CArchiveException::badIndex);
    }
}

TEST_CASE("A thematic layer whose theme cannot be rebuilt loads as a base map", "[layerlist]")
{
    ListFixture f;
    IdentityLoadContext context;
    PlotLayer* layer = f.Layer(1);
    // A nonzero handle makes the layer store its theme; without it the record would hold a base
    // map from the start.
    layer->m_dbHandles[0] = 3;
    layer->m_wMapType = MAP_FLOW;
    layer->m_pThematic = new ThematicBlock(MAP_FLOW, sizeof(FlowBlock));
    layer->m_pThematic->Flow()->maxWidth = 9;
    LayerList& list = f.List();
    Bytes bytes = StoreForDoc(f.doc.get(), [&](CArchive& ar) { list.Serialize(ar); });
    list.DeleteAllLayers();
    LoadForDoc(f.doc.get(), bytes, [&](CArchive& ar) { list.Serialize(ar); });
    REQUIRE(list.GetCount() == 3);
    CHECK(f.Layer(1)->m_wMapType == MAP_BASE);
    CHECK(f.Layer(1)->m_pThematic == NULL);
}

TEST_CASE("Map settings and all geometry are snapshot for undo", "[layerlist][undo]")
{
    DocFixture f;
    CPlotDoc* doc = f.doc.get();
    PlotLayer* layer = doc->m_layers.GetLastLayer();
    DL_Area* area = new DL_Area;
    area->m_nVertices = 4;
    area->m_pVertices = (tagGPOINT*)MemAlloc(4 * sizeof(tagGPOINT));
    const tagGPOINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    memcpy(area->m_pVertices, square, sizeof square);
    area->m_nContours = 1;
    area->m_area = 50.0;
    area->m_rect = {0, 0, 10, 10};
    layer->GetObjectList()->AddObject(area);
    layer->m_rcBounds = {0, 0, 10, 10};
    doc->m_mapSettings.flags = MAPSET_LIMITS_VALID;
    doc->m_ptScale = {2.0, 3.0};
    doc->m_mapSettings.customLimits.SetRect(1, 2, 3, 4);

    REQUIRE(BeginUndo(7334));
    REQUIRE(UndoSaveMapSettings(doc));
    REQUIRE(UndoSaveAllGeometry());
    doc->m_mapSettings.flags = 0;
    doc->m_ptScale = {5.0, 5.0};
    doc->m_mapSettings.world.SetRect(7, 7, 8, 8);
    doc->m_mapSettings.customLimits.SetRect(9, 9, 9, 9);
    for (UINT i = 0; i < 4; ++i)
        area->m_pVertices[i].x += 100;
    area->m_area = 1.0;
    area->m_rect = {100, 0, 110, 10};
    layer->m_rcBounds = {100, 0, 110, 10};
    EndUndo(TRUE);

    REQUIRE(Undo());
    CHECK(doc->m_mapSettings.flags == MAPSET_LIMITS_VALID);
    CHECK(doc->m_ptScale.x == 2.0);
    CHECK(doc->m_mapSettings.world.left == 0.0);
    CHECK(doc->m_mapSettings.customLimits.left == 9.0);   // not part of the snapshot
    CHECK(area->m_pVertices[1].x == 10.0);
    CHECK(area->m_area == 50.0);
    CHECK(area->m_rect.left == 0);
    CHECK(layer->m_rcBounds.left == 0);
    // Redo has to bring back the edited values, so Undo must have saved them before it restored
    // the old ones: vertex 1 goes from 110 to 10 and back to 110.
    REQUIRE(Redo());
    CHECK(area->m_pVertices[1].x == 110.0);
    CHECK(doc->m_ptScale.x == 5.0);
    FreeUndoHistory(doc);
}

TEST_CASE("A layer copied into another document", "[layerlist]")
{
    DocFixture f;
    std::unique_ptr<CPlotDoc> target(new CPlotDoc);
    PlotLayer* source = f.doc->m_layers.GetLastLayer();
    zvc::PATITEM stripes("Stripes", "FF00FF00FF00FF00");
    zvc::PATITEM dots("Dots", "8800220088002200");
    f.doc->m_fillPatternTable.Add(stripes, TRUE);
    // This index holds for this document's table only. The copy has to point to Dots in the
    // target's table, whatever its index is there.
    int dotsIndex = f.doc->m_fillPatternTable.Add(dots, TRUE);
    source->m_strName = "Soils";
    source->m_wMapType = MAP_HATCH;
    source->m_pThematic = new ThematicBlock(MAP_HATCH, HatchBlockSize(1));
    source->m_pThematic->Hatch()->numRanges = 1;
    source->m_pThematic->Hatch()->Ranges()[0].fill = {0, 0, 1, (int16_t)dotsIndex, 1.0f};
    // -1 stands for no pattern and must be copied as it is, not looked up.
    source->m_pThematic->Hatch()->minFill = {0, 0, 1, -1, 1.0f};
    source->m_nVariables = 1;
    source->m_dbHandles[0] = 9;
    strcpy(source->m_szDataSource, "Table1");
    source->m_dispatcher.SetReady(TRUE);
    // The copy needs a memory block of its own; with a shared handle, freeing one layer's block
    // would take the data from the other.
    source->m_hValueTable = GlobalAlloc(GMEM_MOVEABLE, 16);

    PlotLayer copy(*source, &target->m_layers);
    CHECK(copy.m_strName == "Soils");
    CHECK(copy.m_wMapType == MAP_HATCH);
    CHECK(copy.m_nVariables == 1);
    CHECK(copy.m_dispatcher.IsReady());
    // The data link stays behind: neither the handle nor the source name goes into the copy, while
    // the variable count and the ready state do.
    CHECK(copy.m_dbHandles[0] == 0);
    CHECK(copy.m_szDataSource[0] == '\0');
    REQUIRE(copy.m_hValueTable);
    CHECK(copy.m_hValueTable != source->m_hValueTable);
    CHECK(GlobalSize(copy.m_hValueTable) == 16);
    REQUIRE(copy.m_pThematic);
    CHECK(copy.m_pThematic != source->m_pThematic);
    int16_t pattern = copy.m_pThematic->Hatch()->Ranges()[0].fill.pattern;
    REQUIRE(pattern >= 0);
    zvc::PATITEM item;
    REQUIRE(target->m_fillPatternTable.Get(pattern, item));
    CHECK(std::string(item.name) == "Dots");
    CHECK(copy.m_pThematic->Hatch()->minFill.pattern == -1);
}
