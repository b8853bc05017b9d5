// The document's content and extent queries, page changes, rescaling of texts and symbols, the
// map views' words in the map file and the layer's annotation and edit calls.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "LayerTestSupport.h"
#include "ObjectFixture.h"
#include "document/AttribTables.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/MapViewWords.h"
#include "document/GraticuleParams.h"
#include "document/ThemeTable.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/point.h"
#include "core/services/AppSettings.h"
#include "core/objects/ViewRequests.h"
#include <afxwin.h>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};

// The document's bottom layer is the current one, its list the objects' list.
struct DocObjects : ObjectFixture {
    DocObjects()
    {
        layer = doc->m_layers.GetLastLayer();
        doc->m_layers.m_pCurrent = layer;
        s_pList = layer->GetObjectList();
    }
    DL_Area* Square(double x, double y, double size)
    {
        tagGPOINT* v = Vertices({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
        return CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &kLine, &kFill, 3);
    }
    DL_Text* Text(double x, double y, double height)
    {
        FONTBUNDLE font = {};
        font.attrib = 0xD;
        font.height = height;
        const tagGPOINT anchor = {x, y};
        return CreateText(layer->GetObjectList(), DO_TEXT, &anchor, 0.0, &font, "Bay", 0, 1);
    }
    // Map limits that make map and page coordinates the same.
    void IdentityLimits(double l, double t, double r, double b)
    {
        MapSettings& s = doc->m_mapSettings;
        s.pageRef.SetRect(l, t, r, b);
        s.world.SetRect(l, t, r, b);
        s.customLimits.SetRect(l, t, r, b);
    }
    PlotLayer* layer;
};

} // namespace

TEST_CASE_METHOD(DocObjects, "Content and extent of the layers", "[plotdoc][extent]")
{
    CHECK_FALSE(doc->HasObjects(FALSE));
    CHECK_FALSE(doc->ComputeExtent(TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE));
    Square(0, 0, 100);
    PlotLayer* hidden = doc->m_layers.AddNewLayer(doc.get(), "Hidden");
    hidden->SetVisible(FALSE);
    {
        // The guard makes the hidden layer current for this block alone; s_pList is not part of it
        // and is switched and restored by hand.
        CCurrentLayerGuard current(&doc->m_layers, hidden);
        s_pList = hidden->GetObjectList();
        tagGPOINT* v = Vertices({{500, 500}, {600, 500}, {600, 600}, {500, 500}});
        CreateArea(hidden->GetObjectList(), 0, v, 4, NULL, 1, &kLine, &kFill, 3);
        s_pList = layer->GetObjectList();
    }
    CHECK(doc->HasObjects(FALSE));
    CHECK(doc->HasObjects(TRUE));
    // The first argument limits the extent to visible layers, giving 100; with FALSE the hidden
    // layer's triangle counts too and the right edge becomes 600.
    REQUIRE(doc->ComputeExtent(TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE));
    CHECK(doc->m_mapSettings.extent.right == 100);
    REQUIRE(doc->ComputeExtent(FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE));
    CHECK(doc->m_mapSettings.extent.right == 600);

    layer->GetObjectList()->RemoveAll();
    CHECK_FALSE(doc->HasObjects(TRUE));
    CHECK(doc->HasObjects(FALSE));
}

