// What the display objects and the object operations need of the object lists, the undo engine and
// the map documents, which live in the document folder. The document library installs its host
// when it builds its first object list; until then every object is outside any list and nothing
// records.
#pragma once
#include <afx.h>
#include "core/geom/geometry.h"

class CPlotDoc;
class DisplayList;
class DisplayObject;
class PlotLayer;

class CObjectHost
{
public:
    virtual ~CObjectHost() = default;

    // Object lists. The object's destructor hands itself to its list, which moves its live
    // iteration positions off it, unlinks it and marks its extent stale.
    virtual void ReleaseObject(DisplayList* list, DisplayObject* object);
    virtual void MarkListStale(DisplayList* list, DWORD bits);
    virtual DWORD GetShowMask(const DisplayList* list);
    virtual WORD GetOwnerKind(const DisplayList* list);
    virtual void* GetListOwner(const DisplayList* list);
    virtual CPlotDoc* GetListDocument(const DisplayList* list);
    // The object before this one in its list; an object missing from its list is an internal error.
    virtual DisplayObject* GetPrevObject(const DisplayList* list, const DisplayObject* object);

    // The part list of a legend, else NULL.
    virtual DisplayList* GetLegendParts(DisplayObject* legend);

    // Nested; while suspended nothing records.
    virtual void SuspendUndo(BOOL suspend);

    // Undo recorders; FALSE when nothing was recorded.
    virtual BOOL SaveObjectFlags(DisplayObject* object);
    virtual BOOL SaveHeapBlockCopy(void** slot);
    virtual BOOL SaveBytes(void* address, UINT size);

    // The current map document.
    virtual void MarkCurrentDocModified();
    // Its page transform (map to page); FALSE when no document is current.
    virtual BOOL GetPageTransform(tagGMAT3* out);
    // Advances the objects-written counter of the stream's attribute-table context.
    virtual void CountObjectWritten(CArchive& ar);

    // The union of an object's thematic symbol and posted-data label extents on its layer;
    // FALSE when empty.
    virtual BOOL GetThemeSymbolExtent(DisplayObject* object, PlotLayer* layer, RECT* out);
};

CObjectHost& GetObjectHost();

// Nothing records undo while one stands, even when what it guards throws.
class CObjectUndoSuspension
{
public:
    CObjectUndoSuspension() { GetObjectHost().SuspendUndo(TRUE); }
    ~CObjectUndoSuspension() { GetObjectHost().SuspendUndo(FALSE); }
    CObjectUndoSuspension(const CObjectUndoSuspension&) = delete;
    CObjectUndoSuspension& operator=(const CObjectUndoSuspension&) = delete;
};
void SetObjectHost(CObjectHost* host);
