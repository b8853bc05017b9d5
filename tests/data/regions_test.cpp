// Data-record regions: which objects lie in them, the Data Records in Region dialog's PID
// list and count texts, its selection buttons, and the statistics text over a column.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "data/DefineRegionsDlg.h"
#include "data/RegionRecordsDlg.h"
#include "data/RegionSet.h"

#include <string>

namespace {

// The control ids of the dialog under test, needed because the tests read the count text and the
// PID list by window message rather than through members.
const int IDC_COUNT_TEXT = 107;
const int IDC_PID_LIST = 108;

// A map with its current layer, to which the helpers add objects. The members are initialised in
// the order they are declared, so map must stay above layer, which reads through it.
struct RegionFixture : DataFixture {
    CPlotDoc* map = NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;

    DisplayList* list() { return layer->GetObjectList(); }
    // A closed polygon through the corners, made a region when asked.
    DL_Area* Polygon(std::vector<tagGPOINT> corners, bool region, const char* pid = NULL)
    {
        // The first corner is repeated at the end to close the outline, so a Box of four corners
        // becomes five vertices, and the count given to CreateArea includes the repeat.
        corners.push_back(corners[0]);
        // The vector goes away on return, so the vertices are copied into a MemAlloc block. That
        // block is handed to CreateArea and not freed here.
        tagGPOINT* v = (tagGPOINT*)MemAlloc(corners.size() * sizeof(tagGPOINT));
        memcpy(v, corners.data(), corners.size() * sizeof(tagGPOINT));
        DL_Area* area = CreateArea(list(), 0, v, (UINT)corners.size(), NULL, 1, &kTestLine, &kTestFill, 1);
        REQUIRE(area != NULL);
        if (region)
            area->m_flags |= DOF_REGION;
        // Without a pid the area gets no label at all, which the dialog test uses for an object
        // that lies in a region but has no line in the list.
        if (pid) {
            CString text(pid);
            REQUIRE(SetIDLabelText(layer, area, &text, TRUE, FALSE));
        }
        return area;
    }
    // Unlike Polygon, the points are taken as given and not closed, and a pid is required.
    DL_Curve* Curve(std::vector<tagGPOINT> points, const char* pid)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
        memcpy(v, points.data(), points.size() * sizeof(tagGPOINT));
        DL_Curve* curve = CreateCurve(list(), v, (UINT)points.size(), &kTestLine, NULL, 1);
        REQUIRE(curve != NULL);
        CString text(pid);
        REQUIRE(SetIDLabelText(layer, curve, &text, TRUE, FALSE));
        return curve;
    }
    // The corners run around the box, not row by row; swapping two of them would make the outline
    // cross itself.
    static std::vector<tagGPOINT> Box(double x0, double y0, double x1, double y1)
    {
        return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
    }
};

// The buffer starts empty, so a line that does not exist reads as an empty string. LB_GETTEXT
// takes no length, so the listed PIDs must stay under 256 characters.
std::string ListText(CWnd& dialog, int line)
{
    char text[256] = "";
    dialog.SendDlgItemMessage(IDC_PID_LIST, LB_GETTEXT, line, (LPARAM)text);
    return text;
}

} // namespace

