// The Map Report and the Boundary Centroid Report: their texts over small fixture maps
// without projection, in longitude/latitude, in UTM, with a custom Bursa-Wolf datum, and a
// pin map's table of unlinked rows.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "data/DataReport.h"
#include "data/DataReportWnd.h"
#include "document/ThematicBlock.h"
#include "document/UNITS.h"

#include <string>

namespace {

// Adds to the data fixture a shown main window and a map whose extent gives round numbers: X from
// 0 to 200 and Y from 0 to 100, hence the width 200 and height 100 in the expected texts.
struct ReportMapFixture : DataFixture {
    CPlotDoc* map = NULL;
    PlotLayer* layer = NULL;
    ReportMapFixture()
    {
        main->ShowWindow(SW_SHOW);
        map = NewMap();
        layer = map->m_layers.m_pCurrent;
        GRECT& world = map->m_mapSettings.world;
        world.left = 0;
        world.top = 100;
        world.right = 200;
        world.bottom = 0;
    }
    ~ReportMapFixture()
    {
        // Closes viewers that are still open when a check stops a test early. Otherwise the next
        // test's search by window class could find an old report.
        while (HWND viewer = FindWindowA("ZvcReportViewer", NULL))
            DestroyWindow(viewer);
    }
    // The one open viewer's text from the marker on, line ends as "\n"; the viewers closed.
    static std::string ReportText(const char* from)
    {
        // Found by window class, so the viewer of an earlier report must be closed before a new
        // one is read.
        HWND viewer = FindWindowA("ZvcReportViewer", NULL);
        REQUIRE(viewer != NULL);
        HWND edit = GetDlgItem(viewer, 100);
        int length = GetWindowTextLengthA(edit);
        // One character more than the text, because GetWindowTextA also writes a terminating null.
        // The resize afterwards drops it from the string.
        std::string text(length + 1, '\0');
        GetWindowTextA(edit, &text[0], length + 1);
        text.resize(length);
        while (HWND v = FindWindowA("ZvcReportViewer", NULL))
            DestroyWindow(v);
        std::string out;
        // A carriage return before a line feed is dropped, and one standing alone becomes a line
        // feed. For example "a\r\nb\rc" turns into "a\nb\nc".
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] != '\r')
                out += text[i];
            else if (i + 1 >= text.size() || text[i + 1] != '\n')
                out += '\n';
        }
        size_t at = out.find(from);
        REQUIRE(at != std::string::npos);
        // Cuts off what stands before the marker, so callers can compare from position 0 without
        // fixing the report's opening lines.
        return out.substr(at);
    }
    std::string MapReport(const char* from)
    {
        CDataReport report;
        report.ReportMap();
        return ReportText(from);
    }
    std::string CentroidReport(BYTE bna, int units)
    {
        CDataReportWnd window;
        CDataReport report;
        report.m_pReport = &window;
        report.BoundaryCentroidReport(bna, units);
        window.ShowWindow();
        // The window is a local that the report only borrows, so the pointer is taken back before
        // both are destroyed at the end of the function.
        report.m_pReport = nullptr;
        return ReportText("Coordinates units");
    }
};

// The counts fit the two areas that the test adds. Each area brings a PID of its own, so 2 areas
// and 2 PIDs make the 4 objects.
const char* kLayerLines =
    "   Visible:\tYes\n"
    "   Map Type:\tBase Map\n"
    "   Number of objects\t4\n"
    "      Areas\t2\n"
    "      Curves\t0\n"
    "      Points\t0\n"
    "      Texts\t0\n"
    "      Rectangles\t0\n"
    "      Rounded Rectangles\t0\n"
    "      Squares\t0\n"
    "      Ellipses\t0\n"
    "      Circles\t0\n"
    "      Legends\t0\n"
    "      PIDs\t2\n"
    "      SIDs\t0\n"
    "      Bitmaps\t0\n"
    "      Metafiles\t0\n"
    "      Scale Bars\t0\n";

} // namespace

