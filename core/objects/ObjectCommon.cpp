/*
 * Carries out steps that several object classes share, from entering a new object in its list to
 * changing its geometry or line width. Lists, documents, layers and undo are reached through the
 * object host, the drawable host, the shell and the view requests, and an optional call is tested
 * before use. TransformVertices and ScaleObjectLineWidth finish with a Recalc, while RotateAbout
 * changes only the transform.
 */
#include "ObjectCommon.h"
#include "DrawableHost.h"
#include "libs/dozizur2/GDC.h"
#include "ObjectHost.h"
#include "ObjectShell.h"
#include "ViewRequests.h"
#include "afxmenu.h"
#include "mapobj.h"
#include <cmath>

namespace {

const WORD MAP_TYPE_PRISM = 1086;
const UINT ID_RESHAPE = 1114;
const UINT ID_MENU_ANCHOR = 1060;

} // namespace

void RecalcNewObject(DisplayObject* object, BOOL extent)
{
    CObjectUndoSuspension suspended;
    object->Recalc(FALSE, TRUE, extent, TRUE, TRUE);
}

void AddCreatedObject(DisplayList* list, DisplayObject* object, BOOL invalidate)
{
    const ViewRequests& requests = GetViewRequests();
    CDrawableHost& host = GetDrawableHost();
    host.AddObject(list, object);
    if (invalidate && requests.invalidateDocRect)
        requests.invalidateDocRect(&object->m_rect);
    GetObjectHost().MarkCurrentDocModified();
    host.RecordCreated(object);
}

void RemapClonedBundles(const DisplayObject* source, DisplayList* target, LINEBUNDLE* line, FILLBUNDLE* fill,
                        FONTBUNDLE* font, SymbolSpec* symbol)
{
    // A target list without a document leaves the bundles as they were copied.
    if (CPlotDoc* targetDoc = GetObjectHost().GetListDocument(target))
        GetDrawableHost().RemapBundles(targetDoc, source->GetDocument(), line, fill, font, symbol);
}

void PassLayerMetadata(DisplayObject* object, CGDC* dc)
{
    if (dc->GetGDCType() != IMA_GDC_EXPORT)
        return;
    CDrawableHost& host = GetDrawableHost();
    PlotLayer* layer = host.GetListLayer(object->GetOwnerList());
    if (!layer)
        return;
    const int index = host.GetLayerDisplayIndex(layer);
    if (index < 0)
        return;
    const ObjectShell& shell = GetObjectShell();
    IMAMETAREC record = {index, shell.getLayerName ? shell.getLayerName(layer) : ""};
    dc->Metadata(IMA_META_LAYER, &record);
}

BOOL PushObjectTransform(CGDC* dc, const DisplayObject* object)
{
    if (!object->m_pTransform)
        return FALSE;
    dc->PushCTM();
    dc->SetCTM(*object->m_pTransform, 1);
    return TRUE;
}

void RotateAbout(DisplayObject* object, const tagGPOINT* pivot, double angle)
{
    // The transform can be NULL until this call. The steps after it move the pivot to the origin,
    // turn there and move back, so the pivot itself stays in place.
    object->EnsureTransform();
    object->m_pTransform->Translate(-pivot->x, -pivot->y);
    object->m_pTransform->Rotate(-angle);
    object->m_pTransform->Translate(pivot->x, pivot->y);
}

void TransformVertices(DisplayObject* object, tagGPOINT** vertices, UINT n, const tagGMAT2* m, int mode,
                       BOOL bake, BOOL undo)
{
    object->ApplyTransformMatrix(m, mode, undo);
    if (bake && *vertices) {
        // The points are overwritten in place below, so the undo copy has to be taken first.
        GetObjectHost().SaveHeapBlockCopy((void**)vertices);
        MapPointsToPage(*vertices, *vertices, object->m_pTransform, n);
        // The vertices now contain the transform; leaving it set would apply it a second time.
        object->m_pTransform->SetIdentity();
    }
    GetObjectHost().MarkCurrentDocModified();
    object->Recalc(TRUE, TRUE, TRUE, TRUE, TRUE);
}

void GetPageCentre(const tagGRECT* mapBounds, const tagGMAT2* transform, tagGPOINT* out)
{
    tagGRECT r;
    MapGRectToPage(&r, mapBounds, transform);
    out->x = (r.left + r.right) / 2;
    out->y = (r.top + r.bottom) / 2;
}

void IncludeThemeSymbolExtent(DisplayObject* object)
{
    DisplayList* owner = object->m_pOwner;
    // Only an owner of kind 1 is treated as a PlotLayer, which the cast below relies on.
    if (owner && GetObjectHost().GetOwnerKind(owner) == 1) {
        RECT symbol;
        if (GetObjectHost().GetThemeSymbolExtent(object, (PlotLayer*)GetObjectHost().GetListOwner(owner), &symbol))
            IncludeRect(&object->m_rect, &symbol);
    }
}

void ScaleObjectLineWidth(DisplayObject* object, LINEBUNDLE* line, int kind, const void* value)
{
    if (kind != DOA_SCALE_LINE_WIDTH || !value)
        return;
    // The limits are applied before the narrowing cast, which could not hold every product: width
    // 2 with value 0.125 gives 250, while width 8 gives 1000 and is stored as 500.
    double w = std::trunc(line->width * *(const double*)value * 1000);
    line->width = (uint16_t)(w < 0 ? 0 : w > 500 ? 500 : w);
    object->Recalc(FALSE, FALSE, FALSE, FALSE, FALSE);
}

BOOL IsCurrentLayerPrism()
{
    const ObjectShell& shell = GetObjectShell();
    PlotLayer* layer = shell.getCurrentLayer ? shell.getCurrentLayer() : NULL;
    // With no current layer, or no call to ask for one, the answer is FALSE and the Reshape item
    // is added.
    return layer && GetDrawableHost().GetLayerMapType(layer) == MAP_TYPE_PRISM;
}

void AddReshapeMenuItem(CMenu* menu)
{
    if (!IsCurrentLayerPrism())
        menu->InsertMenu(ID_MENU_ANCHOR, MF_BYCOMMAND | MF_STRING, ID_RESHAPE, "Res&hape");
}
