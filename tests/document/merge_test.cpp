// Merging one map document into another: the frame an empty target takes over, a source
// without objects, the merged graticule, the conversion with append and its refit, the question
// between known and unknown projections, and one undo step for the whole paste.
#include <catch2/catch.hpp>
#include "ListFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/DocumentMerge.h"
#include "document/LayerList.h"
#include "document/UNITS.h"
#include "document/WorldFit.h"
#include "document/undo.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include <cmath>
#include <memory>
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};

// A document fitted onto the page around a longitude/latitude rectangle (left, top, right,
// bottom), or with no projection at all.
void FitDocument(CPlotDoc* doc, const tagGRECT& world, BOOL latLon)
{
    // FitWorldRectToPage takes no document and works on the pinned one. The projection type is set
    // first because the fit runs under it.
    CPlotDocPin pin(doc);
    doc->m_mapSettings.projection.m_params.type = latLon ? PROJ_TYPE_LATLON : PROJ_TYPE_NONE;
    REQUIRE(FitWorldRectToPage(&world, NULL, NULL, NULL, latLon, TRUE));
}

// Converts map coordinates to page coordinates with the transform of the given document. The pin
// selects that document, since the conversion call has no parameter for it.
tagGPOINT PageOf(CPlotDoc* doc, double x, double y)
{
    CPlotDocPin pin(doc);
    tagGPOINT m = {x, y}, p;
    MapToPageGPoints(&m, &p, 1);
    return p;
}

// The inverse of PageOf, also through the pin. Tests use it to ask where a vertex lies in
// longitude and latitude after a merge has changed the transform.
tagGPOINT MapOf(CPlotDoc* doc, const tagGPOINT& page)
{
    CPlotDocPin pin(doc);
    tagGPOINT m;
    PageToMapGPoints(&page, &m, 1);
    return m;
}

// Adds a square to the current layer, with its corner at x, y and its size in map units. The
// vertices are stored in page coordinates, so the document must be fitted before this is called.
// Vertex 0 is the corner x, y, which FirstVertexInMap reads back.
DL_Area* Square(CPlotDoc* doc, double x, double y, double size)
{
    CPlotDocPin pin(doc);
    const tagGPOINT corners[5] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    for (int i = 0; i < 5; ++i)
        v[i] = PageOf(doc, corners[i].x, corners[i].y);
    return CreateArea(doc->m_layers.m_pCurrent->GetObjectList(), 0, v, 5, NULL, 1, &kLine, &kFill, 1);
}

// The first vertex of the layer's first object in the document's map coordinates.
tagGPOINT FirstVertexInMap(CPlotDoc* doc, PlotLayer* layer)
{
    tagGPOINT* v = NULL;
    REQUIRE(layer->GetObjectList()->GetFirstObject()->GetVertices(&v) > 0);
    return MapOf(doc, v[0]);
}

// The inherited doc is the usual target and source is what gets merged into it. The layer name
// lets a test recognise the copy.
struct MergeFixture : ListFixture {
    MergeFixture() : source(new CPlotDoc) { source->m_layers.m_pCurrent->SetName("Source"); }
    int LayerCount(CPlotDoc* d) const { return d->m_layers.GetCount(); }
    std::unique_ptr<CPlotDoc> source;
};

} // namespace

