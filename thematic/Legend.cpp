// The legend builder: frame, title and subtitle laid out in the legend's own frame, the kind's
// entries below them, the result placed on the page and put into the layer's legend object.
#include "Legend.h"
#include "MapTypes.h"
#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/mapobj.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/utility.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "view/PastePlacement.h"
#include "view/PlotView.h"
#include "view/ZoomView.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Builds a themed layer's legend as a separate DL_Legend, picks its rectangle on the page, then
// either gives that object to the layer or moves its parts into the legend the layer already has.
// CreateOrUpdateLegend and RebuildLayerLegend both go through BuildLayerLegend, which runs
// LayOutLegend, PlaceLegend, RefillLegend or AddObject, and FitToRect in that order. Layout runs
// with undo suspended and before the layer is touched, so a failure there leaves the old legend as
// it was. The order of the parts is a rule: frame first, then title and subtitle when present,
// then the kind's entries, because header texts are found by position.
const UINT IDS_PLACE_LEGEND = 7421;

// Parts of a legend that is not yet in a document leave nothing for undo.
struct UndoPause {
    // Pairing the calls through a scope keeps them balanced when layout returns early or throws.
    UndoPause() { SuspendUndo(); }
    ~UndoPause() { ResumeUndo(); }
};

tagGRECT ToGRect(const RECT& r)
{
    return {(double)r.left, (double)r.top, (double)r.right, (double)r.bottom};
}

LONG Width(const RECT& r)
{
    return r.right - r.left;
}

LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Callers compare and subtract edges, which needs left <= right and top <= bottom. A mapping whose
// y axis points up gives the reverse: {0, 100, 50, 0} becomes {0, 0, 50, 100}.
RECT Normalized(RECT r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Title and subtitle alignment: the low 2 bits, 3 as centre.
UINT HeaderAlignment(const FONTBUNDLE& font)
{
    // AlignHeaders reads the result as 0 left, 2 right and otherwise centre, so an attrib of 7
    // gives 3 and then 1.
    const UINT align = font.attrib & 3;
    return align == 3 ? 1 : align;
}

void MoveText(DL_Text* text, double dx, double dy)
{
    text->m_anchor.x += dx;
    text->m_anchor.y += dy;
    // The bounds must follow the anchor at once: AddHeader reads m_rect right after the move for
    // the extent and the height.
    text->ComputeBounds();
}

// A title or subtitle at the left margin with its top at y; its height, or -1.
LONG AddHeader(DisplayList* parts, const CString& text, const FONTBUNDLE& font, LONG margin, LONG y, RECT* extent)
{
    DL_Text* header = AddLegendText(parts, margin, y, text, &font, HeaderAlignment(font));
    if (!header)
        return -1;
    // A header whose box starts left of the margin is pushed right by the overhang: margin 125 and
    // a left edge of 40 give dx 85. This only makes its full width count in the extent;
    // AlignHeaders sets the final x.
    const double dx = header->m_rect.left < margin ? margin - header->m_rect.left : 0;
    MoveText(header, dx, y - header->m_rect.top);
    IncludeRect(extent, &header->m_rect);
    return Height(header->m_rect);
}

// The header texts aligned on the legend's final width.
void AlignHeaders(DL_Legend* legend, const RECT& extent, LONG margin, UINT alignment)
{
    // Runs after the entries are laid out, because the centre and right positions depend on the
    // final width.
    for (int which = 0; which < 2; ++which) {
        DL_Text* header = GetLegendHeaderText(legend, which);
        const WORD flag = which == 0 ? LEGF_TITLE : LEGF_SUBTITLE;
        // The flag must be tested as well as the pointer. Without a title, asking for header 0
        // returns whatever text stands right after the frame, which may be the subtitle or an
        // entry.
        if (!(legend->m_wLegendFlags & flag) || !header)
            continue;
        header->m_anchor.x = alignment == 0 ? extent.left + margin
                             : alignment == 2 ? extent.right - margin
                                              : MidpointInt(extent.left, extent.right);
        header->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    }
}

// The parts of a new legend in its own frame; FALSE when one could not be made.
BOOL LayOutLegend(PlotLayer* layer, DL_Legend* legend, const CString& title, const CString& subtitle,
                  const LINEBUNDLE& line, const FILLBUNDLE& fill, const FONTBUNDLE& font)
{
    // An eighth of an inch in logical units; multiplying before dividing keeps the integer
    // precision.
    const LONG margin = CAppSettings::GetLogPerInch() * 125 / 1000;
    RECT extent = {0, 0, 10, 10};
    DisplayList* parts = legend->GetContents();
    const tagGRECT first = ToGRect(extent);
    // The frame is made first, with a provisional 10 by 10 rectangle, so that it takes the first
    // place in the list. Its real size is known only after the entries and is set at the end.
    DL_Solid* frame = CreateSolid(parts, (legend->m_wLegendFlags & LEGF_RECT_FRAME) ? DO_RECTANGLE : DO_ROUNDRECT, 0,
                                  0.0, &first, &line, &fill, 0.0, 0, 1);
    if (!frame)
        return FALSE;
    LONG y = margin, h = 0;
    const CString* headers[2] = {&title, &subtitle};
    const WORD flags[2] = {LEGF_TITLE, LEGF_SUBTITLE};
    for (int i = 0; i < 2; ++i) {
        // The flags are made to match the texts really present. A title flag left on for an empty
        // title would make GetLegendHeaderText look for the subtitle one place too far.
        if (headers[i]->IsEmpty()) {
            legend->m_wLegendFlags &= ~flags[i];
            continue;
        }
        h = AddHeader(parts, *headers[i], font, margin, y, &extent);
        if (h < 0)
            return FALSE;
        legend->m_wLegendFlags |= flags[i];
        // Each header is followed by a quarter of its height, and the last one by a second quarter
        // below the loop. With margin 125 and only a title 100 high, y goes to 250 and the entries
        // start at 275. Without headers h stays 0 and the entries start at the margin.
        y += h + h / 4;
    }
    y += h / 4;
    // The context points at extent, so whatever the entries add to it counts in the frame size
    // computed below.
    LegendBuildContext context = {legend, margin, y, margin, &extent};
    // The entries get a copy of the font, so changes they make to it cannot reach the header
    // alignment taken from font afterwards.
    FONTBUNDLE entryFont = font;
    if (!layer->m_dispatcher.GetThematicLegend(layer->m_wMapType, layer, &context, &entryFont))
        return FALSE;
    // Only the right and bottom need a margin added: the extent starts at 0, 0 and the contents
    // were placed from the margin on.
    extent.right += margin;
    extent.bottom += margin;
    AlignHeaders(legend, extent, margin, HeaderAlignment(font));
    frame->m_shape = ToGRect(extent);
    frame->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    // PlaceLegend measures the legend by this rectangle, so it is taken after the frame has been
    // recalculated.
    legend->m_rect = frame->m_rect;
    return TRUE;
}

// The new parts moved into the layer's existing legend, whose old parts go to undo.
void RefillLegend(PlotLayer* layer, DL_Legend* old, DL_Legend* fresh)
{
    RECT dirty;
    ResetBoundsRect(&dirty);
    DisplayList* oldParts = old->GetContents();
    // The old area is collected while the old parts are still in the list; once they are deleted
    // it could not be found. The test below skips the repaint when the list was empty.
    for (POSITION pos = oldParts->GetHeadPosition(); pos;)
        IncludeRect(&dirty, &oldParts->GetNextObject(pos)->m_rect);
    if (dirty.left <= dirty.right)
        InvalidateDocRect(NULL, &dirty);
    // All the saves come before the first change to the saved fields, otherwise undo would bring
    // back the new values.
    UndoSaveObjectRect(old);
    UndoSaveBytes(&old->m_wLegendFlags, sizeof old->m_wLegendFlags);
    UndoSaveBytes(&old->m_wMapType, sizeof old->m_wMapType);
    UndoSaveBytes(&old->m_nSamples, sizeof old->m_nSamples);
    UndoSaveBytes(&old->m_labelFormat, sizeof old->m_labelFormat);
    if (old->m_pTransform) {
        UndoTakeHeapBlock((void**)&old->m_pTransform);
        old->m_pTransform = NULL;
    }
    RECT deleted;
    ResetBoundsRect(&deleted);
    // The old parts must go before the fresh ones are moved in, since the call works on the whole
    // list and would take the new parts along.
    DeleteObjectsWithUndo(oldParts, layer, &deleted, FALSE, FALSE);
    oldParts->MoveObjectsFrom(fresh->GetContents(), NULL, NULL, FALSE);
    // The new parts were created while undo was suspended, so their creation is recorded here.
    for (POSITION pos = oldParts->GetHeadPosition(); pos;)
        UndoObjectCreated(oldParts->GetNextObject(pos));
    // This is still the rectangle of the legend's own frame, not its place on the page;
    // BuildLayerLegend uses it as the source for FitToRect.
    old->m_rect = fresh->m_rect;
    old->m_wLegendFlags = fresh->m_wLegendFlags;
    old->m_wMapType = fresh->m_wMapType;
    old->m_nSamples = fresh->m_nSamples;
    old->m_labelFormat = fresh->m_labelFormat;
}

// The view's visible page area, or an empty rectangle without a view.
RECT VisibleArea(HWND view)
{
    RECT visible = {0, 0, 0, 0};
    if (!view)
        return visible;
    GetClientRect(view, &visible);
    // The right and bottom of a client rectangle lie one pixel outside it, so a width of 800 gives
    // 799 as the last visible column.
    --visible.right;
    --visible.bottom;
    HDC dc = CZoomView::GetPreparedDC(view);
    // The RECT is converted as two points, top-left and bottom-right. The mapping can reverse
    // their order, hence the Normalized on return.
    DPtoLP(dc, (POINT*)&visible, 2);
    ReleaseDC(view, dc);
    return Normalized(visible);
}

// The rectangle moved the least that puts it inside the area (its top-left corner when larger).
void KeepInside(RECT* r, const RECT& area)
{
    // Right is handled before left, and bottom before top, so the top-left corner wins when the
    // rectangle is too large. With an area of 0 to 100 and r from 50 to 170, r moves to -20..100
    // and then to 0..120.
    if (r->right > area.right)
        OffsetRect(r, area.right - r->right, 0);
    if (r->left < area.left)
        OffsetRect(r, area.left - r->left, 0);
    if (r->bottom > area.bottom)
        OffsetRect(r, 0, area.bottom - r->bottom);
    if (r->top < area.top)
        OffsetRect(r, 0, area.top - r->top);
}

// Bottom-right of the visible area, half an inch inside the page's right and bottom edges,
// then kept inside the visible area.
RECT DefaultPlace(CPlotDoc* doc, HWND view, LONG w, LONG h)
{
    const RECT visible = VisibleArea(view);
    // Without a view the visible area is empty at 0, 0 and this starts out up and left of that
    // point; the page step at the end then brings it onto the page.
    RECT p = {visible.right - w, visible.bottom - h, visible.right, visible.bottom};
    if (doc) {
        const RECT page = Normalized(doc->m_rcPage);
        const LONG half = CAppSettings::GetLogPerInch() / 2;
        if (p.right > page.right - half)
            OffsetRect(&p, page.right - half - p.right, 0);
        if (p.bottom > page.bottom - half)
            OffsetRect(&p, 0, page.bottom - half - p.bottom);
    }
    // The order is the reverse of KeepInside: the right and bottom edges are corrected last, so
    // they win when the legend is larger than the visible area.
    if (p.left < visible.left)
        OffsetRect(&p, visible.left - p.left, 0);
    if (p.right > visible.right)
        OffsetRect(&p, visible.right - p.right, 0);
    if (p.top < visible.top)
        OffsetRect(&p, 0, visible.top - p.top);
    if (p.bottom > visible.bottom)
        OffsetRect(&p, 0, visible.bottom - p.bottom);
    // Where the visible area would leave it off the page, the page wins: it is what prints.
    if (doc)
        KeepInside(&p, Normalized(doc->m_rcPage));
    return p;
}

// The settings of an existing legend; FALSE when a promised header text is missing.
BOOL ReadLegendSettings(DL_Legend* legend, CPlotDoc* doc, LegendSettings* out)
{
    out->flags = legend->m_wLegendFlags;
    for (int which = 0; which < 2; ++which) {
        CString& text = which == 0 ? out->title : out->subtitle;
        text.Empty();
        if (!(legend->m_wLegendFlags & (which == 0 ? LEGF_TITLE : LEGF_SUBTITLE)))
            continue;
        // Failing here stops a rebuild before anything in the layer has changed.
        DL_Text* header = GetLegendHeaderText(legend, which);
        if (!header)
            return FALSE;
        text = header->m_text;
    }
    // The frame carries the legend's fill and line; the document defaults stand in when there is
    // no frame or it has no such attribute.
    DisplayObject* frame = legend->GetFrame();
    if (!frame || !frame->GetFillAttrib(&out->fill))
        out->fill = doc->m_defFill;
    if (!frame || !frame->GetLineAttrib(&out->line))
        out->line = doc->m_defLine;
    if (DL_Text* text = GetLegendFont(legend))
        out->font = text->m_font;
    else
        out->font = doc->m_defFont;
    // Resizing the legend scaled its texts' fonts with the frame: the settings hold the
    // unscaled height, which the kept scale enlarges again.
    if (const GMAT2* t = frame ? frame->GetTransform() : NULL) {
        // The length of the second matrix row is the vertical scale, also for a turned frame: m21
        // 1.2 and m22 1.6 give 2, so a height of 24 goes back to 12. A zero scale is skipped to
        // avoid dividing by it.
        const double scale = std::sqrt(t->m21 * t->m21 + t->m22 * t->m22);
        if (scale > 0)
            out->font.height /= scale;
    }
    out->format = legend->m_labelFormat;
    out->samples = legend->m_nSamples;
    return TRUE;
}

CPlotDoc* LayerDocument(PlotLayer* layer)
{
    CPlotDoc* doc = layer->GetDocument();
    return doc ? doc : GetCurrentPlotDoc();
}

} // namespace

