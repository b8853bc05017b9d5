/*
 * Checks how a layer's map type dispatcher turns create, draw, legend, extent, refresh and release
 * requests into calls on the operations that the installed theme table returns for a map type, and
 * what it answers when the table returns none. A HatchTable installs itself as the theme table
 * while it lives, and its callbacks write short words into one log string, so a test compares the
 * calls and their order as text. Further cases cover the rebuild on loading and the notice to
 * document listeners.
 */
#include <catch2/catch.hpp>
#include "DocFixture.h"
#include "IdentityLoadContext.h"
#include "LayerTestSupport.h"
#include "TestObjects.h"
#include "core/objects/DocumentEvents.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/ThemeTable.h"
#include "document/undo.h"
#include <string>

namespace {

// A theme table whose operations of one kind (hatch unless set) log their calls; the other
// kinds have none.
struct HatchTable {
    HatchTable()
    {
        // The callbacks are captureless lambdas, so they find their object through this static
        // pointer. A second HatchTable alive at the same time would take over the logging of the
        // first.
        s_self = this;
        hatch.create = [](BOOL silent, PlotLayer* layer, LPCSTR folder) -> BOOL {
            s_self->log += std::string("create:") + (silent ? "silent:" : "") + folder + ";";
            // Samples the ready flag while the create operation is still running, so the test can
            // see whether the dispatcher raises it before or after the call.
            s_self->readyDuringCreate = layer->m_dispatcher.IsReady();
            return s_self->answer;
        };
        hatch.draw = [](CGDC*, PlotLayer*, const RECT*, BOOL selectedOnly) -> BOOL {
            s_self->log += selectedOnly ? "draw:selected;" : "draw;";
            return s_self->answer;
        };
        hatch.legend = [](PlotLayer*, LegendBuildContext* context, FONTBUNDLE*) -> BOOL {
            s_self->log += context->top == 40 ? "legend;" : "legend:?;";
            return s_self->answer;
        };
        hatch.extent = [](PlotLayer*, DisplayObject*, RECT* extent) -> BOOL {
            *extent = {1, 2, 3, 4};
            s_self->log += "extent;";
            return s_self->answer;
        };
        hatch.refresh = [](PlotLayer*, ThematicBlock*, BOOL flag) -> BOOL {
            s_self->log += flag ? "refresh:flag;" : "refresh;";
            return s_self->answer;
        };
        hatch.release = [](PlotLayer*, ThematicBlock*) -> BOOL {
            s_self->log += "release;";
            return s_self->answer;
        };
        // Unlike the hatch callbacks it answers TRUE whatever answer holds, and it is the sole
        // operation set for a base map; the other base pointers stay null.
        base.create = [](BOOL, PlotLayer*, LPCSTR) -> BOOL {
            s_self->log += "base;";
            return TRUE;
        };
        // Lookups are noted apart from the calls, which lets a test tell a type that was never
        // looked up from one looked up without result. The type in kind is compared first, then
        // MAP_BASE; other types get NULL.
        table.opsOf = [](WORD type) -> const MapTypeOps* {
            s_self->asked += std::to_string(type) + ";";
            return type == s_self->kind ? &s_self->hatch : type == MAP_BASE ? &s_self->base : NULL;
        };
        table.rebuildLayerLegend = [](PlotLayer*) { s_self->log += "rebuild-legend;"; };
        SetThemeTable(&table);
    }
    // The installed callbacks write through s_self, so the table has to be withdrawn before this
    // object is gone.
    ~HatchTable() { SetThemeTable(NULL); }

    MapTypeOps hatch = {}, base = {};
    ThemeTable table = {};
    std::string log, asked;
    WORD kind = MAP_HATCH;
    BOOL answer = TRUE;
    // Starts as TRUE, so that the check for FALSE can pass only if the create callback really ran.
    BOOL readyDuringCreate = TRUE;
    static inline HatchTable* s_self;
};

} // namespace

