// The Map Report: projection and datum, map limits and units, and per layer its map type,
// object counts, data file and the worksheet rows linked to none of its objects.
#include "DataReport.h"
#include "DataReportWnd.h"
#include "ColumnLetters.h"
#include "LinkedRows.h"
#include "QNWksDoc.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/ProgressReport.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"
#include "document/UNITS.h"
#include "libs/zvproj/zvproj.h"

using namespace ZVProj;

#include <afxwait.h>
#include <climits>
#include <cmath>
#include <vector>

namespace {

const int NAME_SIZE = 256;
const int CELL_TEXT_SIZE = 256;
// COLORREF keeps red in the low byte, so this is red 0x99, green 0x66, blue 0x33: a brown, not a
// blue.
const COLORREF UNLINKED_TABLE_COLOR = 0x336699;
// Type codes 0 to 14 have a line of their own in the report; it sizes both the line table and the
// counters.
const int OBJECT_KINDS = 15;
// Rows of the unlinked table between two steps of the gauge.
const int kRowsPerStep = 1024;

// Indexed by the object's type code, so the order must follow those codes. Each string is used as
// a format with one int and must keep exactly one %d.
const char* const kKindLines[OBJECT_KINDS] = {
    "      Areas\t%d\n",      "      Curves\t%d\n",     "      Points\t%d\n",
    "      Texts\t%d\n",      "      Rectangles\t%d\n", "      Rounded Rectangles\t%d\n",
    "      Squares\t%d\n",    "      Ellipses\t%d\n",   "      Circles\t%d\n",
    "      Legends\t%d\n",    "      PIDs\t%d\n",       "      SIDs\t%d\n",
    "      Bitmaps\t%d\n",    "      Metafiles\t%d\n",  "      Scale Bars\t%d\n",
};

const char* MapTypeName(UINT type)
{
    // The names follow the map type values from MAP_BASE to MAP_FLOW without gaps; a new type
    // needs its name at the matching place. Values outside the range give an empty string.
    static const char* const names[] = { "Base Map", "Hatch Map",  "Density Map",    "Pie Map",
                                         "Bar Map",  "Symbol Map", "Prism Map",      "Pin Map",
                                         "Line Graph Map", "Flow Map" };
    return type >= MAP_BASE && type <= MAP_FLOW ? names[type - MAP_BASE] : "";
}

const char* YesNo(int flag)
{
    return flag ? "Yes" : "No";
}

CString EllipsoidName(int code)
{
    // Starts empty, so a code for which no name is written yields an empty string instead of stray
    // memory.
    char name[NAME_SIZE] = "";
    EllipsoidInfo(code, name, NULL, NULL);
    return name;
}

// The data columns of the layer's theme, with the suffix each heading gets.
struct ThemeColumn {
    int column;
    const char* suffix;
};

// The order of the result matters: BuildUnlinkedRowsTable uses it for headings, cells and widths
// alike. A layer without a theme, or of a type not handled below, gives an empty list, and its
// table then has the PID column alone.
std::vector<ThemeColumn> ThemeColumns(PlotLayer* layer)
{
    std::vector<ThemeColumn> columns;
    ThematicBlock* block = layer->m_pThematic;
    if (!block)
        return columns;
    switch (layer->m_wMapType) {
    case MAP_HATCH:
    case MAP_DENSITY:
    case MAP_SYMBOL:
    case MAP_LINEGRAPH:
    case MAP_FLOW:
        // The blocks of these five types are all read through a ThemeHeader at their start, so one
        // cast serves them.
        columns.push_back({ ((ThemeHeader*)block->GetData())->column, "" });
        break;
    case MAP_PRISM:
        columns.push_back({ block->Prism()->column, "" });
        break;
    case MAP_PIE: {
        // In a pie block the header's column field is the number of variables, not a column; each
        // variable carries its own column.
        int n = block->Pie()->h.column;
        // The count comes from the block itself, so it is checked against the block's real size
        // before the variables are read. A count that does not fit gives no columns.
        if (n > 0 && PieBlockSize(n) <= block->GetSize())
            for (int i = 0; i < n; i++)
                columns.push_back({ block->Pie()->Variables()[i].column, "" });
        break;
    }
    case MAP_BAR: {
        // As with pies, the header's column field is a count here and must fit the block.
        int n = block->Bar()->h.column;
        if (n > 0 && BarBlockSize(n) <= block->GetSize())
            for (int i = 0; i < n; i++)
                columns.push_back({ block->Bar()->Variables()[i].column, "" });
        break;
    }
    case MAP_PIN: {
        PinBlock* pin = block->Pin();
        // Both bits of 0x6 must be clear for a pin placed by X and Y: flags 1 gives two columns,
        // while flags 2, 4 or 6 give xColumn alone, without a suffix.
        BOOL byXY = (pin->flags & 0x6) == 0;
        columns.push_back({ pin->xColumn, byXY ? "(X)" : "" });
        if (byXY)
            columns.push_back({ pin->yColumn, "(Y)" });
        break;
    }
    default:
        break;
    }
    return columns;
}

CString CellText(QNWksDoc* sheet, int row, int column)
{
    char text[CELL_TEXT_SIZE] = "";
    // A negative column stands for none and reads as empty text.
    if (column >= 0)
        sheet->GetFormattedText(row, column, text, sizeof text);
    return text;
}

CString ColumnTitle(QNWksDoc* sheet, BOOL titled, int titleRow, int column)
{
    // A sheet without a header row, or with an empty header cell, falls back to the column's
    // letters.
    CString title = titled ? CellText(sheet, titleRow, column) : CString();
    if (title.IsEmpty())
        title = "Column " + ColumnLetters(column);
    return title;
}

} // namespace