TEST_CASE_METHOD(DocObjects, "The objects' extent within the map limits", "[plotdoc][extent]")
{
    Square(0, 0, 100);
    Square(1000, 1000, 100);
    DL_Area* distant = Square(-5000, -5000, 100);
    // The limits run from -10 to 1050: the first square lies inside, the second reaches over the
    // edge, and the distant one, ending at -4900, stays outside. An object that meets the limits
    // counts with its whole rectangle, hence 1100 for the right edge and 0 for the left.
    IdentityLimits(-10, -10, 1050, 1050);
    RECT r;
    REQUIRE(doc->GetObjectsExtent(&r, TRUE, TRUE, FALSE, FALSE, FALSE));
    CHECK(r.left == 0);
    CHECK(r.right == 1100);
    // The clipped form cuts the objects' union to the limits grown by one.
    REQUIRE(doc->GetObjectsExtentClipped(&r, TRUE, TRUE, FALSE, FALSE, FALSE));
    CHECK(r.left == 0);
    CHECK(r.right == 1051);
    CHECK(r.bottom == 1051);
    // A hidden object is left out only when asked.
    distant->m_flags |= DOF_HIDDEN;
    // Wider limits now take in the distant square, so only its hidden flag, together with the
    // second flag of the call, decides between 0 and -5000.
    IdentityLimits(-6000, -6000, 1050, 1050);
    REQUIRE(doc->GetObjectsExtent(&r, TRUE, TRUE, FALSE, FALSE, FALSE));
    CHECK(r.left == 0);
    REQUIRE(doc->GetObjectsExtent(&r, TRUE, FALSE, FALSE, FALSE, FALSE));
    CHECK(r.left == -5000);
}

TEST_CASE_METHOD(DocObjects, "The objects' extent takes the graticule when asked", "[plotdoc][extent]")
{
    Square(0, 0, 100);
    IdentityLimits(-10, -10, 1050, 1050);
    const ThemeTable* saved = &GetThemeTable();
    // A copy of the current table with just one operation replaced; it is a local variable, so the
    // saved table must be put back before the test ends.
    ThemeTable themes = *saved;
    themes.measureGraticule = [](CPlotDoc* d) { d->m_mapSettings.graticule.extent = {-300, -200, 400, 500}; };
    SetThemeTable(&themes);
    // The graticule counts only if it has lines and the caller asks for it, so one line flag is
    // set here while the lambda below varies the argument.
    doc->m_mapSettings.graticule.flags |= GRAT_LON_LINES;
    for (const bool clipped : {false, true}) {
        INFO((clipped ? "clipped" : "whole"));
        auto extent = [&](BOOL withGraticule) {
            RECT r;
            REQUIRE((clipped ? doc->GetObjectsExtentClipped(&r, TRUE, TRUE, FALSE, FALSE, withGraticule)
                             : doc->GetObjectsExtent(&r, TRUE, TRUE, FALSE, FALSE, withGraticule)));
            return r;
        };
        const RECT without = extent(FALSE), with = extent(TRUE);
        CHECK(without.left == 0);
        CHECK(without.bottom == 100);
        // -300 lies far outside the clipping limit of -11, so in the clipped form the graticule is
        // joined on after the objects have been cut to the limits.
        CHECK(with.left == -300);
        CHECK(with.top == -200);
        CHECK(with.right == 400);
        CHECK(with.bottom == 500);
    }
    // Without lines the graticule adds nothing.
    doc->m_mapSettings.graticule.flags &= ~(GRAT_LON_LINES | GRAT_LAT_LINES);
    RECT r;
    REQUIRE(doc->GetObjectsExtent(&r, TRUE, TRUE, FALSE, FALSE, TRUE));
    CHECK(r.left == 0);
    SetThemeTable(saved);
}