DL_Text* AddLegendText(DisplayList* list, double x, double y, const char* text, const FONTBUNDLE* font, UINT alignment)
{
    FONTBUNDLE aligned = *font;
    // All four low bits are cleared but only two are filled: attrib 0x17 with alignment 2 becomes
    // 0x12.
    aligned.attrib = (uint16_t)((aligned.attrib & ~0xF) | (alignment & 3));
    const tagGPOINT anchor = {x, y};
    try {
        // Running out of memory is turned into NULL, which AddHeader reports as -1 and
        // LayOutLegend as FALSE.
        return CreateText(list, DO_TEXT, &anchor, 0.0, &aligned, text, 0, 1);
    } catch (CMemoryException* e) {
        e->Delete();
        return NULL;
    }
}

DL_Text* GetLegendHeaderText(DL_Legend* legend, int which)
{
    // Position 0 is the frame. The title is at 1, and the subtitle at 2 after a title or at 1
    // without one, so the title flag has to match the list.
    const int wanted = which == 0 || !(legend->m_wLegendFlags & LEGF_TITLE) ? 1 : 2;
    DisplayList* parts = legend->GetContents();
    POSITION pos = parts->GetHeadPosition();
    for (int i = 0; pos && i < wanted; ++i)
        parts->GetNextObject(pos);
    DisplayObject* object = pos ? parts->GetNextObject(pos) : NULL;
    return object && object->IsText() ? static_cast<DL_Text*>(object) : NULL;
}