TEST_CASE("Which objects lie in the regions", "[regions]")
{
    RegionFixture f;
    // The two regions share the strip from x = 50 to 100, so an object there lies in both and must
    // still count once.
    DL_Area* first = f.Polygon(RegionFixture::Box(0, 0, 100, 100), true);
    DL_Area* second = f.Polygon(RegionFixture::Box(50, 0, 200, 100), true);
    // With anyVertex TRUE one vertex in a region is enough; with FALSE every vertex must be in
    // one. The curves have one end at x = 150 and the other at 400, so only the first form accepts
    // them. The "edge" box starts at x = 200, exactly on the right side of the second region.
    struct Case {
        const char* name;
        DisplayObject* object;
        BOOL anyVertex;
        BOOL inside;
    } cases[] = {
        { "inside both overlapping regions", f.Polygon(RegionFixture::Box(60, 10, 90, 40), false, "both"), TRUE, TRUE },
        { "a curve with one vertex inside", f.Curve({ { 150, 50 }, { 400, 50 } }, "curve"), TRUE, TRUE },
        { "the same curve with every vertex asked", f.Curve({ { 150, 60 }, { 400, 60 } }, "curve2"), FALSE, FALSE },
        { "a vertex on the boundary", f.Polygon(RegionFixture::Box(200, 20, 260, 40), false, "edge"), TRUE, TRUE },
        { "outside", f.Polygon(RegionFixture::Box(300, 300, 350, 350), false, "out"), TRUE, FALSE },
        { "a region itself", first, TRUE, FALSE },
    };
    RegionSet regions;
    REQUIRE(BuildRegionSet(&regions, f.layer, FALSE));
    // The table has added five unflagged objects to the layer by now, so a size of 2 shows that
    // only areas with DOF_REGION enter the set. The region created last comes first in it.
    CHECK(regions.GetSize() == 2);
    CHECK(regions[0] == second);
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(IsObjectInRegions(&regions, c.object, c.anyVertex) == c.inside);
    }

    SECTION("hidden regions and hidden layers give no set")
    {
        f.layer->m_wFlags &= ~LF_VISIBLE;
        CHECK(!BuildRegionSet(&regions, f.layer, FALSE));
        // The layer is made visible again, so that the next failure can only come from the hidden
        // flags of the regions themselves.
        f.layer->m_wFlags |= LF_VISIBLE;
        first->m_flags |= DOF_HIDDEN;
        second->m_flags |= DOF_HIDDEN;
        CHECK(!BuildRegionSet(&regions, f.layer, FALSE));
    }
    SECTION("PIDs are found exactly")
    {
        // The index 3 is the "edge" row of the table above and has to follow if rows are added or
        // moved.
        CHECK(FindObjectByPid("edge") == cases[3].object);
        CHECK(FindObjectByPid("EDGE") == NULL);
    }
}

TEST_CASE("The Data Records in Region dialog", "[regions]")
{
    RegionFixture f;
    CRegionRecordsDlg dialog(f.main);

    SECTION("without regions")
    {
        // An ordinary area with a PID but no region flag: the layer is not empty, yet the dialog
        // must report that no region is defined.
        f.Polygon(RegionFixture::Box(0, 0, 50, 50), false, "a");
        REQUIRE(dialog.Create(CRegionRecordsDlg::IDD, f.main));
        char text[128] = "";
        ::GetDlgItemTextA(dialog.m_hWnd, IDC_COUNT_TEXT, text, sizeof text);
        CHECK(std::string(text) == "No region defined. Use 'Analysis/Define Region' to define one.");
        CHECK(dialog.SendDlgItemMessage(IDC_PID_LIST, LB_GETCOUNT) == 0);
        dialog.DestroyWindow();
    }
    SECTION("objects in overlapping regions are listed once, with their rows")
    {
        // Only rows a and b belong to objects in the regions. The 9 of row c would change the
        // maximum, sum and average below if it slipped in.
        QNWksDoc* sheet = f.NewSheet({ { "ID", "V", "Note" }, { "a", "1", "x" }, { "b", "2", "y" }, { "c", "9", "z" } });
        DataFixture::Link(f.layer, sheet);
        f.Polygon(RegionFixture::Box(0, 0, 100, 100), true);
        f.Polygon(RegionFixture::Box(50, 0, 200, 100), true);
        DL_Area* a = f.Polygon(RegionFixture::Box(60, 10, 90, 40), false, "a");
        f.Curve({ { 150, 50 }, { 400, 50 } }, "b");
        f.Polygon(RegionFixture::Box(300, 300, 350, 350), false, "c");
        // This area lies in the first region but has no PID, so it is missing from the list and
        // from the count of 2.
        f.Polygon(RegionFixture::Box(10, 10, 20, 20), false);
        REQUIRE(dialog.Create(CRegionRecordsDlg::IDD, f.main));
        char text[128] = "";
        ::GetDlgItemTextA(dialog.m_hWnd, IDC_COUNT_TEXT, text, sizeof text);
        CHECK(std::string(text) == "2 records in region.");
        REQUIRE(dialog.SendDlgItemMessage(IDC_PID_LIST, LB_GETCOUNT) == 2);
        CHECK(ListText(dialog, 0) == "a");
        CHECK(ListText(dialog, 1) == "b");
        // The grid is turned on its side: each of its rows stands for a sheet column (ID, V,
        // Note), and the value of the current record is beside it. Row 1 is therefore V, with the
        // 1 of record a.
        REQUIRE(dialog.m_list.GetItemCount() == 3);
        CHECK(std::string(dialog.m_list.GetItemText(1, 1)) == "1");

        // No line is picked beforehand, so the buttons act on the first PID, a.
        dialog.OnSelect();
        CHECK(a->IsSelected());
        dialog.OnDeselect();
        CHECK(!a->IsSelected());
        dialog.OnSelectAll();
        // Three objects for two listed PIDs: a, b and the area without a label, which also lies in
        // a region.
        CHECK(f.list()->GetSelectedCount() == 3);
        dialog.OnDeselectAll();
        CHECK(f.list()->GetSelectedCount() == 0);

        CString stats;
        int width = 0;
        // A checked grid row is the column to compute, so row 1 must come back from
        // GetMarkedColumn as sheet column 1.
        dialog.m_list.SetCheckedRow(1);
        char name[64];
        int column = dialog.GetMarkedColumn(name, sizeof name);
        CHECK(column == 1);
        CHECK(ComputeRegionStatistics(column, name, &stats, &width) == 2);
        CHECK(width == 15);
        // The values are 1 and 2. The deviation divides by n - 1: the squares 0.25 + 0.25 over 1
        // give 0.5, whose root is 0.71; dividing by n would give 0.50.
        CHECK(std::string(stats) ==
              "Column\tV\r\nNumber of records\t2\r\nMin\t1.00\r\nMax\t2.00\r\nSum\t3.00\r\nAverage\t1.50\r\n"
              "Standard Deviation\t0.71\r\n\r\nRecord List:\r\n\r\na\r\nb");
        // Note holds only x and y in these records, so no number is counted and the text becomes a
        // message instead of a table.
        CHECK(ComputeRegionStatistics(2, "Note", &stats, &width) == 0);
        CHECK(std::string(stats) == "Unable to compute (Note)");
        dialog.DestroyWindow();
    }
}