TEST_CASE_METHOD(DocObjects, "A page change fits the map only when it no longer fits", "[plotdoc][extent]")
{
    int redraws = 0;
    static int* s_redraws;
    // The callback cannot capture, so it counts through a static pointer to this run's local
    // counter; the test withdraws the requests before both go out of scope.
    s_redraws = &redraws;
    ViewRequests requests = {};
    requests.invalidateDocRect = [](const RECT*) { ++*s_redraws; };
    SetViewRequests(&requests);
    DL_Area* a = Square(-1000, -1000, 2000);

    SECTION("within the page: only the extent and the redraw")
    {
        doc->OnPageChanged(doc->m_rcPage);
        CHECK(a->m_rect.left == -1000);
        CHECK(doc->m_mapSettings.extent.right == 1000);
    }
    SECTION("beyond the page: scaled onto the page less an inch, centred")
    {
        doc->m_rcPage = {-1000, -1000, 1000, 1000};
        RECT before = doc->m_rcPage;
        // The squares together span x from -1000 to 3000 and y from -1000 to 1000. The height
        // alone would allow 1000 / 2000 = 0.5, so the smaller 0.25 from the width is used for both
        // axes.
        Square(2000, -1000, 1000);
        doc->OnPageChanged(before);
        // The extent 4000 x 2000 scaled by (2000 - 1000) / 4000 about the page's middle.
        CHECK(a->m_rect.left == -500);
        // Distances from the extent's middle (1000, 0) are scaled and set about the page's middle
        // (0, 0): left (-1000 - 1000) * 0.25 = -500, right (1000 - 1000) * 0.25 = 0, top (-1000 -
        // 0) * 0.25 = -250.
        CHECK(a->m_rect.right == 0);
        CHECK(a->m_rect.top == -250);
        CHECK(doc->m_ptScale.x == Approx(0.25));
    }
    CHECK(redraws >= 1);
    SetViewRequests(NULL);
}

TEST_CASE_METHOD(DocObjects, "Texts and symbols rescaled about their anchors", "[plotdoc]")
{
    DL_Text* text = Text(100, 200, 12);
    const tagGPOINT at = {300, 300};
    SymbolSpec symbol = {};
    symbol.font = -1;
    symbol.size = 200;
    DL_Point* point = CreatePoint(layer->GetObjectList(), &at, &symbol, 0.0, 1, 0, 0.0);
    DL_Area* area = Square(0, 0, 100);
    const RECT textRect = text->m_rect, areaRect = area->m_rect;

    // Factors of 1 must leave no trace: neither a new height nor a transform.
    doc->RescaleTextAndSymbols(1.0, 1.0);
    CHECK(text->m_font.height == 12);
    CHECK_FALSE(text->m_pTransform);

    // Sizes are divided by the pending factors: 12 / 0.5 gives a height of 24, and the symbol gets
    // a transform with 1 / 0.5 = 2. Applying sets the factors back to 1, so a second call would
    // change nothing.
    doc->m_ptPendingRescale = {0.5, 0.5};
    doc->ApplyPendingRescale();
    CHECK(doc->m_ptPendingRescale.x == 1.0);
    CHECK(doc->m_ptPendingRescale.y == 1.0);
    CHECK(text->m_font.height == Approx(24));
    REQUIRE(point->m_pTransform);
    CHECK(point->m_pTransform->m11 == Approx(2.0));
    CHECK(memcmp(&area->m_rect, &areaRect, sizeof areaRect) == 0);
    (void)textRect;
}

namespace {

// A view that stands for a map view with its words.
class WordsView : public CView
{
public:
    void OnDraw(CDC*) override {}
    MapViewWords words = {};
    int applied = 0;
};

BOOL GetTestWords(CView* view, MapViewWords* out)
{
    WordsView* v = dynamic_cast<WordsView*>(view);
    if (v)
        *out = v->words;
    return v != NULL;
}

BOOL ApplyTestWords(CView* view, const MapViewWords& words)
{
    WordsView* v = dynamic_cast<WordsView*>(view);
    if (v) {
        v->words = words;
        ++v->applied;
    }
    return v != NULL;
}

const MapViewWordsAccess kTestWords = {GetTestWords, ApplyTestWords};

Bytes Save(CPlotDoc* doc)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    return StoreForDoc(doc, [&](CArchive& ar) { doc->Serialize(ar); });
}

void Load(CPlotDoc* doc, const Bytes& bytes)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    CPlotDocPin pin(doc);
    LoadForDoc(doc, bytes, [&](CArchive& ar) { doc->Serialize(ar); });
}

} // namespace

