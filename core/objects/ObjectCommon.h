// What areas, curves, points and texts share: adding a new object to its list, the copied
// blocks and bundles of a clone, the object's transform in drawing and in changes, the theme
// symbol around it, the scaling of its line width and the Reshape menu item.
#pragma once
#include "DisplayObject.h"
#include "core/services/Memory.h"
#include <cstring>

// A MemAlloc copy of n items; NULL for NULL.
template <class T>
T* CopyItems(const T* items, UINT n)
{
    if (!items)
        return NULL;
    T* copy = (T*)MemAlloc(n * sizeof(T));
    memcpy(copy, items, n * sizeof(T));
    return copy;
}

// The first Recalc of a new object, before it is in a list: the record of its creation takes it
// away whole on undo, so its fields are not recorded one by one.
void RecalcNewObject(DisplayObject* object, BOOL extent);
// Adds a new object to the list and records its creation; invalidate repaints its rectangle.
void AddCreatedObject(DisplayList* list, DisplayObject* object, BOOL invalidate);
// A clone's bundles, taken from the source's document into the target list's (when it has one).
void RemapClonedBundles(const DisplayObject* source, DisplayList* target, LINEBUNDLE* line, FILLBUNDLE* fill,
                        FONTBUNDLE* font, SymbolSpec* symbol);
// Export contexts: the index and name of the object's layer when it is shown in the layer list.
void PassLayerMetadata(DisplayObject* object, CGDC* dc);
// Sets the object's transform on the context; TRUE when it was pushed and is to be popped.
BOOL PushObjectTransform(CGDC* dc, const DisplayObject* object);
// Turns the object by an angle (radians) about the pivot.
void RotateAbout(DisplayObject* object, const tagGPOINT* pivot, double angle);
// Transform of an object with vertices: bake maps them to the page and resets the transform.
void TransformVertices(DisplayObject* object, tagGPOINT** vertices, UINT n, const tagGMAT2* m, int mode,
                       BOOL bake, BOOL undo);
// The centre of map bounds as shown on the page.
void GetPageCentre(const tagGRECT* mapBounds, const tagGMAT2* transform, tagGPOINT* out);
// Grows the object's rectangle by its theme symbol when it lies in a layer.
void IncludeThemeSymbolExtent(DisplayObject* object);
// For DOA_SCALE_LINE_WIDTH the line width is scaled (to 0..500) and the object recomputed.
void ScaleObjectLineWidth(DisplayObject* object, LINEBUNDLE* line, int kind, const void* value);
BOOL IsCurrentLayerPrism();
// Reshape in the object's context menu, except in a prism map layer.
void AddReshapeMenuItem(CMenu* menu);
