// Moving display objects: scaling, rotating and fitting them to rectangles, their ID labels with them.
#include "DisplayObject.h"
#include "core/services/AppSettings.h"
#include "DrawableHost.h"
#include "IdLabel.h"
#include "core/services/Memory.h"
#include "ObjectHost.h"
#include "ObjectShell.h"
#include "ViewRequests.h"
#include "TEXTOBJ.h"
#include "area.h"
#include "curve.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

void Include(RECT* area, const RECT& r)
{
    if (area)
        IncludeRect(area, &r);
}

// The rectangle and transform of a legend, before its parts move.
void SaveLegendState(DisplayObject* legend)
{
    // Recorded before the parts move, because TakeFirstPartRect overwrites the rectangle
    // afterwards.
    GetDrawableHost().SaveObjectRect(legend);
    if (legend->m_pTransform)
        GetObjectHost().SaveHeapBlockCopy((void**)&legend->m_pTransform);
}

// The legend takes the rectangle of its first part.
void TakeFirstPartRect(DisplayObject* legend, DisplayList* parts)
{
    std::vector<DisplayObject*> objects;
    GetDrawableHost().GetObjects(parts, &objects);
    if (!objects.empty())
        legend->m_rect = objects.front()->m_rect;
}

std::vector<DisplayObject*> LegendParts(DisplayList* parts)
{
    std::vector<DisplayObject*> objects;
    if (parts)
        GetDrawableHost().GetObjects(parts, &objects);
    return objects;
}

BOOL IsUnprojectable(const tagGPOINT& p)
{
    return p.x == DBL_MAX || p.y == DBL_MAX;
}

} // namespace

BOOL DisplayObject::ScaleAbout(const double scale[2], const tagGPOINT* from, const tagGPOINT* to)
{
    if (scale[0] == 1.0 && scale[1] == 1.0)
        return TRUE;
    // The slot is saved before EnsureTransform can fill it, so the undo record holds the earlier
    // state.
    GetObjectHost().SaveHeapBlockCopy((void**)&m_pTransform);
    EnsureTransform();
    GMAT2 m;
    // Takes the point from onto the point to, scaling around it: with scale 2, from (10,10) and to
    // (0,0), the point (15,10) lands on (10,0).
    m.SetIdentity();
    m.Translate(-from->x, -from->y);
    m.Scale(scale[0], scale[1]);
    m.Translate(to->x, to->y);
    m_pTransform->PostMultiply(m);
    return TRUE;
}

BOOL DisplayObject::RebaseTransform(const tagGPOINT* anchor)
{
    // Keeps the scale and rotation but drops the old shift, so that the anchor becomes the fixed
    // point. A transform that only shifts, say by (30,0), becomes the identity and the result is
    // FALSE.
    if (!m_pTransform || m_pTransform->IsIdentity())
        return FALSE;
    GMAT2& t = *m_pTransform;
    const BOOL linear = t.m12 != 0 || t.m21 != 0 || t.m11 != 1 || t.m22 != 1;
    tagGPOINT scale = {1.0, 1.0};
    double angle = 0.0;
    // The parts have to be read out before SetIdentity wipes the same matrix.
    if (linear)
        t.Decompose(NULL, &scale, &angle, NULL);
    t.SetIdentity();
    if (linear) {
        t.Translate(-anchor->x, -anchor->y);
        t.Scale(scale.x, scale.y);
        t.Rotate(angle);
        t.Translate(anchor->x, anchor->y);
    }
    return linear;
}

BOOL DisplayObject::GetFarthestVertex(const tagGPOINT* from, tagGPOINT* out)
{
    tagGPOINT* vertices = NULL;
    const int n = GetVertices(&vertices);
    if (n <= 0 || !vertices)
        return FALSE;
    GMAT3 m;
    // With a transform of its own, the object's vertices are compared after the page transform and
    // that transform are applied; without one they are compared as stored. So from must be in the
    // matching coordinates.
    const BOOL mapped = m_pTransform != NULL;
    if (mapped) {
        if (!GetObjectHost().GetPageTransform(&m))
            m.SetIdentity();
        GMAT3 own;
        own.SetFromGMAT2(*m_pTransform);
        m.Concat(own);
    }
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        // A copy is mapped, so the object's own vertices stay unchanged.
        tagGPOINT p = vertices[i];
        if (mapped)
            m.Transform(&p, &p, 1);
        const double d = std::hypot(p.x - from->x, p.y - from->y);
        // The comparison is strict: of equally distant vertices the first wins, and if all of them
        // lie on from, out keeps the caller's value.
        if (d > best) {
            best = d;
            *out = p;
        }
    }
    return TRUE;
}

