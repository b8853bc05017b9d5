// Thin Boundary: the Douglas-Peucker rule on single curves and rings, shared
// edges kept coincident with selected and unselected neighbours, transforms
// baked in, the dialog's preview, cancel and undo, and the refusals.
#include "EditFixture.h"
#include "afxprompt.h"
#include "boundary/BoundaryCommands.h"
#include "boundary/ThinDlg.h"
#include "core/geom/GeomMatrix.h"
#include "core/objects/point.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/UndoEntries.h"
#include "resources/resource.h"
#include <algorithm>
#include <geos_c.h>
#include <set>
#include <sstream>
#include <string>


namespace {

typedef std::vector<tagGPOINT> Points;

std::vector<tagGPOINT> CurvePoints(const DL_Curve* c)
{
    // A copy, so a snapshot taken before a command does not follow the curve's later changes.
    return Points(c->m_pVertices, c->m_pVertices + c->m_nVertices);
}

std::string ItemText(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Runs the command with the dialog answered: the distance typed (inches),
// Preview clicked first when asked, then the end command.
void RunThin(CPromptScript& script, const char* distance, bool preview, int end = IDOK)
{
    // The answer is registered before the command starts, because the command does not return
    // until its dialog has closed. The distance is copied into the handler, and 103 is the Preview
    // button.
    script.AnswerDialog(
        IDD_THIN_BOUNDARY,
        [=](HWND dialog) {
            SetDlgItemTextA(dialog, 101, distance);
            if (preview)
                SendMessageA(dialog, WM_COMMAND, 103, 0);
        },
        end);
    RunBoundaryCommand(ID_THIN_BOUNDARY, NULL);
}

// The vertices near the line x = 100, in their order, from the given one on.
Points OnLine(const Points& v, size_t from = 0)
{
    // The window from 99 to 121 covers the edge, including its bump at x = 120, and leaves out the
    // sides near x = 0 and x = 200. The bounds are generous because thinning drops vertices but
    // does not move them.
    Points out;
    for (size_t i = from; i < v.size(); ++i)
        if (v[i].x >= 99 && v[i].x <= 121)
            out.push_back(v[i]);
    return out;
}

// The right ring's run along the edge: its first vertex, the edge's top, starts
// another run.
Points RightEdgeReversed(const Points& v)
{
    // The right ring holds (100, 0) twice, as its start and as its closing vertex. Skipping index
    // 0 leaves one, and the reversal makes the run comparable with kEdge, which goes from the top
    // down.
    Points out = OnLine(v, 1);
    std::reverse(out.begin(), out.end());
    return out;
}

CString UndoText()
{
    char text[UNDO_MENU_TEXT_SIZE];
    GetUndoMenuText(text, FALSE);
    return text;
}

// A shared edge from (100, 0) down to (100, 100) with bumps of 1 (dropped at 2)
// and one of 20 (kept).
const Points kEdge = {{100, 0},  {101, 10}, {100, 20}, {101, 30}, {100, 40}, {120, 50},
                      {100, 60}, {101, 70}, {100, 80}, {101, 90}, {100, 100}};
// At a tolerance of 2 the vertex (120, 50) is 20 from the line between the ends and splits the
// edge. From (100, 0) to (120, 50) the farthest is (100, 40), about 14.9 away, so it stays. The
// bumps between (100, 0) and (100, 40) are 1 away and go. The lower half mirrors this.
const Points kEdgeThinned = {{100, 0}, {100, 40}, {120, 50}, {100, 60}, {100, 100}};

Points LeftRing()
{
    // Vertex 0 is (0, 0) and the edge fills indexes 1 to 11, so index 4 is (101, 30) and index 6
    // is (120, 50). The tests with a moved start rely on these positions.
    Points ring = {{0, 0}};
    ring.insert(ring.end(), kEdge.begin(), kEdge.end());
    ring.push_back({0, 100});
    ring.push_back({0, 0});
    return ring;
}

// Starts at the edge's top, runs round its right side with small bumps of its
// own, then up the edge, so that the shared run ends at its closing vertex.
Points RightRing()
{
    Points ring = {{100, 0}, {200, 0}, {201, 50}, {200, 100}};
    // The edge is added backwards and ends at (100, 0), which is also vertex 0, so no separate
    // closing point is pushed.
    for (auto it = kEdge.rbegin(); it != kEdge.rend(); ++it)
        ring.push_back(*it);
    return ring;
}

} // namespace

TEST_CASE_METHOD(EditFixture, "Douglas-Peucker on a single curve or ring", "[thin]")
{
    // Distances are typed in inches, while one vertex unit is a thousandth of an inch: 0.01 means
    // 10 units. That is why a vertex 10 off the chord goes at 0.01 and stays at 0.009.
    struct Case {
        const char* what;
        Points points;
        const char* distance; // inches
        // For the equally far pair at tolerance 5, (10, 6) and (30, 6) are both 6 from the chord
        // and the first splits. Measured from (10, 6) to (40, 0), the other two are then about 3.9
        // away and go. In the short-chord case the ends are 5 apart, less than 10, so (30, 1) is
        // measured from the start, about 30 away, and stays; its distance to the line would be 1.
        Points kept;
    } cases[] = {
        {"distance 0 drops collinear vertices",
         {{0, 0}, {50, 0}, {100, 0}, {100, 50}},
         "0",
         {{0, 0}, {100, 0}, {100, 50}}},
        {"distance 0 drops an exact repeat", {{0, 0}, {0, 0}, {100, 0}}, "0", {{0, 0}, {100, 0}}},
        {"a vertex exactly at the tolerance is dropped", {{0, 0}, {50, 10}, {100, 0}}, "0.01", {{0, 0}, {100, 0}}},
        {"one just beyond it stays", {{0, 0}, {50, 10}, {100, 0}}, "0.009", {{0, 0}, {50, 10}, {100, 0}}},
        {"two points never change", {{0, 0}, {3, 1}}, "1", {{0, 0}, {3, 1}}},
        {"the farthest vertex splits and each half is thinned",
         {{0, 0}, {10, 15}, {20, 30}, {30, 1}, {40, 0}, {50, 30}, {60, 0}},
         "0.005",
         {{0, 0}, {20, 30}, {30, 1}, {40, 0}, {50, 30}, {60, 0}}},
        {"the first of two equally far vertices splits",
         {{0, 0}, {10, 6}, {20, 0}, {30, 6}, {40, 0}},
         "0.005",
         {{0, 0}, {10, 6}, {40, 0}}},
        {"a chord no longer than the tolerance measures from its start",
         {{0, 0}, {30, 1}, {5, 0}},
         "0.01",
         {{0, 0}, {30, 1}, {5, 0}}},
    };
    SECTION("a table of curves")
    {
        // Each case lies apart from the others, so that they share nothing.
        double apart = 0;
        // Takes the points by value, so the table is not changed, and reads the current offset on
        // each call. The input and the expected result are thus shifted alike.
        auto shifted = [&](Points points) {
            for (tagGPOINT& p : points)
                p.x += apart;
            return points;
        };
        for (const Case& c : cases) {
            CAPTURE(c.what);
            DL_Curve* curve = Curve("c", shifted(c.points));
            SelectOnly({curve});
            CPromptScript script;
            RunThin(script, c.distance, false);
            // UNSCOPED_INFO keeps its text past the end of the loop body, so a failed CHECK after
            // the loop still shows the errors.
            for (const CString& e : script.GetErrors())
                UNSCOPED_INFO((LPCSTR)e);
            CHECK(script.GetErrors().empty());
            CHECK(CurvePoints(curve) == shifted(c.kept));
            // The earlier curves stay in the list, and no x in the table goes beyond 100, so 1000
            // keeps them from sharing a vertex.
            apart += 1000;
        }
    }

    SECTION("a ring alone keeps its first three vertices and its closing one")
    {
        // Ten inches is 10000 units, far more than the ring's size, so every vertex that may go
        // does. Four points remain even though the first three lie on one line.
        DL_Area* a = Area("a", {{{0, 0}, {1, 0}, {2, 0}, {300, 1}, {200, 200}, {100, 300}, {0, 0}}});
        SelectOnly({a});
        CPromptScript script;
        RunThin(script, "10", false);
        CHECK(Vertices(a) == Points{{0, 0}, {1, 0}, {2, 0}, {0, 0}});
    }
    SECTION("each contour of an area is thinned and counted on its own")
    {
        // Both contours go from 7 vertices to 6. In the first, (50, 0) is collinear but is among
        // the three that stay, while (50, 100) goes. In the second, (30, 20) and (40, 20) stay for
        // the same reason and (50, 30) goes.
        DL_Area* a = Area("a", {{{0, 0}, {50, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}, {0, 0}},
                                {{20, 20}, {30, 20}, {40, 20}, {50, 20}, {50, 30}, {50, 40}, {20, 20}}});
        SelectOnly({a});
        CPromptScript script;
        RunThin(script, "0", false);
        CHECK(Vertices(a) == Points{{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0},
                                    {20, 20}, {30, 20}, {40, 20}, {50, 20}, {50, 40}, {20, 20}});
        REQUIRE(a->m_nContours == 2);
        // The sizes must shrink with the vertices, or the second contour would start at the wrong
        // place in the run.
        CHECK(a->m_pContourSizes[0] == 6);
        CHECK(a->m_pContourSizes[1] == 6);
    }
}

TEST_CASE_METHOD(EditFixture, "Thinning keeps shared edges coincident", "[thin]")
{
    // The two rings hold the same eleven edge vertices, bit for bit, in opposite directions. The
    // curve beside them is off by 0.0000001 and must not be drawn in as a neighbour.
    DL_Area* left = Area("left", {LeftRing()});
    DL_Area* right = Area("right", {RightRing()});
    // Not a neighbour: equal only approximately.
    DL_Curve* close = Curve("close", {{100.0000001, 20}, {100.0000001, 80}});
    const Points rightBefore = Vertices(right);

    SECTION("two selected areas end with the same vertices along the edge, in "
            "opposite order")
    {
        SelectOnly({left, right});
        CPromptScript script;
        RunThin(script, "0.002", false);
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        CHECK(script.GetErrors().empty());
        const Points a = OnLine(Vertices(left));
        CHECK(a == kEdgeThinned);
        // The right ring ends with 8 vertices: (100, 0) at its start, the two corners at x = 200,
        // and the five of the thinned edge.
        CHECK(RightEdgeReversed(Vertices(right)) == a);
        // The right side's own bump of 1 goes too.
        CHECK(Vertices(right).size() == 3 + kEdgeThinned.size());
        CHECK(CurvePoints(close).size() == 2);
    }
    SECTION("an unselected neighbour follows along the shared edge only; Undo "
            "restores both")
    {
        SelectOnly({left});
        // Both rings are kept from before the command, because the neighbour changes without being
        // selected and Undo must restore it too.
        const Points leftBefore = Vertices(left);
        const DWORD undoBefore = doc->m_nUndoCount;
        CPromptScript script;
        RunThin(script, "0.002", false);
        CHECK(OnLine(Vertices(left)) == kEdgeThinned);
        CHECK(RightEdgeReversed(Vertices(right)) == kEdgeThinned);
        // Its own side keeps the bump at (201, 50).
        const Points after = Vertices(right);
        CHECK(std::find_if(after.begin(), after.end(), [](const tagGPOINT& p) { return p.x == 201; }) != after.end());
        CHECK_FALSE(right->IsSelected());
        // The change to the selected area and the one to its neighbour share a single step.
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        CHECK(UndoText().Find("Undo Thin") == 0);
        REQUIRE(Undo());
        CHECK(Vertices(left) == leftBefore);
        CHECK(Vertices(right) == rightBefore);
    }
}

namespace {

// The left ring started at its vertex of the edge, inside the shared run.
Points LeftRingFrom(size_t start)
{
    const Points ring = LeftRing();
    // The old closing vertex is left out, the part before start is moved behind, and the new first
    // vertex is repeated to close. With start 4 the ring begins and ends at (101, 30) and still
    // has 14 points.
    Points out(ring.begin() + start, ring.end() - 1);
    out.insert(out.end(), ring.begin(), ring.begin() + start);
    out.push_back(out[0]);
    return out;
}

// A set ignores direction and repeats. Both matter here: the rings run along the edge in opposite
// ways, and a ring that starts on the edge holds that vertex twice.
std::set<std::pair<double, double>> EdgeSet(const Points& v)
{
    std::set<std::pair<double, double>> out;
    for (const tagGPOINT& p : OnLine(v))
        out.insert({p.x, p.y});
    return out;
}

// GEOS over two closed rings: their union leaves neither a gap nor an overlap when it is one
// polygon without holes whose area is the sum of theirs.
struct Seam {
    // The context must exist before the body runs, since Polygon uses it. Geometries are destroyed
    // while it is still valid, and it is finished last, which leaves the plain results to read.
    explicit Seam(const Points& a, const Points& b) : ctx(GEOS_init_r())
    {
        GEOSGeometry* ga = Polygon(a);
        GEOSGeometry* gb = Polygon(b);
        GEOSGeometry* both = GEOSUnion_r(ctx, ga, gb);
        double aa = 0, ab = 0, au = 0;
        GEOSArea_r(ctx, ga, &aa);
        GEOSArea_r(ctx, gb, &ab);
        GEOSArea_r(ctx, both, &au);
        sum = aa + ab;
        united = au;
        polygon = GEOSGeomTypeId_r(ctx, both) == GEOS_POLYGON;
        // Interior rings are counted for a single polygon only; -1 marks a union that came out as
        // something else.
        holes = polygon ? GEOSGetNumInteriorRings_r(ctx, both) : -1;
        for (GEOSGeometry* g : {ga, gb, both})
            GEOSGeom_destroy_r(ctx, g);
        GEOS_finish_r(ctx);
    }
    GEOSGeometry* Polygon(const Points& v)
    {
        std::ostringstream wkt;
        // Seventeen significant digits carry a double through text unchanged, so vertices that are
        // equal in the two rings stay equal for GEOS. Fewer digits could open a seam that is not
        // there.
        wkt.precision(17);
        wkt << "POLYGON((";
        for (size_t i = 0; i < v.size(); ++i)
            wkt << (i ? "," : "") << v[i].x << " " << v[i].y;
        wkt << "))";
        GEOSWKTReader* reader = GEOSWKTReader_create_r(ctx);
        GEOSGeometry* g = GEOSWKTReader_read_r(ctx, reader, wkt.str().c_str());
        GEOSWKTReader_destroy_r(ctx, reader);
        REQUIRE(g);
        // The geometry belongs to the caller, which must destroy it with the same context.
        return g;
    }
    GEOSContextHandle_t ctx;
    double sum = 0, united = 0;
    bool polygon = false;
    int holes = -1;
};

} // namespace

TEST_CASE("A ring whose vertex 0 lies inside the shared edge is thinned alike with its neighbour", "[thin]")
{
    struct Case {
        const char* what;
        size_t start;            // the left ring's first vertex
        bool bothSelected;
        const char* distance;
    } cases[] = {
        {"both selected, started on a dropped bump", 4, true, "0.002"},
        {"the left one selected, started on a dropped bump", 4, false, "0.002"},
        {"both selected, started on the far bump, a large distance", 6, true, "0.030"},
        {"the left one selected, started on the edge's line", 3, false, "0.030"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        // Built inside the loop so that each case gets a new document; rings left from an earlier
        // case would share the same edge.
        EditFixture f;
        DL_Area* left = f.Area("left", {LeftRingFrom(c.start)});
        DL_Area* right = f.Area("right", {RightRing()});
        if (c.bothSelected)
            f.SelectOnly({left, right});
        else
            f.SelectOnly({left});
        CPromptScript script;
        RunThin(script, c.distance, false);
        CHECK(script.GetErrors().empty());
        const Points a = EditFixture::Vertices(left), b = EditFixture::Vertices(right);
        CHECK(EdgeSet(a) == EdgeSet(b));
        // At 2 units the bump of 20 stays and the edge keeps its five vertices. At 30 units it
        // goes as well, and the two ends (100, 0) and (100, 100) are all that remain, wherever the
        // left ring started.
        if (std::string(c.distance) == "0.002") {
            std::set<std::pair<double, double>> thinned;
            for (const tagGPOINT& p : kEdgeThinned)
                thinned.insert({p.x, p.y});
            CHECK(EdgeSet(a) == thinned);
        } else {
            CHECK(EdgeSet(a).size() == 2);
        }
        const Seam seam(a, b);
        CHECK(seam.polygon);
        CHECK(seam.holes == 0);
        // An overlap would make the union smaller than the sum of the areas. A gap leaves the area
        // equal, so it has to show as a hole or as separate polygons in the two checks above.
        CHECK(seam.united == Approx(seam.sum));
    }
}

TEST_CASE_METHOD(EditFixture, "Thinning bakes a transform into the vertices", "[thin]")
{
    DL_Curve* c = Curve("c", {{0, 0}, {5, 0}, {10, 0}, {10, 10}});
    c->EnsureTransform();
    // Maps (x, y) to (2x + 100, 2y), so (10, 10) lands on (120, 20). The vertex (5, 0) lands on
    // (110, 0), between its neighbours, and goes at distance 0.
    c->m_pTransform->SetElements(2, 0, 0, 2, 100, 0);
    // The rectangle must reflect the new matrix before it is saved for the comparison below.
    c->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
    const RECT before = c->m_rect;
    SelectOnly({c});
    CPromptScript script;
    RunThin(script, "0", false);
    CHECK(CurvePoints(c) == Points{{100, 0}, {120, 0}, {120, 20}});
    REQUIRE(c->m_pTransform);
    // The matrix object stays but must be the identity, or the scale and shift would apply a
    // second time to vertices that already contain them.
    CHECK(static_cast<GMAT2*>(c->m_pTransform)->IsIdentity());
    CHECK(EqualRect(&c->m_rect, &before));
    REQUIRE(Undo());
    CHECK(CurvePoints(c) == Points{{0, 0}, {5, 0}, {10, 0}, {10, 10}});
    CHECK(*c->m_pTransform == GMAT2(2, 0, 0, 2, 100, 0));
}

TEST_CASE_METHOD(EditFixture, "The Thin Boundary dialog: fields, preview, cancel and the stored distance", "[thin]")
{
    // The setting counts thousandths of an inch: 10 shows as 0.01 in the dialog, and 0.002 is
    // stored as 2.
    StoreSettingLine("bndThinDist* = 10", FALSE);
    SetMaxUndo(10);
    DL_Area* left = Area("left", {LeftRing()});
    DL_Area* right = Area("right", {RightRing()});
    const Points leftBefore = Vertices(left), rightBefore = Vertices(right);
    // A user history of one undo and one redo record.
    int value = 1;
    for (int i = 0; i < 2; ++i) {
        CUndoScope scope(IDS_UNDO_EDIT);
        // The bytes are saved before the value changes, so the record holds the earlier value. Two
        // steps followed by one Undo leave one record on each stack.
        UndoSaveBytes(&value, sizeof value);
        value = 2 + i;
        scope.End(TRUE);
    }
    REQUIRE(Undo());
    SelectOnly({left});
    // The records themselves are remembered, so the checks below can tell an untouched history
    // from one rebuilt with the same count.
    CUndoRecord* const undoTop = doc->m_pUndoStack;
    CUndoRecord* const redoTop = doc->m_pRedoStack;
    const DWORD undoCount = doc->m_nUndoCount;
    REQUIRE(undoTop);
    REQUIRE(redoTop);

    SECTION("the fields show the count, the distance and its unit; Preview thins "
            "at once")
    {
        CPromptScript script;
        script.AnswerDialog(
            IDD_THIN_BOUNDARY,
            [&](HWND dialog) {
                CHECK(ItemText(dialog, 100) == std::to_string(leftBefore.size()));
                CHECK(ItemText(dialog, 101) == "0.01");
                CHECK(ItemText(dialog, 102) == "in");
                SetDlgItemTextA(dialog, 101, "0.002");
                SendMessageA(dialog, WM_COMMAND, 103, 0);
                // The preview edits the real area while the dialog is still open, which is why
                // Cancel has something to take back.
                CHECK(OnLine(Vertices(left)) == kEdgeThinned);
                // Only the selected area is counted.
                CHECK(ItemText(dialog, 100) == std::to_string(Vertices(left).size()));
                // Another distance takes the first preview back before thinning
                // again.
                SetDlgItemTextA(dialog, 101, "0");
                SendMessageA(dialog, WM_COMMAND, 103, 0);
                // No edge vertex is collinear with its neighbours, so distance 0 keeps all 11. Had
                // the first preview stayed in place, there would be 5.
                CHECK(OnLine(Vertices(left)).size() == 11);
                CHECK(Vertices(left).size() == leftBefore.size());
            },
            IDCANCEL);
        RunBoundaryCommand(ID_THIN_BOUNDARY, NULL);
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        CHECK(script.GetErrors().empty());
        CHECK(Vertices(left) == leftBefore);
        CHECK(Vertices(right) == rightBefore);
        CHECK(left->IsSelected());
        CHECK(doc->m_pUndoStack == undoTop);
        CHECK(doc->m_pRedoStack == redoTop);
        CHECK(doc->m_nUndoCount == undoCount);
        int stored = 0;
        GetIntSetting(DS_bndThinDist, 0, &stored, RANGE_ANY, 0, 0);
        // The previews used other distances, but cancelling leaves the setting as it was.
        CHECK(stored == 10);
    }
    SECTION("Preview then OK keeps the preview as one Thin step and stores the "
            "distance")
    {
        CPromptScript script;
        RunThin(script, "0.002", true);
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        CHECK(script.GetErrors().empty());
        CHECK(OnLine(Vertices(left)) == kEdgeThinned);
        CHECK(doc->m_nUndoCount == undoCount + 1);
        // The new record sits directly on the earlier one, so previewing and then accepting leaves
        // no extra step between them. As with any new edit, the redo stack is emptied.
        CHECK(doc->m_pUndoStack->next == undoTop);
        CHECK(doc->m_pRedoStack == NULL);
        CHECK(UndoText().Find("Undo Thin") == 0);
        int stored = 0;
        GetIntSetting(DS_bndThinDist, 0, &stored, RANGE_ANY, 0, 0);
        CHECK(stored == 2);
        REQUIRE(Undo());
        CHECK(Vertices(left) == leftBefore);
        CHECK(Vertices(right) == rightBefore);
    }
    SECTION("a full history keeps its oldest record through a preview; MaxUndo "
            "is never written")
    {
        // The limit now equals the single record held, so a preview that counted as an ordinary
        // step would push that record out.
        SetMaxUndo(1);
        CHECK(doc->m_nUndoCount == 1);
        CUndoRecord* const only = doc->m_pUndoStack;
        CPromptScript script;
        RunThin(script, "0.002", true, IDCANCEL);
        CHECK(doc->m_pUndoStack == only);
        CHECK(doc->m_nUndoCount == 1);
        CHECK(GetMaxUndo() == 1);
        // The default of -1 tells a missing entry from a stored 1.
        CHECK(AfxGetApp()->GetProfileInt("4\\Settings", "MaxUndo", -1) == 1);
        SetMaxUndo(10);
    }
    SECTION("a negative distance is refused with its message and the dialog stays")
    {
        CPromptScript script;
        std::string refusal;
        script.AnswerDialog(
            IDD_THIN_BOUNDARY,
            [&](HWND dialog) {
                SetDlgItemTextA(dialog, 101, "-1");
                // Set up from within the dialog's handler, before OK is sent, since the refusal
                // box opens during that SendMessageA call.
                script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
                    char message[512] = "";
                    GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, message, sizeof message);
                    refusal = message;
                });
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                CHECK(IsWindowVisible(dialog));
            },
            IDCANCEL);
        RunBoundaryCommand(ID_THIN_BOUNDARY, NULL);
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        CHECK(script.GetErrors().empty());
        CHECK(refusal.find("Value must be >= 0") != std::string::npos);
        CHECK(Vertices(left) == leftBefore);
        CHECK(doc->m_nUndoCount == undoCount);
    }
}