// Fills text with a heading line and one line per unlinked row, and widths with cumulative column
// ends in characters. Returns the number of rows listed, 0 when there is no sheet or no used cell,
// or -1 when the user stops it; text and widths are then incomplete and must not be used.
int BuildUnlinkedRowsTable(PlotLayer* layer, CString* text, CArray<int>* widths, int maxRows)
{
    text->Empty();
    widths->RemoveAll();
    QNWksDoc* sheet = layer ? layer->m_pWorksheet : NULL;
    RECT used;
    // The block is inclusive, unlike an ordinary Windows RECT: bottom is the last used row, so top
    // equal to bottom means one row.
    if (!sheet || !sheet->GetUsedBlock(&used) || used.top > used.bottom)
        return 0;
    const BOOL titled = sheet->IsHeaderRow(used.top, used.left, used.right);
    // With rows 0 to 10 in use and a header, data start at row 1 and total below is 10.
    const int firstData = titled ? used.top + 1 : used.top;
    const int pidColumn = (int)layer->m_nPIDColumn;
    const BOOL multi = layer->m_wMapType == MAP_PIE || layer->m_wMapType == MAP_BAR;
    std::vector<ThemeColumn> columns = ThemeColumns(layer);

    // The leading spaces are part of the text and so count towards the first width, here and in
    // the rows.
    CString line = "       " + ColumnTitle(sheet, titled, used.top, pidColumn);
    widths->Add(line.GetLength());
    for (const ThemeColumn& c : columns) {
        // The tab is part of the heading, so its width includes one character for it.
        CString heading = "\t" + ColumnTitle(sheet, titled, used.top, c.column) + c.suffix;
        line += heading;
        widths->Add(heading.GetLength());
    }
    *text = line + "\r\n";

    // Built from this layer alone: a row that another layer on the same sheet reaches is still
    // listed as unlinked here.
    const LinkedRows linked(sheet, layer);
    const ProgressReport& progress = GetProgressReport();
    const int total = used.bottom - firstData + 1;
    int rows = 0;
    // maxRows limits the unlinked rows listed, not the rows looked at; linked rows are passed over
    // without counting.
    for (int row = firstData; row <= used.bottom && rows < maxRows; row++) {
        // The step function may be absent, in which case the walk cannot be stopped. It is called
        // before the link test, so linked rows move the gauge too.
        if (progress.stepProgress && !progress.stepProgress(row - firstData, total, kRowsPerStep))
            return -1;
        if (linked.IsLinked(row))
            continue;
        rows++;
        line = "       " + CellText(sheet, row, pidColumn) + "\t";
        if (line.GetLength() > (*widths)[0])
            (*widths)[0] = line.GetLength();
        for (size_t i = 0; i < columns.size(); i++) {
            CString value = CellText(sheet, row, columns[i].column);
            // Pie and bar values and the first pin column end in a tab and can widen their column.
            // A single theme value or a pin's Y ends the line, so its width stays that of the
            // heading.
            if (multi || (layer->m_wMapType == MAP_PIN && i == 0)) {
                value += "\t";
                // Offset by one because widths[0] belongs to the PID column.
                if (value.GetLength() > (*widths)[i + 1])
                    (*widths)[i + 1] = value.GetLength();
            }
            line += value;
        }
        *text += line + "\r\n";
    }
    // Turns single widths into running totals, left to right because each step needs its neighbour
    // already summed: 20, 12, 9 become 20, 32, 41.
    for (int i = 1; i < widths->GetSize(); i++)
        (*widths)[i] += (*widths)[i - 1];
    return rows;
}

