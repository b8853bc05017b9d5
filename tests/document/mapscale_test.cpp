/*
 * Places areas, a legend and a scale bar on a page and checks how fitting, rescaling and applying
 * a scale record change them. Results are read from object rectangles, transforms and the
 * recomputed map extent. Since these pass through whole logical units, sizes are compared with a
 * margin of 2.
 */
#include <catch2/catch.hpp>
#include "ListFixture.h"
#include "document/Legend.h"
#include "document/MapScale.h"
#include "document/undo.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "afxprompt.h"
#include <cstring>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

// A letter page at 1000 logical units per inch; areas scale exactly with their vertices.
struct ScaleFixture : ListFixture {
    // The page is centred on the origin, so a centred map has its middle at 0, 0.
    ScaleFixture() { doc->m_rcPage = {-4250, -5500, 4250, 5500}; }
    // Creates one closed contour: the fifth vertex repeats the first.
    DL_Area* Area(double l, double t, double r, double b)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        const tagGPOINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        memcpy(v, p, sizeof p);
        DL_Area* area = CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 3);
        REQUIRE(area);
        return area;
    }
    // Recomputes the extent from the present objects and returns a copy, so an earlier result
    // stays usable after the map changes.
    RECT Extent()
    {
        doc->ComputeExtent(TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE);
        return doc->m_mapSettings.extent;
    }
};

} // namespace

TEST_CASE_METHOD(ScaleFixture, "Fitting a wide map to a letter page", "[mapscale]")
{
    Area(0, 0, 2000, 500);
    Area(3000, 200, 4000, 400);
    const RECT before = Extent();
    const double scale = doc->m_ptScale.x;
    CHECK(FitMapToPage(doc.get()));
    const RECT e = Extent();
    // The page is 8500 wide, so a centred map of 7500 leaves 500 on each side. Width decides here
    // because the two areas span about 4000 by 500.
    CHECK(e.right - e.left == Approx(7500).margin(2));
    CHECK((e.left + e.right) / 2.0 == Approx(0).margin(2));
    CHECK((e.top + e.bottom) / 2.0 == Approx(0).margin(2));
    // The document's scale follows the map.
    CHECK(doc->m_ptScale.x == Approx(scale * 7500 / (before.right - before.left)));
}

TEST_CASE_METHOD(ScaleFixture, "Rescaling a map asks before scaling legends and keeps scale bars' size", "[mapscale]")
{
    DL_Area* area = Area(0, 0, 1000, 1000);
    DL_Legend* legend = new DL_Legend;
    legend->m_rect = {2000, 2000, 2100, 2100};
    TestShape* part = new TestShape(DO_RECTANGLE, {2000, 2000, 2100, 2100});
    legend->GetContents()->AddObject(part);
    list->AddObject(legend);
    layer->m_pLegend = legend;
    TestShape* bar = Shape("bar", {0, 2000, 400, 2100}, DO_SCALEBAR);
    const RECT from = Extent();
    // The target point is the extent's own top left corner, so the map grows from there.
    const tagGPOINT to = {(double)from.left, (double)from.top};

    struct Case {
        int answer;
        // No must come before yes: undoing a scaled legend may leave an identity transform on its
        // part, and the no case expects none at all.
        bool legendScaled;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    for (const Case& c : cases) {
        CAPTURE(c.answer);
        CUndoScope scope(IDS_UNDO_EDIT);
        CPromptScript script;
        script.AnswerMessageBox(c.answer);
        CHECK(RescaleMap(2.0, 2.0, &from, &to) > 0);
        // Nothing pending means the question really was asked.
        CHECK(script.GetPendingCount() == 0);
        CHECK(area->m_rect.right - area->m_rect.left == Approx(2000).margin(2));
        CHECK(bool(part->m_pTransform && part->m_pTransform->m11 == 2.0) == c.legendScaled);
        if (!c.legendScaled)
            CHECK(part->m_pTransform == NULL);
        // The scale bar does get a transform, but with factors of 1: it may move, not grow.
        REQUIRE(bar->m_pTransform);
        CHECK(bar->m_pTransform->m11 == 1.0);
        CHECK(bar->m_pTransform->m22 == 1.0);
        scope.End(TRUE);
        REQUIRE(Undo());
        CHECK(area->m_rect.right - area->m_rect.left == Approx(1000).margin(2));
        CHECK((!part->m_pTransform || part->m_pTransform->m11 == 1.0));
    }
}

TEST_CASE_METHOD(ScaleFixture, "Applying a new scale record", "[mapscale]")
{
    DL_Area* area = Area(1000, 1000, 2000, 1500);
    // Called for its effect on the document, whose extent is then up to date.
    Extent();
    MapScaleInfo before = {0, 10, 0, 10, 1000, 1000};
    MapScaleInfo after = before;
    // 3000 / 1000 triples the width from 1000 to 3000, while the height stays 500.
    after.xScale = 3000;
    after.yScale = 0;   // an axis without a scale stays as it is
    const tagGPOINT to = {0, 0};
    CHECK(ApplyMapScale(&before, &after, &to));
    CHECK(Count("scalebars") == 1);
    CHECK(Count("dirty-all") == 1);
    CHECK(doc->IsModified());
    CHECK(area->m_rect.right - area->m_rect.left == Approx(3000).margin(2));
    CHECK(area->m_rect.bottom - area->m_rect.top == Approx(500).margin(2));
    CHECK(area->m_rect.left == Approx(0).margin(2));
}