BOOL DisplayObject::DropUnprojectableVertices(tagGPOINT** vertices, int* count)
{
    // TRUE means that both the object and the caller's array now hold the cleaned vertices. FALSE
    // means there is nothing to go on with: the object was deleted, or it is an ID label, which is
    // laid out anew if it has an owner. The caller's array must be a MemAlloc block apart from the
    // object's own, because either may be freed here.
    DL_Area* area = m_type == DO_AREA ? dynamic_cast<DL_Area*>(this) : NULL;
    DL_Curve* curve = m_type == DO_CURVE ? dynamic_cast<DL_Curve*>(this) : NULL;
    if (area || curve) {
        const int n = *count;
        std::vector<UINT> parts;
        if (area && area->m_nContours > 1 && area->m_pContourSizes)
            parts.assign(area->m_pContourSizes, area->m_pContourSizes + area->m_nContours);
        else
            parts.push_back((UINT)n);
        size_t total = 0;
        for (UINT size : parts)
            total += size;
        // The loop below walks the array by the part sizes alone, so a sum that differs from the
        // count would read past the end or miss vertices.
        if (n < 0 || total != (size_t)n)
            THROW_ERROR(-1);

        std::vector<tagGPOINT> kept;
        std::vector<UINT> keptParts;
        const tagGPOINT* in = *vertices;
        for (UINT size : parts) {
            const size_t start = kept.size();
            for (UINT i = 0; i < size; ++i, ++in)
                if (!IsUnprojectable(*in))
                    kept.push_back(*in);
            size_t left = kept.size() - start;
            // A closed ring needs three corners and the repeated first one, a curve two points.
            // The count is taken before a ring is closed again, and a part that falls short is
            // dropped whole.
            if (left < (area ? 4u : 2u)) {
                kept.resize(start);
                continue;
            }
            // Losing the shared first and last vertex opens a ring: A B C D E A without A leaves B
            // C D E, and adding B again makes five.
            if (area && (kept[start].x != kept.back().x || kept[start].y != kept.back().y)) {
                tagGPOINT first = kept[start];
                kept.push_back(first);
                ++left;
            }
            keptParts.push_back((UINT)left);
        }

        if (!kept.empty()) {
            CObjectHost& host = GetObjectHost();
            const UINT nKept = (UINT)kept.size();
            tagGPOINT* copy = (tagGPOINT*)MemAlloc(nKept * sizeof(tagGPOINT));
            memcpy(copy, kept.data(), nKept * sizeof(tagGPOINT));
            tagGPOINT** slot = area ? &area->m_pVertices : &curve->m_pVertices;
            UINT* nSlot = area ? &area->m_nVertices : &curve->m_nVertices;
            // Pointer and count are both recorded before either changes, and the old block is
            // freed only after its copy was saved.
            if (*slot)
                host.SaveHeapBlockCopy((void**)slot);
            host.SaveBytes(nSlot, sizeof *nSlot);
            MemFree(*slot);
            *slot = copy;
            *nSlot = nKept;
            if (area) {
                host.SaveBytes(&area->m_nContours, sizeof area->m_nContours);
                if (area->m_pContourSizes)
                    host.SaveHeapBlockCopy((void**)&area->m_pContourSizes);
                area->m_nContours = (WORD)keptParts.size();
                if (keptParts.size() == 1) {
                    // A single contour is stored without a size table, as the vertex count already
                    // tells its length.
                    MemFree(area->m_pContourSizes);
                    area->m_pContourSizes = NULL;
                } else {
                    // More than one kept part means the table existed with at least as many
                    // entries, so the shorter list fits in the old block.
                    memcpy(area->m_pContourSizes, keptParts.data(), keptParts.size() * sizeof(UINT));
                }
            }
            // A ring that came unclosed comes back one vertex longer.
            if (nKept > (UINT)n) {
                tagGPOINT* larger = (tagGPOINT*)MemAlloc(nKept * sizeof(tagGPOINT));
                MemFree(*vertices);
                *vertices = larger;
            }
            memcpy(*vertices, kept.data(), nKept * sizeof(tagGPOINT));
            *count = (int)nKept;
            return TRUE;
        }
    }

    // Reached by objects other than areas and curves, and by those with no part left.
    if (!IsIDLabel()) {
        GetDrawableHost().DeleteWithUndo(this, NULL);
        GetObjectHost().MarkCurrentDocModified();
        return FALSE;
    }
    DL_Text* label = dynamic_cast<DL_Text*>(this);
    DisplayObject* owner = label ? label->m_pLabelOwner : NULL;
    if (!owner)
        return FALSE;
    // The label's position is derived from its owner, so the reset below is not recorded for undo.
    CObjectUndoSuspension suspended;
    if (m_pTransform)
        m_pTransform->SetIdentity();
    // The owner is recomputed first, because the label's anchor is then taken from its label
    // point; only after that is the text measured and the label laid out.
    owner->Recalc(FALSE, TRUE, TRUE, FALSE, FALSE);
    if (tagGPOINT* point = owner->GetLabelPoint())
        label->m_anchor = *point;
    label->MeasureText();
    label->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    RelayoutIDLabel(label);
    return FALSE;
}