TEST_CASE("The dispatcher forwards each operation to its map type's installed operations", "[dispatcher]")
{
    DocFixture f;
    HatchTable t;
    PlotLayer* layer = f.doc->m_layers.GetLastLayer();
    CMapTypeDispatcher& d = layer->m_dispatcher;
    RECT r = {0, 0, 100, 100}, extent = {};
    LegendBuildContext context = {NULL, 0, 40, 0, &extent};

    CHECK_FALSE(d.IsReady());
    CHECK(d.CreateThematicMap(MAP_HATCH, TRUE, layer, "C:\\maps\\"));
    // The flag rises after the create operation has returned: still down inside the callback, up
    // at the next check.
    CHECK_FALSE(t.readyDuringCreate);
    CHECK(d.IsReady());
    CHECK(d.DrawThematicMap(MAP_HATCH, NULL, layer, &r, TRUE));
    CHECK(d.GetThematicLegend(MAP_HATCH, layer, &context, NULL));
    CHECK(d.GetThematicExtent(MAP_HATCH, layer, NULL, &extent));
    CHECK(extent.right == 3);
    CHECK(d.RefreshThematicMap(MAP_HATCH, layer, NULL, TRUE));
    CHECK(d.ReleaseThematicMap(MAP_HATCH, layer, NULL));
    // The dispatcher adds rebuild-legend by itself, straight after the refresh operation; the test
    // never asks for it.
    CHECK(t.log == "create:silent:C:\\maps\\;draw:selected;legend;extent;refresh:flag;rebuild-legend;release;");

    SECTION("the kinds' answers come back unchanged")
    {
        t.answer = FALSE;
        t.log.clear();
        CHECK_FALSE(d.CreateThematicMap(MAP_HATCH, FALSE, layer, ""));
        CHECK(d.IsReady());   // ready after the create call, whatever its result
        CHECK_FALSE(d.DrawThematicMap(MAP_HATCH, NULL, layer, &r, FALSE));
        CHECK_FALSE(d.RefreshThematicMap(MAP_HATCH, layer, NULL, FALSE));
        // The legend is rebuilt even though the refresh operation answered FALSE.
        CHECK(t.log == "create:;draw;refresh;rebuild-legend;");
    }
    SECTION("a value outside 1080..1089 answers FALSE and asks nothing")
    {
        t.log.clear();
        t.asked.clear();
        // 1079 and 1090 are the nearest values on either side of the accepted range, so a bound
        // that is off by one would show up as a lookup in asked.
        for (WORD type : {(WORD)0, (WORD)1079, (WORD)1090}) {
            CHECK_FALSE(d.CreateThematicMap(type, FALSE, layer, ""));
            CHECK_FALSE(d.DrawThematicMap(type, NULL, layer, &r, FALSE));
            CHECK_FALSE(d.GetThematicLegend(type, layer, &context, NULL));
            CHECK_FALSE(d.GetThematicExtent(type, layer, NULL, &extent));
            CHECK_FALSE(d.ReleaseThematicMap(type, layer, NULL));
        }
        CHECK(t.asked.empty());
        CHECK(t.log.empty());
        CHECK(d.IsReady());
    }
}

