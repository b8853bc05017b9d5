// The Object Data Manager: which selected object the bar shows, the lines of its row, values
// written back as numbers or texts, the editor's apostrophe, Ctrl + click and the report.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "data/ObjectDataBar.h"
#include "ui/ListCellEdit.h"

#include <string>

namespace {

struct BarFixture : DataFixture {
    CObjectDataBar bar;
    CPlotDoc* map = NULL;
    PlotLayer* layer = NULL;
    QNWksDoc* sheet = NULL;

    // rows: the worksheet; pidColumn: its PID column.
    void Build(const std::vector<std::vector<std::string>>& rows, int pidColumn = 0)
    {
        REQUIRE(bar.Create("Object Data Manager", main, CSize(150, 300), TRUE, 174,
                           WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        main->ShowWindow(SW_SHOW);
        // Registers the bar for the rest of the program. The destructor has to take it out again,
        // because the bar is a member and goes away with the fixture.
        InstallObjectDataBar(&bar);
        map = NewMap();
        layer = map->m_layers.m_pCurrent;
        sheet = NewSheet(rows);
        Link(layer, sheet, pidColumn);
        bar.AttachDocument(map, layer);
    }
    // Runs before the members and the base fixture are destroyed, so the bar and the map both
    // still exist when they are parted.
    ~BarFixture()
    {
        while (HWND viewer = FindWindowA("ZvcReportViewer", NULL))
            DestroyWindow(viewer);
        InstallObjectDataBar(NULL);
        bar.DetachDocument(map);
    }
    CRecordListCtrl& list() { return bar.GetList(); }
    // Reads what the list shows, while Cell reads the worksheet itself. Comparing both tells a
    // display error from a wrong write.
    std::string Line(int line, int column) { return (const char*)list().GetItemText(line, column); }
    std::string Cell(int row, int column)
    {
        char text[256] = "";
        sheet->GetFormattedText(row, column, text, sizeof text);
        return text;
    }
};

} // namespace

TEST_CASE("The bar shows the first selected object while it stays selected", "[databar]")
{
    BarFixture f;
    f.Build({ { "ID", "Name", "Value" }, { "a", "Alpha", "1" }, { "b", "Beta", "2" }, { "c", "Gamma", "3" } });
    DL_Area* a = BarFixture::AddArea(f.layer, "a", 0);
    DL_Area* b = BarFixture::AddArea(f.layer, "b", 1);
    DL_Area* c = BarFixture::AddArea(f.layer, "c", 2);

    // The row is found by the object's name in the PID column. Each of its three cells becomes one
    // line, with the title in column 0 and the value in column 1.
    a->Select(FALSE, FALSE, TRUE, TRUE);
    REQUIRE(f.list().GetItemCount() == 3);
    CHECK(f.Line(0, 0) == "ID");
    CHECK(f.Line(1, 0) == "Name");
    CHECK(f.Line(1, 1) == "Alpha");
    CHECK(f.Line(2, 1) == "1");

    b->Select(FALSE, FALSE, TRUE, TRUE);
    CHECK(f.list().GetShownObject() == a);
    CHECK(f.Line(1, 1) == "Alpha");

    // Clears the list although "b" is still selected: the bar does not move on to a remaining
    // object by itself. The next object to be selected, "c", is then shown.
    a->Deselect(FALSE, TRUE, TRUE);
    CHECK(f.list().GetItemCount() == 0);
    CHECK(f.list().GetShownObject() == NULL);
    c->Select(FALSE, FALSE, TRUE, TRUE);
    CHECK(f.Line(1, 1) == "Gamma");

    SECTION("an object without a row leaves the list empty")
    {
        c->Deselect(FALSE, TRUE, TRUE);
        b->Deselect(FALSE, TRUE, TRUE);
        // Has a name that no row carries. The others were deselected first, so the empty list can
        // only come from the missing row.
        DL_Area* stray = BarFixture::AddArea(f.layer, "zz", 3);
        stray->Select(FALSE, FALSE, TRUE, TRUE);
        CHECK(f.list().GetItemCount() == 0);
    }
    SECTION("a hidden bar follows nothing")
    {
        c->Deselect(FALSE, TRUE, TRUE);
        b->Deselect(FALSE, TRUE, TRUE);
        f.bar.ShowWindow(SW_HIDE);
        a->Select(FALSE, FALSE, TRUE, TRUE);
        CHECK(f.list().GetItemCount() == 0);
    }
    SECTION("a layer change shows the layer's one selected object")
    {
        // Leaves "b" as the only selected object, so the layer change has just one candidate to
        // show.
        c->Deselect(FALSE, TRUE, TRUE);
        f.list().SetLayer(NULL);
        CHECK(f.list().GetItemCount() == 0);
        f.bar.OnLayerChanged(f.map, f.layer);
        CHECK(f.Line(1, 1) == "Beta");
    }
}

TEST_CASE("Values typed into the list are written into the object's row", "[databar]")
{
    BarFixture f;
    f.Build({ { "ID", "Name", "Value" }, { "a", "007", "1" } });
    // Type 2 stores the cell as text, so its leading zeros stay. Type 1, used in the cases below,
    // is a number.
    f.sheet->SetCell(1, 1, "007", 2);
    DL_Area* a = BarFixture::AddArea(f.layer, "a", 0);
    a->Select(FALSE, FALSE, TRUE, TRUE);
    REQUIRE(f.list().GetItemCount() == 3);

    SECTION("the editor offers an apostrophe over a text that reads as a number")
    {
        // The apostrophe lets the value go through the editor unchanged: written back as typed,
        // "'007" is stored as the text "007", while a bare "007" would become the number 7.
        CListCellEdit* edit = f.list().EditCell(1, 1);
        REQUIRE(edit != NULL);
        CString text;
        edit->GetWindowText(text);
        CHECK(std::string(text) == "'007");
        edit->DestroyWindow();
        edit = f.list().EditCell(2, 1);
        REQUIRE(edit != NULL);
        edit->GetWindowText(text);
        CHECK(std::string(text) == "1");
        edit->DestroyWindow();
    }

    struct Case {
        const char* typed;
        int type;
        const char* shown;
    } cases[] = {
        { "12.5", 1, "12.5" },
        { "'007", 2, "007" },
        { "abc", 2, "abc" },
        { "007", 1, "7" },
    };
    // All cases write the same cell, so each also shows that the type left by the one before does
    // not stick.
    for (const Case& c : cases) {
        INFO(c.typed);
        REQUIRE(f.list().WriteValue(2, c.typed));
        CHECK(f.sheet->GetCellType(1, 2) == c.type);
        CHECK(f.Cell(1, 2) == c.shown);
    }
    double value = 0;
    f.list().WriteValue(2, "12.5");
    CHECK(f.sheet->GetNumber(1, 2, &value));
    CHECK(value == 12.5);
    CHECK(f.Line(2, 1) == "12.5");
}

TEST_CASE("Lines stand for the columns of the used range", "[databar]")
{
    BarFixture f;
    // Column A empty: the used range starts at B, where the PIDs are.
    f.Build({ { "", "ID", "7", "Note" }, { "", "a", "1", "x" } }, 1);
    DL_Area* a = BarFixture::AddArea(f.layer, "a", 0);
    a->Select(FALSE, FALSE, TRUE, TRUE);
    REQUIRE(f.list().GetItemCount() == 3);
    CHECK(f.Line(0, 0) == "ID");
    // The title "7" reads as a number, so it does not serve as a name and the column letter is
    // used instead.
    CHECK(f.Line(1, 0) == "Column C");
    CHECK(f.Line(2, 1) == "x");

    REQUIRE(f.list().WriteValue(2, "note"));
    CHECK(f.Cell(1, 3) == "note");
    CHECK(f.Cell(1, 2) == "1");

    CString record;
    // The 8 is the length of the longest title, "Column C".
    CHECK(f.list().GetRecordText(record) == 8);
    CHECK(std::string(record) == "ID\ta\r\nColumn C\t1\r\nNote\tnote\r\n");

    SECTION("Ctrl + click adds a line for the column after the last")
    {
        CRect r;
        f.list().GetItemRect(0, &r, LVIR_BOUNDS);
        // Sent straight to the list with a point inside its first line, so the result does not
        // depend on the real mouse or keyboard.
        f.list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(r.left + 5, r.top + 2));
        REQUIRE(f.list().GetItemCount() == 4);
        CHECK(f.Line(3, 0) == "Column E");
        HWND edit = GetDlgItem(f.list().m_hWnd, IDC_LIST_CELL_EDIT);
        CHECK(edit != NULL);
        // The click leaves an editor open on the new line. It is closed first, so that the value
        // below comes from WriteValue alone.
        if (edit)
            DestroyWindow(edit);
        REQUIRE(f.list().WriteValue(3, "5"));
        CHECK(f.Cell(1, 4) == "5");
    }
    SECTION("Ctrl + click on an empty list does nothing")
    {
        f.list().Clear();
        f.list().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 30));
        CHECK(f.list().GetItemCount() == 0);
    }
}

