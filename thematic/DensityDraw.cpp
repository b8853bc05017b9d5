// Dot density drawing: the dots of each area placed by the area's own random sequence, each dot
// kept inside the area; the ID labels over them; the legend's one line.
#include "DensityMap.h"
#include "ThemeDraw.h"
#include "ThemeDataAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/AreaContours.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/area.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "core/settings/labfmt.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "Legend.h"

namespace {

// An export that takes the map objects only.
BOOL ObjectsOnly(CGDC* dc)
{
    return dc->GetGDCType() == 5 && dc->GetOutputCaps(10014) != 0;
}

// The device pixels one area's dots have set on the screen: a dot on a pixel set before is the
// same colour on the same pixel, so it is not set again, and the many dots of a small area cost a
// call into the system per pixel instead of per dot. Other devices (printers, exports) get every
// dot as before.
class AreaPixels
{
public:
    AreaPixels(CGDC* dc, const RECT& box, bool pixelDots) : m_on(false)
    {
        if (!pixelDots || !ThemeDrawsPixelsOnly(dc))
            return;
        POINT c[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
        if (!dc->LogToDev(c, 4))
            return;
        m_left = std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x));
        m_top = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
        const int64_t width = (int64_t)std::max(std::max(c[0].x, c[1].x), std::max(c[2].x, c[3].x)) - m_left + 1;
        const int64_t height = (int64_t)std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y)) - m_top + 1;
        if (width * height > kMostPixels)
            return;
        m_width = (int)width;
        m_height = (int)height;
        s_bits.assign((size_t)(width * height), 0);
        m_on = true;
    }
    // FALSE when the dot's pixel was set before.
    bool IsNew(POINT device)
    {
        const int64_t x = (int64_t)device.x - m_left, y = (int64_t)device.y - m_top;
        if (!m_on || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return true;
        uint8_t& bit = s_bits[(size_t)(y * m_width + x)];
        const bool fresh = bit == 0;
        bit = 1;
        return fresh;
    }

private:
    static const int64_t kMostPixels = 1 << 16;
    static inline std::vector<uint8_t> s_bits;
    bool m_on;
    LONG m_left = 0, m_top = 0;
    int m_width = 0, m_height = 0;
};

// A single pixel at the page point in the colour; FALSE when the device cannot set one.
BOOL SetDotPixel(CGDC* dc, LONG x, LONG y, COLORREF color, AreaPixels& pixels)
{
    POINT p = {x, y};
    HDC hdc = dc->GetAssociatedDC();
    if (!hdc || !dc->LogToDev(&p, 1))
        return FALSE;
    return !pixels.IsNew(p) || ::SetPixel(hdc, p.x, p.y, color) != (COLORREF)-1;
}

// The extent of the area's vertices on the page, as its inside test takes them: a point beyond it
// lies outside the area. FALSE when a vertex is not a finite number.
struct PageExtent {
    double left, top, right, bottom;
    bool Holds(double l, double t, double r, double b) const
    {
        return l >= left && r <= right && t >= top && b <= bottom;
    }
};

bool GetPageExtent(const AreaPageOutline& outline, PageExtent* out)
{
    *out = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (UINT i = 0; i < outline.Count(); ++i) {
        const tagGPOINT& p = outline.Vertices()[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        *out = {std::min(out->left, p.x), std::min(out->top, p.y), std::max(out->right, p.x), std::max(out->bottom, p.y)};
    }
    return outline.Count() > 0;
}

// Half the page length of one device pixel across, at least one page unit.
int HalfPixel(CGDC* dc)
{
    POINT p[2] = {{0, 0}, {1, 0}};
    LONG half = dc->DevToLog(p, 2) ? (p[1].x - p[0].x) / 2 : 0;
    if (half < 0)
        half = -half;
    return half > 0 ? (int)half : 1;
}

} // namespace