void CDataReport::ReportMap()
{
    CWaitCursor wait;
    CDataReportWnd window;
    // The section writers reach the window through this member, which is valid only during this
    // call because the window is a local; it is cleared again before returning.
    m_pReport = &window;
    m_stopped = false;
    {
        // The unlinked rows of a large sheet take a while to gather before the viewer fills.
        const CProgressScope progress("Writing report...");
        // Run in its own block so that the progress display has ended before the report window
        // appears.
        MapReport();
    }
    // After a stop the half-written report is dropped along with the window.
    if (!m_stopped)
        window.ShowWindow();
    m_pReport = nullptr;
}

void CDataReport::WriteDatumParams(DATUMPARAMS datum)
{
    CDataReportWnd* r = m_pReport;
    // Method 0 gets a single line, 2 and 3 get their parameters, and other values write nothing.
    if (datum.method == 0) {
        r->Printf("  Method\t%s\n", "No transformation");
        return;
    }
    if (datum.method != 2 && datum.method != 3)
        return;
    r->Printf("  Method\t%s\n", datum.method == 2 ? "Bursa-Wolf" : "Molodensky");
    r->Printf("  Ellipsoid Type\t%s\n", (const char*)EllipsoidName(datum.ellipsoid));
    r->Printf("  Major Radius\t%.6lf\n", datum.majorAxis);
    r->Printf("  X-Shift(meters) from WGS84\t%.6lf\n", datum.deltaX);
    r->Printf("  Y-Shift(meters) from WGS84\t%.6lf\n", datum.deltaY);
    r->Printf("  Z-Shift(meters) from WGS84\t%.6lf\n", datum.deltaZ);
    // Bursa-Wolf is a seven-parameter transformation: the three shifts above plus three rotations
    // and a scale. Molodensky uses only shifts and the ellipsoid.
    if (datum.method == 2) {
        r->Printf("  X-rotation(arcseconds) from WGS84\t%.6lf\n", datum.rotX);
        r->Printf("  Y-rotation(arcseconds) from WGS84\t%.6lf\n", datum.rotY);
        r->Printf("  Z-rotation(arcseconds) from WGS84\t%.6lf\n", datum.rotZ);
        r->Printf("  Scale relative to WGS84\t%.6lf\n", datum.scaleFactor);
    }
    r->Printf("  Prime Meridian Shift(dec. degrees)\t%.6lf\n", datum.pmShift);
}

void CDataReport::WriteProjectionTypeLines(const PROJPARAMS& p)
{
    CDataReportWnd* r = m_pReport;
    // Adds the lines peculiar to a projection after the common ones. Types without a case add
    // nothing; 4, 9 and 10 get a zone line from WriteProjectionSection instead.
    switch (p.type) {
    case 1: case 7: case 11: case 16:
        r->Printf("  Central Longitude\t%.6lf\n", p.centralMeridian);
        r->Printf("  Central Latitude\t%.6lf\n", p.originLat);
        break;
    case 2: case 5:
        r->Printf("  Longitude Origin\t%.6lf\n", p.centralMeridian);
        r->Printf("  Latitude Origin\t%.6lf\n", p.originLat);
        r->Printf("  Standard Parallel 1\t%.6lf\n", p.stdParallel1);
        r->Printf("  Standard Parallel 2\t%.6lf\n", p.stdParallel2);
        break;
    case 3: case 8: case 15: case 19: case 22: case 23: case 24:
        r->Printf("  Central Meridian\t%.6lf\n", p.centralMeridian);
        break;
    case 6: case 17: case 18:
        r->Printf("  Central Scale Factor\t%.6lf\n", p.centralScaleFactor);
        r->Printf("  Central Longitude\t%.6lf\n", p.centralMeridian);
        r->Printf("  Central Latitude\t%.6lf\n", p.originLat);
        break;
    case 12:
        r->Printf("  Use Azimuthal Form\t%s\n", YesNo(p.azimuthalForm));
        r->Printf("  Central Scale Factor\t%.6lf\n", p.centralScaleFactor);
        // Type 12 has two forms. The azimuthal one is finished here by its own break; otherwise
        // control runs on into the two-point lines shared with type 25.
        if (p.azimuthalForm) {
            // In this form lonPoint1 holds the central longitude, not the longitude of a first
            // point.
            r->Printf("  Central Longitude\t%.6lf\n", p.lonPoint1);
            r->Printf("  Central Latitude\t%.6lf\n", p.originLat);
            // \xb0 is the degree sign in the Western Windows code page.
            r->Printf("  Azimuth (\xb0)\t%.6lf\n", p.azimuth);
            r->Printf("  Convert to Cartesian Coord\t%s\n", YesNo(p.cartesian));
            r->Printf("  Apply Offset\t%s\n", YesNo(p.applyOffset));
            break;
        }
        // fall through: the two-point form
    case 25:
        // Type 12 has already written its scale factor before falling through, so only type 25
        // writes it here.
        if (p.type == 25)
            r->Printf("  Central Scale Factor\t%.6lf\n", p.centralScaleFactor);
        r->Printf("  Longitude of 1st Point\t%.6lf\n", p.lonPoint1);
        // The two-point form keeps the latitudes of its points in the standard parallel fields.
        r->Printf("  Latitude of 1st Point\t%.6lf\n", p.stdParallel1);
        r->Printf("  Longitude of 2nd Point\t%.6lf\n", p.lonPoint2);
        r->Printf("  Latitude of 2nd Point\t%.6lf\n", p.stdParallel2);
        break;
    case 13: case 20: case 21:
        r->Printf("  Central Meridian\t%.6lf\n", p.centralMeridian);
        r->Printf("  Standard Parallel\t%.6lf\n", p.stdParallel1);
        break;
    default:
        break;
    }
}