TEST_CASE("Without installed operations a theme answers as a base map", "[dispatcher]")
{
    DocFixture f;
    HatchTable t;
    PlotLayer* layer = f.doc->m_layers.GetLastLayer();
    CMapTypeDispatcher& d = layer->m_dispatcher;
    TestShape* shape = new TestShape(DO_AREA, {10, 10, 20, 20});
    layer->GetObjectList()->InsertAfter(NULL, shape);
    RECT r = {0, 0, 100, 100}, extent = {5, 5, 6, 6};
    LegendBuildContext context = {NULL, 0, 40, 0, &extent};
    // MAP_BASE has an operations table with create alone, while MAP_PIE and MAP_FLOW get NULL from
    // the lookup; both ways lead to the same default answers.
    for (WORD type : {(WORD)MAP_BASE, (WORD)MAP_PIE, (WORD)MAP_FLOW}) {
        CAPTURE(type);
        // Lowered in each turn: refresh depends on the flag, whereas draw, legend and release
        // below still answer TRUE without it.
        d.SetReady(FALSE);
        CHECK_FALSE(d.RefreshThematicMap(type, layer, NULL, FALSE));   // not ready: nothing at all
        TestShape::s_drawn.clear();
        CHECK(d.DrawThematicMap(type, NULL, layer, &r, FALSE));
        CHECK(TestShape::s_drawn.size() == 1);   // the layer's objects
        CHECK(d.GetThematicLegend(type, layer, &context, NULL));
        CHECK_FALSE(d.GetThematicExtent(type, layer, shape, &extent));
        CHECK(extent.left == 5);
        CHECK(d.ReleaseThematicMap(type, layer, NULL));
    }
    CHECK(t.log.empty());
    // A base map is created by its own operation; a kind without one is not.
    CHECK(d.CreateThematicMap(MAP_BASE, FALSE, layer, ""));
    CHECK_FALSE(d.CreateThematicMap(MAP_PIE, FALSE, layer, ""));
    CHECK(t.log == "base;");
}

TEST_CASE("Loading rebuilds a theme silently from the map file's folder", "[dispatcher][layerlist]")
{
    DocFixture f;
    HatchTable t;
    IdentityLoadContext context;
    PlotLayer* layer = f.doc->m_layers.GetLastLayer();
    layer->m_dbHandles[0] = 3;
    t.kind = MAP_FLOW;
    layer->m_wMapType = MAP_FLOW;
    layer->m_pThematic = new ThematicBlock(MAP_FLOW, sizeof(FlowBlock));
    layer->m_pThematic->Flow()->maxWidth = 9;
    LayerList& list = f.doc->m_layers;
    Bytes bytes = StoreForDoc(f.doc.get(), [&](CArchive& ar) { list.Serialize(ar); });
    list.DeleteAllLayers();
    // Drops what the deletion may have logged, so the log compared below holds the load's calls
    // alone.
    t.log.clear();
    LoadForDoc(f.doc.get(), bytes, [&](CArchive& ar) { list.Serialize(ar); });
    REQUIRE(list.GetCount() == 1);
    CHECK(t.log == "create:silent:;");   // a memory file has no folder
    CHECK(list.GetLastLayer()->m_wMapType == MAP_FLOW);
    CHECK(list.GetLastLayer()->m_pThematic != NULL);
    CHECK(list.GetLastLayer()->m_dispatcher.IsReady());
    FreeUndoHistory(f.doc.get());
}

TEST_CASE("A refresh of the current layer hands the data bar the layer again", "[dispatcher]")
{
    DocFixture f;
    HatchTable t;
    static int changed;
    changed = 0;
    DocumentListener listener = {};
    listener.onDataLayerChanged = [](CPlotDoc*) { ++changed; };
    AddDocumentListener(&listener);
    PlotLayer* layer = f.doc->m_layers.GetLastLayer();
    f.doc->m_layers.m_pCurrent = layer;
    layer->m_dispatcher.SetReady(TRUE);
    layer->m_dispatcher.RefreshThematicMap(MAP_HATCH, layer, NULL, TRUE);
    CHECK(changed == 1);
    // Another layer current: the bar shows that one.
    f.doc->m_layers.m_pCurrent = NULL;
    layer->m_dispatcher.RefreshThematicMap(MAP_HATCH, layer, NULL, TRUE);
    CHECK(changed == 1);
    // Not ready: nothing.
    f.doc->m_layers.m_pCurrent = layer;
    layer->m_dispatcher.SetReady(FALSE);
    layer->m_dispatcher.RefreshThematicMap(MAP_HATCH, layer, NULL, TRUE);
    CHECK(changed == 1);
    // The listener is a local variable, so it must be unregistered before the test returns.
    RemoveDocumentListener(&listener);
}
