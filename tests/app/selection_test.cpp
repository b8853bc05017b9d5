/*
 * A status bar on a bare test frame is compared with the state of a document's current layer.
 * Objects are selected directly, the layer's selection figures are refreshed, and only then is the
 * bar told to update, an order each step repeats.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "app/mapstat.h"
#include "core/objects/point.h"
#include "resources/resource.h"

TEST_CASE("The idle text, extent and layer name follow the current layer")
{
    TestDoc d;
    TestFrame f;
    CMapStatusBar bar;
    REQUIRE(bar.Create(&f.wnd));
    CPlotDoc& doc = *d.doc;
    PlotLayer* layer = doc.m_layers.AddNewLayer(&doc, "Roads");
    REQUIRE(layer != NULL);
    // Adding a layer also makes it the current one, which the bar's texts below depend on.
    REQUIRE(doc.m_layers.m_pCurrent == layer);

    bar.UpdateLayerName();
    CHECK(bar.GetPaneText(3) == "Roads");

    bar.UpdateSelection();
    CHECK(bar.GetIdleText() == "Nothing Selected");
    CHECK(bar.GetPaneText(0) == "Nothing Selected");
    CHECK(bar.GetPaneText(2) == "");

    DL_Point* a = new DL_Point;
    DL_Point* b = new DL_Point;
    layer->m_pObjects->AddObject(a);
    layer->m_pObjects->AddObject(b);
    a->Select(FALSE, TRUE, FALSE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    bar.UpdateSelection();
    CString description;
    a->GetDescription(&description);
    // A single selected object is described by its own text; from two on, a count takes its place.
    CHECK(bar.GetIdleText() == description);

    b->Select(FALSE, TRUE, FALSE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    bar.UpdateSelection();
    CHECK(bar.GetIdleText() == "2 Objects Selected");

    // While disabled (a gauge runs) nothing changes on the screen.
    bar.Disable();
    b->Deselect(FALSE, FALSE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    bar.UpdateSelection();
    CHECK(bar.GetPaneText(0) == "2 Objects Selected");
    // Enabling alone is not relied on to catch up, so the update is asked for again.
    bar.Enable();
    bar.UpdateSelection();
    CHECK(bar.GetPaneText(0) == description);
}