void CDataReport::WriteProjectionSection(CPlotDoc* doc)
{
    CDataReportWnd* r = m_pReport;
    const CProjection& projection = doc->m_mapSettings.projection;
    const PROJPARAMS& p = projection.m_params;
    // One buffer serves each name in turn. It is emptied before every later lookup, so a lookup
    // that writes nothing prints a blank rather than the previous name.
    char name[NAME_SIZE] = "";
    if (p.type != PROJ_TYPE_NONE)
        ProjGetProjectionInfo(p.type, name);
    r->Printf("Projection Type\t%s\n", p.type == PROJ_TYPE_NONE ? "Unknown" : name);
    // Latitude/longitude has no scale, false origin or projection lines, but it still gets its
    // datum below.
    if (p.type != PROJ_TYPE_NONE && p.type != PROJ_TYPE_LATLON) {
        r->Printf("  Scale\t%.6lf\n", p.scale);
        r->Printf("  False Easting(m)\t%.6lf\n", p.falseEasting);
        r->Printf("  False Northing(m)\t%.6lf\n", p.falseNorthing);
        r->Printf("  Ellipsoid Type\t%s\n", (const char*)EllipsoidName(p.ellipsoid));
        r->Printf("  Ellipsoid Radius(m)\t%.6lf\n", p.majorAxis);
        r->Printf("  Flattening\t%.6lf\n", p.flattening);
        WriteProjectionTypeLines(p);
    }
    if (p.type == 4) {
        name[0] = 0;
        // The zone number is not stored but worked out from the central meridian: -117 degrees
        // belongs to UTM zone 11. The hemisphere comes from utmSouth.
        ProjUTMZoneNumberToName(ProjUTMLonToZoneNumber(p.centralMeridian), p.utmSouth != 0, name, 80, 2);
        r->Printf("  UTM Zone\t%s\n", name);
    } else if (p.type == 9 || p.type == 10) {
        name[0] = 0;
        ProjGetStateZoneInfo(p.stateZone, name, NULL);
        r->Printf("  State Plane Zone\t%s\n", name);
    } else if (p.type != PROJ_TYPE_NONE) {
        // Reached by every known projection except UTM and State Plane, which show their zone in
        // place of the datum lines.
        name[0] = 0;
        // Datum type 0 has no name to look up; its parameters were entered by hand and are listed
        // like the others.
        if (projection.m_datumType != 0)
            DatGetDatumName(projection.m_datumType, name);
        r->Printf("Datum Type\t%s\n", projection.m_datumType == 0 ? "User Defined" : name);
        WriteDatumParams(projection.m_datum);
    }
    CString units;
    GetProjectionUnitText(&units, &p);
    r->Printf("\nMap Projection Units\t%s\n", (const char*)units);
}