void DisplayObject::ApplyMatrixRecursive(void* context, RECT* oldArea, RECT* newArea, int* count,
                                         const tagGMAT2* m, double scale, BOOL undo, BOOL withLabels)
{
    // A legend is not transformed itself. Its parts are, each adding to the count, and the legend
    // then takes the rectangle of the first.
    if (m_type == DO_LEGEND) {
        if (undo)
            SaveLegendState(this);
        DisplayList* parts = GetObjectHost().GetLegendParts(this);
        for (DisplayObject* part : LegendParts(parts))
            part->ApplyMatrixRecursive(context, oldArea, newArea, count, m, scale, undo, withLabels);
        if (parts)
            TakeFirstPartRect(this, parts);
        if (m_pOwner)
            GetObjectHost().MarkListStale(m_pOwner, IsSelected() ? 0x3 : 0x2);
        return;
    }
    // The rectangle is gathered before and after the transform, so that the caller can repaint
    // both the place left and the place reached.
    Include(oldArea, m_rect);
    Transform(m, DOT_AFTER, scale, FALSE, undo);
    Include(newArea, m_rect);
    ++*count;
    if (withLabels)
        TransformIDLabels(oldArea, newArea, m, scale, undo);
}

void DisplayObject::TransformIDLabels(RECT* oldArea, RECT* newArea, const tagGMAT2* m, double scale, BOOL undo)
{
    DisplayObject* labels[2] = {GetPIDLabel(), GetSIDLabel()};
    for (DisplayObject* label : labels) {
        // A selected label is left out, so that one moved as a selected object in its own right is
        // not moved twice.
        if (!label || label->IsSelected())
            continue;
        Include(oldArea, label->m_rect);
        label->Transform(m, DOT_AFTER, scale, FALSE, undo);
        Include(newArea, label->m_rect);
    }
}

void DisplayObject::RotateWithLabels(double angle, RECT* oldArea, RECT* newArea, int* count, const tagGMAT2* m,
                                     BOOL undo)
{
    // Bitmaps and metafiles are not rotated; they add nothing to the count or to the areas.
    if (m_type == DO_BITMAP || m_type == DO_METAFILE)
        return;
    if (m_type == DO_LEGEND) {
        if (undo)
            SaveLegendState(this);
        DisplayList* parts = GetObjectHost().GetLegendParts(this);
        for (DisplayObject* part : LegendParts(parts))
            part->RotateWithLabels(angle, oldArea, newArea, count, m, undo);
        if (parts)
            TakeFirstPartRect(this, parts);
        if (m_pOwner && IsSelected())
            GetObjectHost().MarkListStale(m_pOwner, 0x1);
        return;
    }
    Include(oldArea, m_rect);
    Transform(m, DOT_AFTER, 1.0, TRUE, undo);
    Include(newArea, m_rect);
    ++*count;
    TransformIDLabels(oldArea, newArea, m, 1.0, undo);
    // This has to follow TransformIDLabels, because it turns the labels about the centre of the
    // rectangles they have after the move.
    KeepIDLabelsUpright(angle, newArea, undo);
}