DL_Text* GetLegendFont(DL_Legend* legend)
{
    DisplayList* parts = legend->GetContents();
    for (POSITION pos = parts->GetHeadPosition(); pos;) {
        DisplayObject* part = parts->GetNextObject(pos);
        if (part->IsText())
            return static_cast<DL_Text*>(part);
    }
    return NULL;
}

void PlaceLegend(PlotLayer* layer, DL_Legend* built, RECT* out, BOOL defaultSize)
{
    const LONG w = Width(built->m_rect), h = Height(built->m_rect);
    DL_Legend* old = static_cast<DL_Legend*>(layer->m_pLegend);
    // There is no fallback to the current document here: a layer without a document has no page to
    // be kept on.
    CPlotDoc* doc = layer->GetDocument();
    if (!old) {
        CView* view = GetCurrentPlotView(TRUE);
        HWND window = view ? view->m_hWnd : NULL;
        if (!window || !TrackPastePlacement(window, w, h, out, IDS_PLACE_LEGEND))
            *out = DefaultPlace(doc, window, w, h);
        else if (doc)
            KeepInside(out, Normalized(doc->m_rcPage));
        return;
    }
    LONG pw = w, ph = h;
    DisplayObject* frame = old->GetFrame();
    // The old scale is carried over only within the same kind of map and only if the frame has a
    // transform. Only the size of the mapped rectangle is used; its position is dropped.
    if (!defaultSize && old->m_wMapType == built->m_wMapType && frame && frame->m_pTransform) {
        RECT mapped;
        const tagGRECT natural = ToGRect(built->m_rect);
        MapRectToPage(&mapped, &natural, frame->m_pTransform);
        pw = Width(Normalized(mapped));
        ph = Height(Normalized(mapped));
    }
    // The far edges are computed as near edge plus size, so odd sizes survive the halving: cx 500
    // and pw 301 give 350 to 651.
    const LONG cx = MidpointInt(old->m_rect.left, old->m_rect.right);
    const LONG cy = MidpointInt(old->m_rect.top, old->m_rect.bottom);
    *out = {cx - pw / 2, cy - ph / 2, cx - pw / 2 + pw, cy - ph / 2 + ph};
    // A legend on the page that grew with its entries stays on it; one the user put beyond it
    // stays where it was put.
    if (doc) {
        const RECT page = Normalized(doc->m_rcPage);
        RECT within;
        // The intersection equals the old rectangle only if the old legend lay wholly on the page,
        // so one that hung over an edge is not pulled in.
        if (IntersectRect(&within, &old->m_rect, &page) && EqualRect(&within, &old->m_rect))
            KeepInside(out, page);
    }
}

