/*
 * Gives display objects access to the lists, documents, legends, themes and undo they belong to,
 * through one host object, so that the objects depend on an interface and not on these classes.
 * Most calls pass straight on to the list or to the undo functions. Those that need the current
 * document or a theme function cope with its absence by doing nothing or returning FALSE. The host
 * must be installed before an object asks for it, which the list constructors see to.
 */
#include "ObjectListHost.h"
#include "DrawableDocHost.h"
#include "AttribTables.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Legend.h"
#include "core/objects/ObjectHost.h"
#include "PlotDoc.h"
#include "ThemeTable.h"
#include "UndoEntries.h"
#include "core/services/error.h"

namespace {

class CObjectListHost : public CObjectHost
{
public:
    void ReleaseObject(DisplayList* list, DisplayObject* object) override
    {
        POSITION pos = list->Find(object);
        if (!pos) {
            // Called from a destructor: reported, not thrown.
            REPORT_ERROR(-1);
            return;
        }
        // Iterations standing on this object are moved on first; after the removal their position
        // would belong to a node that is gone.
        list->AdvanceIterators(pos);
        list->RemoveAt(pos, object);
        // The removed object may have defined an edge of the list's extent, so the extent has to
        // be measured again.
        list->MarkStale(DLS_EXTENT_STALE);
    }
    void MarkListStale(DisplayList* list, DWORD bits) override { list->MarkStale(bits); }
    DWORD GetShowMask(const DisplayList* list) override { return list->m_dwShowMask; }
    WORD GetOwnerKind(const DisplayList* list) override { return list->GetOwnerKind(); }
    void* GetListOwner(const DisplayList* list) override { return list->GetOwner(); }
    CPlotDoc* GetListDocument(const DisplayList* list) override { return list->GetDocument(); }
    DisplayObject* GetPrevObject(const DisplayList* list, const DisplayObject* object) override
    {
        POSITION pos = list->Find((CObject*)object);
        // Unlike ReleaseObject this throws, since an object asking for its neighbour is expected
        // to be in the list.
        if (!pos)
            THROW_ERROR(-1);
        // Called for its effect on pos, which it moves one back; the object it returns is the one
        // passed in. For the first object pos becomes NULL, and so does the result.
        list->GetPrevObject(pos);
        return pos ? list->GetAt(pos) : NULL;
    }

    DisplayList* GetLegendParts(DisplayObject* legend) override
    {
        // NULL for an object that is not a legend, and for a NULL object as well.
        DL_Legend* l = dynamic_cast<DL_Legend*>(legend);
        return l ? l->GetContents() : NULL;
    }
    void SuspendUndo(BOOL suspend) override
    {
        // The leading colons reach the global functions; without them the name would find this
        // member. A suspending call needs a matching resuming one.
        if (suspend)
            ::SuspendUndo();
        else
            ::ResumeUndo();
    }

    BOOL SaveObjectFlags(DisplayObject* object) override { return UndoSaveObjectFlags(object); }
    BOOL SaveHeapBlockCopy(void** slot) override { return UndoTakeHeapBlockIfOpen(slot); }
    BOOL SaveBytes(void* address, UINT size) override { return UndoSaveBytes(address, size); }

    void MarkCurrentDocModified() override
    {
        if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
            doc->SetModifiedFlag(TRUE);
    }
    BOOL GetPageTransform(tagGMAT3* out) override
    {
        // TRUE lets the lookup come back empty, which is answered with FALSE and leaves *out
        // unchanged.
        CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
        if (!doc)
            return FALSE;
        *out = doc->m_objectTransform;
        return TRUE;
    }
    void CountObjectWritten(CArchive& ar) override
    {
        // An archive without an attached context is written without counting.
        if (CAttribTables* context = GetStreamContext(ar))
            ++context->m_nObjectsWritten;
    }
    BOOL GetThemeSymbolExtent(DisplayObject* object, PlotLayer* layer, RECT* out) override
    {
        const ThemeTable& themes = GetThemeTable();
        // Without an installed theme function the answer is FALSE and the rectangle is not filled.
        return themes.getThemeSymbolExtent && themes.getThemeSymbolExtent(object, layer, out);
    }
};

} // namespace

void InstallObjectListHost()
{
    // Static, so the pointer handed to SetObjectHost stays valid after the return. Repeated calls
    // find installed set and do nothing.
    static CObjectListHost host;
    static bool installed = false;
    if (!installed) {
        SetObjectHost(&host);
        InstallDrawableHost();
        installed = true;
    }
}