TEST_CASE("The object data report", "[databar]")
{
    BarFixture f;
    f.Build({ { "ID", "Name" }, { "a", "Alpha" } });
    DL_Area* a = BarFixture::AddArea(f.layer, "a", 0);
    a->Select(FALSE, FALSE, TRUE, TRUE);
    // Built by hand as the header control would send it to its parent, the list. Both sections use
    // the same notification.
    NMHDR click = { f.list().GetHeaderCtrl(), 0, (UINT)NM_RCLICK };

    SECTION("a header right click with no layer writes nothing")
    {
        // Without a layer there is no record to write, so not even an empty viewer may open.
        f.list().SetLayer(NULL);
        f.list().SendMessage(WM_NOTIFY, 0, (LPARAM)&click);
        CHECK(FindWindowA("ZvcReportViewer", NULL) == NULL);
    }
    SECTION("a header right click writes the shown record")
    {
        f.list().SendMessage(WM_NOTIFY, 0, (LPARAM)&click);
        HWND viewer = FindWindowA("ZvcReportViewer", NULL);
        REQUIRE(viewer != NULL);
        char text[4096] = "";
        // Read directly, without turning line ends around, so the checks below look for pieces
        // within one line. The fixture's destructor closes the viewer.
        GetWindowTextA(GetDlgItem(viewer, 100), text, sizeof text);
        std::string s = text;
        CHECK(s.find("Object Data") != std::string::npos);
        CHECK(s.find("Name\tAlpha") != std::string::npos);
    }
}