DL_Legend* BuildLayerLegend(PlotLayer* layer, WORD flags, const CString& title, const CString& subtitle,
                            const LINEBUNDLE& line, const FILLBUNDLE& fill, const FONTBUNDLE& font,
                            const LabelFormat& format, DWORD samples, BOOL defaultSize)
{
    std::unique_ptr<DL_Legend> fresh(new DL_Legend);
    // The fields are set before the layout, which reads the frame flag from the legend and passes
    // the legend on to the kind's entries.
    fresh->m_wLegendFlags = flags;
    fresh->m_labelFormat = format;
    fresh->m_wMapType = layer->m_wMapType;
    fresh->m_nSamples = samples;
    {
        // The pause ends with this block, so the changes made to the layer below are recorded for
        // undo.
        UndoPause pause;
        try {
            if (!LayOutLegend(layer, fresh.get(), title, subtitle, line, fill, font))
                return NULL;
        } catch (CMemoryException* e) {
            e->Delete();
            return NULL;
        }
    }
    RECT target;
    // Placement has to come before RefillLegend, because it reads the old legend's rectangle, kind
    // and frame transform, which refilling replaces.
    PlaceLegend(layer, fresh.get(), &target, defaultSize);
    DL_Legend* legend = static_cast<DL_Legend*>(layer->m_pLegend);
    if (legend) {
        RefillLegend(layer, legend, fresh.get());
    } else {
        // The layer's list takes the object over, so the smart pointer must let go of it; in the
        // refill case it deletes the emptied legend instead.
        legend = fresh.release();
        layer->GetObjectList()->AddObject(legend);
        UndoObjectCreated(legend);
    }
    // In both cases the rectangle is still the laid-out one, and fitting it to target moves and
    // scales the parts into place.
    const RECT from = legend->m_rect;
    legend->FitToRect(&from, &target, FALSE);
    if (legend->IsSelected())
        legend->m_pOwner->MarkStale(DLS_SELECTION_STALE);
    UndoSaveBytes(&layer->m_pLegend, sizeof layer->m_pLegend);
    layer->m_pLegend = legend;
    return legend;
}

BOOL RebuildLayerLegend(PlotLayer* layer)
{
    DL_Legend* legend = static_cast<DL_Legend*>(layer->m_pLegend);
    if (!legend)
        return TRUE;
    LegendSettings s;
    if (!ReadLegendSettings(legend, LayerDocument(layer), &s))
        return FALSE;
    CSelectionHandlesGuard handles(TRUE);
    // With defaultSize FALSE the old scale is kept. The font height read above is already
    // unscaled, so the scale is not applied twice.
    return BuildLayerLegend(layer, s.flags, s.title, s.subtitle, s.line, s.fill, s.font, s.format, s.samples,
                            FALSE) != NULL;
}