TEST_CASE_METHOD(EditFixture,
                 "Thin Boundary is enabled by a selected area or curve; more "
                 "chains than a 15-bit index holds are thinned like any others",
                 "[thin]")
{
    SymbolSpec symbol = {};
    symbol.font = -1;
    symbol.size = 200;
    const tagGPOINT at = {5, 5};
    DL_Point* point = CreatePoint(list, &at, &symbol, 0.0, 1, 0, 0.0);
    REQUIRE(point);
    // A selected point alone must not enable the command; the same check is made with a curve
    // further down.
    SelectOnly({point});
    CHECK_FALSE(IsBoundaryCommandEnabled(ID_THIN_BOUNDARY));

    // A curve that shares every fourth vertex with a neighbour: each shared vertex
    // is a chain of its own, each run of three between them another, whose middle
    // vertex goes.
    CAppSettings::SetMaxVertexCount(0x20000);
    // 16386 periods of two chains give 32772, more than the 32767 a signed 16-bit index can hold.
    // The curve has 4 × 16386 + 1 = 65545 vertices, which is why the limit is raised first.
    const int periods = 0x8000 / 2 + 2;
    Points wavy, shared, thinned;
    for (int k = 0; k < periods; ++k) {
        const double x = 4.0 * k;
        const Points period = {{x, 0}, {x + 1, 0.1}, {x + 2, 0}, {x + 3, 0.1}};
        wavy.insert(wavy.end(), period.begin(), period.end());
        shared.push_back(period[0]);
        // Of the four vertices, the one at x + 2 goes: it is the middle of the run between two
        // shared vertices, and one inch is far above its offset. The run's ends stay.
        thinned.insert(thinned.end(), {period[0], period[1], period[3]});
    }
    // A last shared vertex ends the final run in the same way as the others.
    wavy.push_back({4.0 * periods, 0});
    shared.push_back(wavy.back());
    thinned.push_back(wavy.back());
    DL_Curve* curve = Curve("wavy", wavy);
    DL_Curve* neighbour = Curve("neighbour", shared);
    SelectOnly({curve});
    CHECK(IsBoundaryCommandEnabled(ID_THIN_BOUNDARY));
    const DWORD undoBefore = doc->m_nUndoCount;
    CPromptScript script;
    RunThin(script, "1", false);
    CHECK(script.GetErrors().empty());
    CHECK(CurvePoints(curve) == thinned);
    // Every vertex of the neighbour is shared and forms a chain by itself, so none may go although
    // the neighbour lies on one straight line.
    CHECK(CurvePoints(neighbour) == shared);
    CHECK(doc->m_nUndoCount == undoBefore + 1);
}