TEST_CASE("The map report", "[mapreport]")
{
    ReportMapFixture f;
    DataFixture::AddArea(f.layer, "a", 0);
    DataFixture::AddArea(f.layer, "b", 1);
    // A reference into the map's own settings, so each section changes what the report reads
    // without storing anything back.
    CProjection& projection = f.map->m_mapSettings.projection;

    SECTION("without projection, with a linked worksheet")
    {
        ResetProjectionParameters(&projection);
        // Only row "a" meets an area. Rows "c" and "d" have none and make the count of 2, while
        // area "b", which has no row, does not count as unlinked data.
        QNWksDoc* sheet = f.NewSheet({ { "ID", "V" }, { "a", "1" }, { "c", "3" }, { "d", "4" } });
        DataFixture::Link(f.layer, sheet);
        // Set after linking, so that the report's Data File Loaded line shows this path.
        strcpy(f.layer->m_szDataPath, "C:\\data\\v.csv");
        std::string text = f.MapReport("Projection Type");
        INFO(text);
        // Requiring position 0 checks the whole run of lines from the marker on, so an extra line
        // in between would fail.
        CHECK(text.find("Projection Type\tUnknown\n\nMap Projection Units\tmap units\n"
                        "   Map X min\t0.000000\n   Map X max\t200.000000\n   Map Y min\t0.000000\n"
                        "   Map Y max\t100.000000\n   Map Width\t200.000000\n   Map Height\t100.000000\n\n") == 0);
        // In this table the title line ends right after ID, while the data rows end in a tab. Both
        // are part of the expected text.
        CHECK(text.find("Number of layers\t1\nTotal number of objects\t4\n\n\nLayer Name:\tLayer #1\n\n" +
                        std::string(kLayerLines) +
                        "   Data File Loaded\tC:\\data\\v.csv\n"
                        "   Rows of data unlinked to objects in this layer\t2\n"
                        "       ID\n       c\t\n       d\t\n") != std::string::npos);
    }
    SECTION("longitude and latitude: no parameter lines, the datum lines")
    {
        // Newly built parameters stand for longitude/latitude here. Resetting the projection, as
        // the section above does, gives Unknown instead.
        projection.m_params = PROJPARAMS();
        projection.m_datumType = 0;
        projection.m_datum.method = 0;
        std::string text = f.MapReport("Projection Type");
        CHECK(text.find("Projection Type\tLongitude/Latitude\nDatum Type\tUser Defined\n"
                        "  Method\tNo transformation\n\nMap Projection Units\tlat/lon\n") == 0);
        CHECK(text.find("   Data File Loaded\tNone\n") != std::string::npos);
        // Without a linked worksheet the heading of the unlinked rows must be missing altogether,
        // not just show a count of 0.
        CHECK(text.find("Rows of data unlinked") == std::string::npos);
    }
    SECTION("UTM: the common lines and the zone, no datum")
    {
        projection.m_params = PROJPARAMS();
        projection.m_params.type = 4;
        // The zone follows from the meridian: (-123 + 180) / 6 is 9.5, whose whole part plus 1
        // gives zone 10, and the zone reaches 3 degrees to each side, from 126W to 120W.
        projection.m_params.centralMeridian = -123;
        projection.m_params.scale = 1;
        projection.m_params.majorAxis = 6378137;
        projection.m_params.flattening = 0.5;
        std::string text = f.MapReport("Projection Type");
        char ellipsoid[256] = "";
        // The ellipsoid's name is fetched from the projection library, so the expected text does
        // not repeat a name from its table.
        ZVProj::EllipsoidInfo(projection.m_params.ellipsoid, ellipsoid, NULL, NULL);
        CHECK(text.find("Projection Type\tUniversal Transverse Mercator (UTM)\n  Scale\t1.000000\n"
                        "  False Easting(m)\t0.000000\n  False Northing(m)\t0.000000\n"
                        "  Ellipsoid Type\t" + std::string(ellipsoid) + "\n  Ellipsoid Radius(m)\t6378137.000000\n"
                        "  Flattening\t0.500000\n  UTM Zone\tUTM Zone 10 North (126W to 120W)\n\n"
                        "Map Projection Units\tmeters\n") == 0);
        // The text starts at the projection type, so this covers the rest of the report and not
        // only the lines compared above.
        CHECK(text.find("Datum") == std::string::npos);
    }
    SECTION("a custom Bursa-Wolf datum")
    {
        projection.m_params = PROJPARAMS();
        projection.m_params.type = 3;
        projection.m_params.centralMeridian = 10;
        // Differs from the datum's ellipsoid, 47, so a report that took the projection's ellipsoid
        // for the datum lines would fail.
        projection.m_params.ellipsoid = 49;
        projection.m_datumType = 0;
        projection.m_datum.method = 2;
        projection.m_datum.ellipsoid = 47;
        projection.m_datum.majorAxis = 6378137;
        // Shifts, rotations, scale and meridian shift each get a value of their own, so that two
        // fields printed in each other's place would show.
        projection.m_datum.deltaX = 1;
        projection.m_datum.deltaY = 2;
        projection.m_datum.deltaZ = 3;
        projection.m_datum.rotX = 0.25;
        projection.m_datum.rotY = 0.5;
        projection.m_datum.rotZ = 0.75;
        projection.m_datum.scaleFactor = 1.5;
        projection.m_datum.pmShift = -2;
        // Starting at the flattening skips the projection's own ellipsoid lines. The flattening
        // value is not fixed here, so the search below accepts a later position.
        std::string text = f.MapReport("  Flattening");
        char ellipsoid[256] = "";
        ZVProj::EllipsoidInfo(47, ellipsoid, NULL, NULL);
        CHECK(text.find("  Central Meridian\t10.000000\nDatum Type\tUser Defined\n  Method\tBursa-Wolf\n"
                        "  Ellipsoid Type\t" + std::string(ellipsoid) + "\n  Major Radius\t6378137.000000\n"
                        "  X-Shift(meters) from WGS84\t1.000000\n  Y-Shift(meters) from WGS84\t2.000000\n"
                        "  Z-Shift(meters) from WGS84\t3.000000\n"
                        "  X-rotation(arcseconds) from WGS84\t0.250000\n"
                        "  Y-rotation(arcseconds) from WGS84\t0.500000\n"
                        "  Z-rotation(arcseconds) from WGS84\t0.750000\n  Scale relative to WGS84\t1.500000\n"
                        "  Prime Meridian Shift(dec. degrees)\t-2.000000\n\nMap Projection Units\tunit of 1\n") !=
              std::string::npos);
    }
}