BOOL LoadLegendSettings(PlotLayer* layer, LegendSettings* out)
{
    CPlotDoc* doc = LayerDocument(layer);
    if (DL_Legend* legend = static_cast<DL_Legend*>(layer->m_pLegend)) {
        if (!ReadLegendSettings(legend, doc, out))
            return FALSE;
        // A legend without any text got the document's default font above, so the headers are set
        // to centred.
        if (!GetLegendFont(legend))
            out->font.attrib = 1;
        // Without headers the first text is an entry, whose alignment says nothing about headers.
        // The attributes are taken from the stored font setting instead.
        if (!(out->flags & (LEGF_TITLE | LEGF_SUBTITLE))) {
            FONTBUNDLE stored;
            GetFontSetting(DS_legFont, &out->font, &stored);
            out->font.attrib = stored.attrib;
        }
        return TRUE;
    }
    int flags;
    GetIntSetting(DS_legFlags, LEGF_ASCENDING, &flags, RANGE_GE_LE, 0, 254);
    out->flags = (WORD)flags;
    GetCStringSetting(DS_legTit, "", &out->title);
    GetCStringSetting(DS_legSubTit, "", &out->subtitle);
    GetFillSetting(DS_legFill, &doc->m_defFill, &out->fill);
    GetLineSetting(DS_legLine, &doc->m_defLine, &out->line);
    FONTBUNDLE font = doc->m_defFont;
    font.attrib = 1;
    GetFontSetting(DS_legFont, &font, &out->font);
    const LabelFormat format;
    GetLabelFormatSetting(DS_legFormat, &format, &out->format);
    int samples;
    GetIntSetting(DS_legNSamples, 3, &samples, RANGE_GE_LE, 2, 100);
    out->samples = (DWORD)samples;
    return TRUE;
}

void UnlinkLegendContents(DisplayList* layerList, DisplayList* legendParts)
{
    // The order is saved before the move, while the legend still holds its parts.
    UndoSaveListOrder(legendParts, FALSE);
    layerList->MoveObjectsFrom(legendParts, NULL, layerList->GetTailPosition(), FALSE);
}

BOOL CreateOrUpdateLegend(PlotLayer* layer, const LegendSettings& s, BOOL defaultSize)
{
    CSelectionHandlesGuard handles(TRUE);
    DL_Legend* legend =
        BuildLayerLegend(layer, s.flags, s.title, s.subtitle, s.line, s.fill, s.font, s.format, s.samples, defaultSize);
    if (legend && (s.flags & LEGF_UNLINK)) {
        // The parts leave the legend before it is deleted, so they stay in the layer as plain
        // objects. After that the pointer is only compared with NULL.
        UnlinkLegendContents(layer->GetObjectList(), legend->GetContents());
        DeleteLayerLegend(layer);
    }
    return legend != NULL;
}

LabelFormat FormatTellingApart(const LabelFormat& format, std::vector<double> values)
{
    const int kMostDecimals = 15;
    if (format.type != LABEL_FIXED && format.type != LABEL_EXPONENTIAL)
        return format;
    // Sorting a private copy puts values with equal texts side by side, so comparing each text
    // with the one before is enough. Duplicates are removed because no number of decimals could
    // separate them.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    LabelFormat wider = format;
    // With one decimal in fixed format 1.21 and 1.24 both print as 1.2, so the loop goes on to
    // two. An empty list or a single value passes at once with the format's own decimals.
    for (int decimals = format.decimals; decimals <= kMostDecimals; ++decimals) {
        wider.decimals = (BYTE)decimals;
        BOOL apart = TRUE;
        char last[512] = "", text[512];
        for (size_t i = 0; i < values.size() && apart; ++i) {
            FormatLabelValue(&wider, &values[i], text, sizeof text);
            apart = i == 0 || strcmp(text, last) != 0;
            strcpy(last, text);
        }
        if (apart)
            return wider;
    }
    return format;
}

BOOL AddGraduatedSamples(DL_Legend* legend, int smallest, int largest, double dataMin, double dataMax,
                         const std::function<BOOL(double t, const char* text)>& add)
{
    // A stored count below 2 would leave no step between the samples.
    const int n = (int)std::max<DWORD>(legend->m_nSamples, 2);
    const int span = largest - smallest;
    // Sizes advance in whole units: 10 to 100 with 4 samples gives a span of 90, a step of 30, and
    // t at 0, 1/3, 2/3 and 1.
    const int sizeStep = span / (n - 1);
    const double valueStep = (dataMax - dataMin) / (n - 1);
    const BOOL ascending = (legend->m_wLegendFlags & LEGF_ASCENDING) != 0;
    for (int i = 0; i < n; ++i) {
        // Size and value are both derived from k, so descending order turns the sequence round
        // without parting a sample from its text.
        const int k = ascending ? i : n - 1 - i;
        const double value = dataMin + k * valueStep;
        char text[80];
        FormatLabelValue(&legend->m_labelFormat, &value, text, sizeof text);
        // Equal sizes would divide by zero; every sample then gets t 0 while its value still
        // advances.
        if (!add(span == 0 ? 0.0 : (double)(k * sizeStep) / span, text))
            return FALSE;
    }
    return TRUE;
}