TEST_CASE_METHOD(DocFixture, "The map views' show flags and rulers survive save, load and save", "[mapfile]")
{
    SetMapViewWordsAccess(&kTestWords);
    // The documents belong to the test, not to their views.
    doc->m_bAutoDelete = FALSE;
    WordsView* view = new WordsView;
    // These values differ from the defaults (flags 0, horizontal ruler starting 2, 16), so words
    // dropped on the way could not pass unnoticed.
    view->words = {0x13, {3, 8, 4}, {1, 32, 2}};
    doc->AddView(view);
    const Bytes first = Save(doc.get());

    std::unique_ptr<CPlotDoc> other(new CPlotDoc);
    other->m_bAutoDelete = FALSE;
    WordsView* otherView = new WordsView;
    other->AddView(otherView);
    Load(other.get(), first);
    CHECK(otherView->applied == 1);
    CHECK(otherView->words.showFlags == 0x13);
    CHECK(otherView->words.vRuler[1] == 32);
    // Comparing the whole byte streams also covers the words not checked one by one, such as the
    // horizontal ruler.
    CHECK(Save(other.get()) == first);

    // Without a view the words read are written back.
    std::unique_ptr<CPlotDoc> bare(new CPlotDoc);
    // With no view to take them, the document itself has to keep the words between load and save.
    Load(bare.get(), first);
    CHECK(Save(bare.get()) == first);

    // CView's destructor removes the view from its document, and a CDocument with m_bAutoDelete
    // set closes itself when its last view goes. Both documents still exist here, as their smart
    // pointers outlive these lines.
    delete view;
    delete otherView;
    SetMapViewWordsAccess(NULL);
}

TEST_CASE_METHOD(DocFixture, "A new document without a view writes the default view words", "[mapfile]")
{
    MapViewWords words = DefaultMapViewWords(1);
    CHECK(words.showFlags == 0);
    CHECK(words.hRuler[0] == 2);
    CHECK(words.hRuler[1] == 16);
    CHECK(words.vRuler[2] == 1);
    // The argument changes the ruler words: 2 gives 10 as the middle word of the vertical ruler.
    CHECK(DefaultMapViewWords(2).vRuler[1] == 10);
}

TEST_CASE_METHOD(DocObjects, "Editing the selection of a layer", "[layer]")
{
    SetMaxUndo(10);
    static int s_runs;
    // Catch2 runs the body again for each section, so the static count must start from zero each
    // time.
    s_runs = 0;
    SetPropertiesSheetRunner([](PlotLayer*) -> BOOL { return ++s_runs > 0; });
    DisplayList* list = layer->GetObjectList();
    DL_Area* area = Square(0, 0, 10);
    DL_Area* other = Square(50, 0, 10);
    auto select = [&](std::initializer_list<DisplayObject*> objects) {
        list->DeselectAll(FALSE);
        for (DisplayObject* o : objects)
            o->m_flags |= DOF_SELECTED;
        // The flags are set directly on the objects, so the list's selection counts must be
        // refreshed before EditSelection is called.
        list->RefreshSelectionStats();
    };

    SECTION("no object or several: the Properties sheet")
    {
        CHECK(layer->EditSelection());
        select({area, other});
        CHECK(layer->EditSelection());
        CHECK(s_runs == 2);
        // Without a runner the sheet cannot be shown and the call answers FALSE.
        SetPropertiesSheetRunner(NULL);
        CHECK_FALSE(layer->EditSelection());
    }
    SECTION("one object: its own editor as one undo step")
    {
        select({area});
        CHECK(layer->EditSelection());
        CHECK(s_runs == 0);
        CHECK(IsUndoRecordClosed());
    }
    SetPropertiesSheetRunner(NULL);
    FreeUndoHistory(doc.get());
}

TEST_CASE_METHOD(DocObjects, "Annotations of a layer recalculated", "[layer]")
{
    DL_Area* area = Square(0, 0, 100);
    // A point outside the square, so that the expected middle (50, 50) can come only from the
    // recalculation.
    area->m_labelPoint = {-7, -7};
    layer->RecalcAnnotations(FALSE);
    CHECK(area->m_labelPoint.x == Approx(50));
    CHECK(area->m_labelPoint.y == Approx(50));
}