TEST_CASE("The unlinked rows of a pin map", "[mapreport]")
{
    ReportMapFixture f;
    DataFixture::AddArea(f.layer, "a", 0);
    QNWksDoc* sheet =
        f.NewSheet({ { "Name", "X", "Y" }, { "a", "1", "2" }, { "long name", "10", "20" }, { "q", "5", "6" } });
    DataFixture::Link(f.layer, sheet);
    ThematicBlock* block = new ThematicBlock(MAP_PIN, sizeof(PinBlock));
    // Columns count from 0, so 1 and 2 are the worksheet's X and Y. Their titles get "(X)" and
    // "(Y)" added in the table.
    block->Pin()->xColumn = 1;
    block->Pin()->yColumn = 2;
    f.layer->m_pThematic = block;
    f.layer->m_wMapType = MAP_PIN;

    CString text;
    CArray<int> widths;
    SECTION("located by X and Y")
    {
        // Up to 10 rows are allowed but only two lack an object. Row "a" has its area and is left
        // out.
        BuildUnlinkedRowsTable(f.layer, &text, &widths, 10);
        CHECK(std::string(text) == "       Name\tX(X)\tY(Y)\r\n       long name\t10\t20\r\n       q\t5\t6\r\n");
        REQUIRE(widths.GetSize() == 3);
        // Widths are running sums of the widest text in each column plus 1. The first is 7 blanks
        // + 9 letters of "long name" + 1 = 17, and "X(X)" and "Y(Y)" add 4 + 1 each, giving 22 and
        // 27.
        CHECK(widths[0] == 17);
        CHECK(widths[1] == 17 + 5);
        CHECK(widths[2] == 17 + 5 + 5);
    }
    SECTION("located by one column, at most one row")
    {
        // With this flag a single column locates the pins, so the Y column drops out and X loses
        // its suffix. The limit of 1 also leaves out row "q".
        block->Pin()->flags = 0x2;
        BuildUnlinkedRowsTable(f.layer, &text, &widths, 1);
        CHECK(std::string(text) == "       Name\tX\r\n       long name\t10\t\r\n");
        REQUIRE(widths.GetSize() == 2);
        // Here "10" is wider than the title "X", so the column adds 2 + 1 to the 17 before it.
        CHECK(widths[1] == 17 + 3);
    }
    SECTION("a first row with a number: no titles")
    {
        double seven = 7;
        // A number among the titles makes the first row count as data. The columns are then named
        // by letter, and the row itself is listed as unlinked, using up the limit of 1.
        sheet->SetCell(0, 1, &seven, 1);
        BuildUnlinkedRowsTable(f.layer, &text, &widths, 1);
        CHECK(std::string(text) == "       Column A\tColumn B(X)\tColumn C(Y)\r\n       Name\t7\tY\r\n");
    }
    // The layer must let go of the block before it is deleted, since the fixture still takes the
    // map and its layer down afterwards.
    f.layer->m_pThematic = NULL;
    f.layer->m_wMapType = MAP_BASE;
    delete block;
}