BOOL DrawDensityDots(CGDC* dc, DL_Area* area, PlotLayer* layer, const ThematicBlock* block, int radius)
{
    const DensityBlock* b = GetDensityRecord(block);
    if (!b || !layer || ObjectsOnly(dc) || area->IsHidden())
        return TRUE;
    double v;
    if (!ThemeObjectValue(area, layer->m_pWorksheet, (int)layer->m_nPIDColumn, b->h.column, &v))
        return TRUE;
    const int n = DensityDotCount(v, b->dotValue, (b->h.flags & DENSF_ABSOLUTE) != 0);
    if (n == 0 || !area->m_pVertices || GetPolygonSignedArea(area->m_pVertices, (int)area->m_nVertices) == 0)
        return TRUE;
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
    CAttribDocument& tables = GetCurrentAttribDocument();
    z->SetLineBundle(b->line, tables.GetLineStyleTable());
    z->SetFillBundle(b->fill, tables.GetFillPatternTable());
    const RECT box = area->m_rect;
    const int64_t width = (int64_t)box.right - box.left, height = (int64_t)box.bottom - box.top;
    DensityRandom random(1);
    int r = radius > 0 ? radius : 0;
    // An area narrower or lower than a dot holds none: its tries would all fail.
    AreaPageOutline outline(area);
    PageExtent extent;
    const bool bounded = GetPageExtent(outline, &extent);
    if (bounded && r > 0 && (extent.right - extent.left < 2.0 * r || extent.bottom - extent.top < 2.0 * r))
        return TRUE;
    outline.IndexContours();
    AreaPixels pixels(dc, box, r == 0);
    int drawn = 0, failed = 0;
    // Past this many tries without a new dot the area is given up, so that a sliver that no dot
    // fits into ends the paint.
    while (drawn < n && failed < DENSITY_ATTEMPTS_PER_DOT) {
        const LONG x = (LONG)(box.left + random.Next() * width / 32767);
        const LONG y = (LONG)(box.top + random.Next() * height / 32767);
        // Only a dot within the extent is asked of the area's outline.
        BOOL inside = !bounded || extent.Holds((double)x - r, (double)y - r, (double)x + r, (double)y + r);
        if (inside && r > 0) {
            const tagGPOINT corners[4] = {{(double)x - r, (double)y - r}, {(double)x + r, (double)y - r},
                                          {(double)x + r, (double)y + r}, {(double)x - r, (double)y + r}};
            inside = outline.ContainsPoints(corners, 4, FALSE, NULL);
        } else if (inside) {
            const tagGPOINT at = {(double)x, (double)y};
            inside = outline.ContainsPoints(&at, 1, FALSE, NULL);
        }
        if (!inside) {
            ++failed;
            continue;
        }
        if (r == 0 && !SetDotPixel(dc, x, y, b->line.color, pixels))
            r = HalfPixel(dc);
        if (r > 0) {
            const tagGRECT dot = {(double)x - r, (double)y - r, (double)x + r, (double)y + r};
            dc->Ellipse(dot);
        }
        ++drawn;
        failed = 0;
    }
    return TRUE;
}

BOOL DrawDensityMap(CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly)
{
    DisplayList* list = layer->GetObjectList();
    ThematicBlock* copy = NULL;
    if (GetDensityRecord(layer->m_pThematic)) {
        try {
            copy = layer->m_pThematic->Duplicate();
        } catch (CMemoryException* e) {
            e->Delete();
        }
    }
    if (!copy)
        return DisplayList::DrawObjects(dc, list, rect, selectedOnly, FALSE);
    if (DisplayList::DrawObjects(dc, list, rect, selectedOnly, TRUE)) {
        int radius = CAppSettings::GetLogPerInch() * copy->Density()->dotRadius / 1000;
        if (radius < 0)
            radius = 0;
        // A step per object; the user's stop ends the paint.
        const CProgressScope progress("Drawing dots...");
        const int total = std::max(1, (int)list->GetCount());
        int done = 0;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (RectsOverlap(rect, &object->m_rect) && (!selectedOnly || object->IsSelected())) {
                if (object->IsArea())
                    DrawDensityDots(dc, static_cast<DL_Area*>(object), layer, copy, radius);
                else if (object->IsIDLabel())
                    object->Draw(dc);
            }
            if (!progress.Step(++done, total, std::max(1, total / 100)) || ThemeDrawingStopped(dc))
                break;
        }
    }
    delete copy;
    return TRUE;
}

BOOL GetDensityLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    const DensityBlock* b = layer ? GetDensityRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend)
        return FALSE;
    CString value;
    FormatLabelString(&value, &context->legend->m_labelFormat, &b->dotValue);
    const CString text = "Each Dot = " + value + " Units";
    DL_Text* label = AddLegendText(context->legend->GetContents(), context->sampleLeft, context->top, text, font, 0);
    if (!label)
        return FALSE;
    IncludeRect(context->extent, &label->m_rect);
    return TRUE;
}