TEST_CASE("Regions defined by PIDs", "[regions]")
{
    RegionFixture f;
    // Two areas share the PID d at different places, so the copied vertices tell which of them was
    // used.
    DL_Area* first = f.Polygon(RegionFixture::Box(0, 0, 50, 50), false, "d");
    f.Polygon(RegionFixture::Box(100, 0, 150, 50), false, "d");
    f.Curve({ { 0, 0 }, { 10, 10 } }, "curve");
    DL_Area* old = f.Polygon(RegionFixture::Box(300, 300, 310, 310), true);
    f.map->m_bAddRegions = 0;
    const int undo = CountUndo(f.map);
    CDefineRegionsByPIDDlg dialog(f.main);
    REQUIRE(dialog.Create(CDefineRegionsByPIDDlg::IDD, f.main));
    // Both lines are d: a repeated PID is listed once for each area, while the curve is left out
    // in spite of its PID.
    REQUIRE(dialog.SendDlgItemMessage(100, LB_GETCOUNT) == 2);

    // Walks the object list afresh at each call, because OnOK and Undo change which regions exist.
    auto regions = [&f] {
        std::vector<DL_Area*> out;
        for (POSITION pos = f.list()->GetHeadPosition(); pos;) {
            DisplayObject* object = f.list()->GetNextObject(pos);
            if (object->IsRegionObject() && object->IsArea())
                out.push_back((DL_Area*)object);
        }
        return out;
    };
    SECTION("duplicate PIDs copy the first boundary, once per line")
    {
        // An index of -1 makes LB_SETSEL select every line of the list.
        dialog.SendDlgItemMessage(100, LB_SETSEL, TRUE, -1);
        dialog.OnOK();
        std::vector<DL_Area*> made = regions();
        REQUIRE(made.size() == 2);
        for (DL_Area* region : made) {
            CHECK(region != old);
            // The counts must agree before memcmp, which reads as many vertices from the copy as
            // first has.
            REQUIRE(region->m_nVertices == first->m_nVertices);
            CHECK(memcmp(region->m_pVertices, first->m_pVertices, first->m_nVertices * sizeof(tagGPOINT)) == 0);
            CHECK(region->GetPIDLabel() == NULL);
        }
    }
    SECTION("nothing selected still clears the regions and sets the switch, in one undo")
    {
        dialog.OnOK();
        CHECK(regions().empty());
        CHECK(f.map->m_bAddRegions == 1);
        // Clearing the regions and setting the switch form one entry, so the single Undo below
        // brings back both the old region and the value 0.
        CHECK(CountUndo(f.map) == undo + 1);
        REQUIRE(Undo());
        CHECK(f.map->m_bAddRegions == 0);
        CHECK(regions().size() == 1);
    }
    dialog.DestroyWindow();
}