TEST_CASE("An empty target takes over the source's frame without converting", "[merge]")
{
    MergeFixture f;
    FitDocument(f.source.get(), {-125, 50, -115, 40}, TRUE);
    Square(f.source.get(), -120, 44, 1);
    tagGPOINT* v = NULL;
    f.source->m_layers.m_pCurrent->GetObjectList()->GetFirstObject()->GetVertices(&v);
    // Kept by value, to be compared with the copy in each target.
    const tagGPOINT sourcePage = v[0];
    // An empty target has nothing to be placed against, so both settings of append must give the
    // same result. Each pass uses a new target because the first merge fills it.
    for (BOOL append : {FALSE, TRUE}) {
        CAPTURE(append);
        std::unique_ptr<CPlotDoc> target(new CPlotDoc);
        CPlotDocPin pin(target.get());
        const int before = f.LayerCount(target.get());
        REQUIRE(MergeMapDocument(target.get(), f.source.get(), append) == 1);
        CHECK(target->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
        CHECK(target->m_mapSettings.world == f.source->m_mapSettings.world);
        CHECK(target->m_mapSettings.pageRef == f.source->m_mapSettings.pageRef);
        CHECK(target->m_ptScale.x == f.source->m_ptScale.x);
        CHECK(target->IsLimitsValid());
        // The copied layer is added to the one the target already had; it does not replace it.
        REQUIRE(f.LayerCount(target.get()) == before + 1);
        PlotLayer* copy = target->m_layers.GetLastLayer();
        CHECK(copy->GetName() == "Source");
        CHECK(target->m_layers.m_pCurrent == copy);
        tagGPOINT* w = NULL;
        REQUIRE(copy->GetObjectList()->GetFirstObject()->GetVertices(&w) == 5);
        // Exact equality is intended: a trip through map coordinates and back could change the
        // last digits, so this shows that no conversion took place.
        CHECK(w[0].x == sourcePage.x);
        CHECK(w[0].y == sourcePage.y);
        // The source stays as it was.
        CHECK(f.source->m_layers.GetCount() == 1);
        CHECK(f.source->m_layers.m_pCurrent->GetObjectList()->GetCount() == 1);
    }
}

TEST_CASE("A source without objects changes nothing", "[merge]")
{
    MergeFixture f;
    FitDocument(f.doc.get(), {-125, 50, -115, 40}, TRUE);
    Square(f.doc.get(), -120, 44, 1);
    const tagGRECT world = f.doc->m_mapSettings.world;
    // The source has a layer but no objects. The merge still reports success, yet adds no layer
    // and keeps the target's world rectangle.
    CHECK(MergeMapDocument(f.doc.get(), f.source.get(), TRUE) == 1);
    CHECK(f.LayerCount(f.doc.get()) == 1);
    CHECK(f.doc->m_mapSettings.world == world);
}

TEST_CASE("Two graticules merge into the wider range; a target without one takes the source's", "[merge]")
{
    MergeFixture f;
    FitDocument(f.doc.get(), {-125, 50, -115, 40}, TRUE);
    FitDocument(f.source.get(), {-125, 50, -115, 40}, TRUE);
    Square(f.doc.get(), -120, 44, 1);
    Square(f.source.get(), -118, 42, 1);
    // The source range is -130 to -120 and the target's below is -125 to -110, so they overlap and
    // each reaches further on one side.
    GraticuleParams& s = f.source->m_mapSettings.graticule;
    s.flags = GRAT_LON_LINES | GRAT_ABOVE_MAP;
    s.lon.start = -130;
    s.lon.end = -120;
    s.lon.increment = 5;
    strcpy(s.lon.format.suffix, "W");
    f.source->m_layers.m_pGraticule = f.source->m_layers.m_pCurrent;

    SECTION("both have one")
    {
        // A reference into the target document, so the checks after the merge read the merged
        // values.
        GraticuleParams& t = f.doc->m_mapSettings.graticule;
        t.flags = GRAT_LAT_LINES | GRAT_BELOW_MAP;
        t.lon.start = -125;
        t.lon.end = -110;
        t.lon.increment = 2;
        f.doc->m_layers.m_pGraticule = f.doc->m_layers.m_pCurrent;
        REQUIRE(MergeMapDocument(f.doc.get(), f.source.get(), FALSE) == 1);
        // The range runs from the smaller start to the larger end, -130 to -110. The increment
        // stays the target's 2.
        CHECK(t.lon.start == -130);
        CHECK(t.lon.end == -110);
        CHECK(t.lon.increment == 2);
        // The source adds its longitude lines, but the target's place below the map wins over the
        // source's place above it.
        CHECK(t.flags == (GRAT_LAT_LINES | GRAT_BELOW_MAP | GRAT_LON_LINES));
        CHECK(std::string(t.lon.format.suffix) == "W");
        // The graticule stays with the target's own layer and does not move to the merged one.
        CHECK(f.doc->m_layers.m_pGraticule != f.doc->m_layers.GetLastLayer());
    }
    SECTION("only the source has one")
    {
        REQUIRE(MergeMapDocument(f.doc.get(), f.source.get(), FALSE) == 1);
        // Without a graticule in the target, the pointer goes to the copied layer and the flags
        // are taken whole, the placement included.
        CHECK(f.doc->m_layers.m_pGraticule == f.doc->m_layers.GetLastLayer());
        CHECK(f.doc->m_mapSettings.graticule.lon.start == -130);
        CHECK(f.doc->m_mapSettings.graticule.flags == s.flags);
    }
}

TEST_CASE("With append the source is placed by its coordinates, the target refitted around both", "[merge]")
{
    MergeFixture f;
    FitDocument(f.doc.get(), {-125, 50, -115, 40}, TRUE);
    // Far enough east that the union no longer fits the logical coordinates.
    FitDocument(f.source.get(), {90, 40, 100, 30}, TRUE);
    Square(f.doc.get(), -120, 44, 1);
    Square(f.source.get(), 95, 35, 1);
    PlotLayer* mine = f.doc->m_layers.m_pCurrent;
    tagGPOINT* v = NULL;
    mine->GetObjectList()->GetFirstObject()->GetVertices(&v);
    // A copy, because the refit moves the vertices; the undo check needs the old position.
    const tagGPOINT pageBefore = v[0];

    REQUIRE(BeginUndo(7359));
    // The paste state is saved inside the open undo record and before the merge, so that it holds
    // the layers and frame as they were.
    REQUIRE(SavePasteUndoState(f.doc.get()));
    SECTION("merged and undone")
    {
        REQUIRE(MergeMapDocument(f.doc.get(), f.source.get(), TRUE) == 1);
        REQUIRE(EndUndo(TRUE));
        REQUIRE(f.LayerCount(f.doc.get()) == 2);
        // Both squares keep their longitudes and latitudes in the refitted map.
        const tagGPOINT a = FirstVertexInMap(f.doc.get(), mine);
        CHECK(a.x == Approx(-120).margin(0.01));
        CHECK(a.y == Approx(44).margin(0.01));
        const tagGPOINT b = FirstVertexInMap(f.doc.get(), f.doc->m_layers.GetLastLayer());
        CHECK(b.x == Approx(95).margin(0.01));
        CHECK(b.y == Approx(35).margin(0.01));
        // The world rectangle must now reach the source's square at longitude 95, far beyond the
        // former right edge of -115.
        CHECK(f.doc->m_mapSettings.world.right >= 95);

        // A single undo takes back both the added layer and the refit.
        REQUIRE(Undo());
        CHECK(f.LayerCount(f.doc.get()) == 1);
        CHECK(f.doc->m_layers.m_pCurrent == mine);
        // The vertices are fetched again, since the pointer taken before the merge need not still
        // be valid.
        mine->GetObjectList()->GetFirstObject()->GetVertices(&v);
        CHECK(v[0].x == Approx(pageBefore.x));
        CHECK(v[0].y == Approx(pageBefore.y));
        CHECK(f.doc->m_mapSettings.world.right == Approx(-115).margin(1.0));
    }
    SECTION("a source inside the present fit keeps the target's transform")
    {
        f.source.reset(new CPlotDoc);
        // This rectangle lies inside the target's -125 to -115 and 50 to 40, so nothing has to be
        // refitted.
        FitDocument(f.source.get(), {-124, 49, -116, 41}, TRUE);
        Square(f.source.get(), -118, 42, 1);
        const tagGPOINT scale = f.doc->m_ptScale;
        REQUIRE(MergeMapDocument(f.doc.get(), f.source.get(), TRUE) == 1);
        EndUndo(TRUE);
        // Compared exactly: even a refit to nearly the same frame would count as a change.
        CHECK(f.doc->m_ptScale.x == scale.x);
        CHECK(f.doc->m_mapSettings.world.right == Approx(-115));
        const tagGPOINT b = FirstVertexInMap(f.doc.get(), f.doc->m_layers.GetLastLayer());
        CHECK(b.x == Approx(-118).margin(0.01));
        CHECK(b.y == Approx(42).margin(0.01));
    }
    // The page position is kept to the last digit, so the square no longer stands for its old
    // longitude and latitude in the target's frame.
    SECTION("without append the source keeps its page positions")
    {
        tagGPOINT* s = NULL;
        f.source->m_layers.m_pCurrent->GetObjectList()->GetFirstObject()->GetVertices(&s);
        const tagGPOINT sourcePage = s[0];
        REQUIRE(MergeMapDocument(f.doc.get(), f.source.get(), FALSE) == 1);
        EndUndo(TRUE);
        f.doc->m_layers.GetLastLayer()->GetObjectList()->GetFirstObject()->GetVertices(&s);
        CHECK(s[0].x == sourcePage.x);
        CHECK(s[0].y == sourcePage.y);
    }
    SECTION("between a known and an unknown projection the user is asked")
    {
        // The target is still longitude/latitude, so just one of the two projections is known.
        f.source->m_mapSettings.projection.m_params.type = PROJ_TYPE_NONE;
        CPromptScript script;
        std::string text;
        // The callback copies the dialog's text before the scripted Cancel closes it.
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND dlg) {
            char buffer[1024];
            GetDlgItemTextA(dlg, IDC_ERRORBOX_TEXT, buffer, sizeof buffer);
            text = buffer;
        }, IDCANCEL);
        // Set before the merge because the question names the source document by its title.
        f.source->SetTitle("Rivers");
        // Cancelling returns -1, as opposed to 1 for a merge that went through, and the target
        // keeps its single layer.
        CHECK(MergeMapDocument(f.doc.get(), f.source.get(), TRUE) == -1);
        CHECK(script.GetErrors().empty());
        CHECK(text.find("Do you want to continue with Rivers?") != std::string::npos);
        EndUndo(FALSE);
        CHECK(f.LayerCount(f.doc.get()) == 1);
    }
}