void DisplayObject::KeepIDLabelsUpright(double angle, RECT* newArea, BOOL undo)
{
    std::vector<DisplayObject*> labels;
    for (DisplayObject* label : {GetPIDLabel(), GetSIDLabel()})
        if (label && !label->IsSelected())
            labels.push_back(label);
    if (labels.empty())
        return;
    // Both labels turn about the centre of their joint rectangle, so they keep their arrangement
    // as one block.
    RECT all;
    ResetBoundsRect(&all);
    for (DisplayObject* label : labels)
        IncludeRect(&all, &label->m_rect);
    // Adding as doubles avoids integer overflow and keeps halves: 101 and 140 give 120.5.
    const double cx = ((double)all.left + all.right) / 2;
    const double cy = ((double)all.top + all.bottom) / 2;
    GMAT2 m;
    m.SetIdentity();
    m.Translate(-cx, -cy);
    // The angle comes in degrees, while the rotation is already contained in the matrix the labels
    // were moved with.
    m.Rotate(DegreesToRadians(angle));
    m.Translate(cx, cy);
    for (DisplayObject* label : labels) {
        label->Transform(&m, DOT_AFTER, 1.0, TRUE, undo);
        Include(newArea, label->m_rect);
    }
}

int DisplayObject::FitToRect(const RECT* from, const RECT* to, BOOL selectedOnly)
{
    const ViewRequests& requests = GetViewRequests();
    RECT source = *from;
    RECT target = *to;
    NormalizeBoundsRect(&source);
    NormalizeBoundsRect(&target);
    const LONG maxCoord = CAppSettings::GetMaxCoord();
    // A target without width is widened by one unit, so the scale does not become 0: 50 to 50
    // becomes 50 to 51. At the coordinate limit it grows to the left instead, to stay in range.
    // The height is treated alike.
    if (target.right == target.left) {
        if (target.left >= maxCoord)
            --target.left;
        else
            ++target.right;
    }
    if (target.bottom == target.top) {
        if (target.top >= maxCoord)
            --target.top;
        else
            ++target.bottom;
    }
    double sw = (double)source.right - source.left;
    double sh = (double)source.bottom - source.top;
    double tw = (double)target.right - target.left;
    double th = (double)target.bottom - target.top;
    // A source without width cannot be divided by, so the factor becomes 1 and the object is only
    // shifted in that direction.
    if (sw == 0)
        sw = tw = 1;
    if (sh == 0)
        sh = th = 1;
    GMAT2 m;
    // Source corner to origin, scale, then origin to target corner: from 0..100 to 50..250 the
    // factor is 2, and x = 25 goes to 100.
    m.SetIdentity();
    m.Translate(-source.left, -source.top);
    m.Scale(tw / sw, th / sh);
    m.Translate(target.left, target.top);

    int count = 0;
    // Starting from the source rectangle makes the repaint cover all of it, even where the object
    // was smaller.
    RECT oldArea = source;
    RECT newArea;
    ResetBoundsRect(&newArea);
    if (!selectedOnly || IsSelected()) {
        const ObjectShell& shell = GetObjectShell();
        PlotLayer* layer = shell.getCurrentLayer ? shell.getCurrentLayer() : NULL;
        // The vertical factor serves as the single scale value, no undo is asked for, and
        // unselected labels go along only when selectedOnly is set.
        ApplyMatrixRecursive(layer, &oldArea, &newArea, &count, &m, th / sh, FALSE, selectedOnly);
    }
    // With nothing moved, newArea is still the empty start value and no repaint is requested.
    if (count) {
        IncludeRect(&newArea, &oldArea);
        if (requests.invalidateDocRect)
            requests.invalidateDocRect(&newArea);
    }
    return count;
}