void CDataReport::WriteLayerSection(PlotLayer* layer)
{
    CDataReportWnd* r = m_pReport;
    r->AppendHeading(3, "\nLayer Name:\t" + layer->m_strName);
    r->AppendText("\n");
    r->Printf("   Visible:\t%s\n", YesNo(!layer->IsHidden()));
    r->Printf("   Map Type:\t%s\n", MapTypeName(layer->m_wMapType));
    DisplayList* objects = layer->GetObjectList();
    int counts[OBJECT_KINDS] = {};
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
        BYTE type = objects->GetNextObject(pos)->GetTypeCode();
        // Codes beyond the table are skipped to stay inside counts, so the lines per kind may add
        // up to less than the number of objects.
        if (type < OBJECT_KINDS)
            counts[type]++;
    }
    r->Printf("   Number of objects\t%d\n", (int)objects->GetCount());
    for (int i = 0; i < OBJECT_KINDS; i++)
        r->Printf(kKindLines[i], counts[i]);
    r->Printf("   Data File Loaded\t%s\n", layer->m_szDataPath[0] ? layer->m_szDataPath : "None");
    // Once one layer's scan was stopped, later layers skip theirs, so the user need not stop each
    // one.
    if (!layer->m_pWorksheet || m_stopped)
        return;
    CString text;
    CArray<int> widths;
    // INT_MAX lifts the row limit, so the count printed below covers the whole sheet.
    const int unlinked = BuildUnlinkedRowsTable(layer, &text, &widths, INT_MAX);
    if (unlinked < 0) {
        // Makes ReportMap discard the report instead of showing it.
        m_stopped = true;
        return;
    }
    r->Printf("   Rows of data unlinked to objects in this layer\t%d\n", unlinked);
    if (unlinked == 0)
        return;
    r->SetTextColor(UNLINKED_TABLE_COLOR);
    WriteTable(text, widths);
    // Back to black, or the next layer's section would take the table's colour.
    r->SetTextColor(REPORT_BLACK);
}

void CDataReport::MapReport()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    // m_pReport is set by ReportMap, so this must be run through it.
    if (!doc || !m_pReport)
        return;
    CDataReportWnd* r = m_pReport;
    static const int headStops[] = { 1725, 3450, 5175 };
    static const int bodyStops[] = { 3450, 5750, 8050 };
    // Tab stops and colours are set ahead of the text they apply to. The body's first stop, 3450,
    // is twice the heading's 1725, which leaves room for its longer labels.
    r->SetTabStops(headStops, 3);
    r->SetTextColor(REPORT_BLUE);
    r->AppendHeading(1, "Map Report");
    r->AppendText("\n");
    r->SetTextColor(REPORT_BLUE);
    r->Printf("Report Time\t");
    r->InsertTime(NULL);
    r->AppendText("\n");
    r->Printf("Report Date\t");
    r->InsertDate(NULL);
    r->AppendText("\n\n\n");
    r->SetTextColor(REPORT_BLACK);

    r->AppendHeading(2, "Projection Parameters");
    r->AppendText("\n");
    r->SetTabStops(bodyStops, 3);
    WriteProjectionSection(doc);

    // Map coordinates grow upwards, so top is the largest Y and bottom the smallest.
    const tagGRECT& world = doc->m_mapSettings.world;
    r->Printf("   Map X min\t%.6lf\n", world.left);
    r->Printf("   Map X max\t%.6lf\n", world.right);
    r->Printf("   Map Y min\t%.6lf\n", world.bottom);
    r->Printf("   Map Y max\t%.6lf\n", world.top);
    // The absolute value keeps the size positive whichever way the limits run.
    r->Printf("   Map Width\t%.6lf\n", fabs(world.right - world.left));
    r->Printf("   Map Height\t%.6lf\n", fabs(world.top - world.bottom));
    r->AppendText("\n");
    CString name;
    GetCoordinateUnitName(&name, doc->GetCoordDisplayUnits());
    r->Printf("Coordinate Display Units\t%s\n", (const char*)name);
    GetDistanceUnitName(&name, doc->GetDistUnits());
    r->Printf("Distance Units\t%s\n", (const char*)name);
    GetAreaUnitName(&name, doc->GetAreaUnits());
    r->Printf("Area Units\t%s\n", (const char*)name);
    r->AppendText("\n\n");
    r->SetTextColor(REPORT_BLACK);

    r->AppendHeading(2, "Layer Information");
    r->AppendText("\n");
    // The totals are printed ahead of the layer sections, so they need a pass of their own over
    // the layers.
    int layers = 0, objects = 0;
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        layers++;
        objects += (int)layer->GetObjectList()->GetCount();
    }
    r->Printf("Number of layers\t%d\n", layers);
    r->Printf("Total number of objects\t%d\n\n", objects);
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
        WriteLayerSection(doc->m_layers.GetNextLayer(pos));
}