TEST_CASE("The boundary centroid report", "[mapreport]")
{
    ReportMapFixture f;
    ResetProjectionParameters(&f.map->m_mapSettings.projection);
    DL_Area* a = DataFixture::AddArea(f.layer, "a", 0);
    // An area without a name must still be listed, with its PID left empty, and be counted in the
    // total of 2.
    DL_Area* unnamed = DataFixture::AddArea(f.layer, "", 1);
    // The label points are in page coordinates and the report prints map coordinates. Converting
    // them here spares the test fixed numbers that depend on the page layout.
    tagGPOINT pa = *a->GetLabelPoint(), pu = *unnamed->GetLabelPoint(), ma, mu;
    PageToMapGPoints(&pa, &ma, 1);
    PageToMapGPoints(&pu, &mu, 1);
    char lines[512];

    SECTION("table form")
    {
        std::string text = f.CentroidReport(0, 3);
        snprintf(lines, sizeof lines,
                 "Coordinates units\tMap Units\n\nX\tY\tPID\tSID\n\n"
                 "%.6f\t%.6f\ta\t\n%.6f\t%.6f\t\t\n\nTotal: \t2\n",
                 ma.x, ma.y, mu.x, mu.y);
        // The text was cut at its first expected line, so full equality also rules out anything
        // after the total.
        CHECK(text == lines);
    }
    SECTION("BNA form")
    {
        std::string text = f.CentroidReport(1, 3);
        // In this form each object takes two lines: the quoted PID and SID with a point count of
        // 1, then the coordinates. Empty names keep their quotes.
        snprintf(lines, sizeof lines,
                 "Coordinates units\tMap Units\n\n"
                 "\"a\"\t\"\"\t1\n%.6f\t%.6f\n\"\"\t\"\"\t1\n%.6f\t%.6f\n\nTotal: \t2\n",
                 ma.x, ma.y, mu.x, mu.y);
        CHECK(text == lines);
    }
}
