// The map view's Cut, Copy, Copy All Layers, Paste and Paste Special, and the clipboard's
// render requests to the view that owns it.
#include "PlotView.h"
#include "Clipboard.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include <afxwait.h>

namespace {

// The append flag of command 1022, kept until exit.
BYTE s_pasteDocumentsAppend = 1;

// The view's edit commands and clipboard messages are handed to the map clipboard's functions,
// mostly with the view's document pinned, because those functions work on the current document.
// Cut is a copy followed by a deletion. Paste and Cut open their own undo scope here, while Paste
// Special leaves that to RunPasteSpecial. The update handlers enable a command by testing what it
// would need.
int SelectedOnCurrentLayer(CPlotDoc* doc)
{
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer ? layer->GetObjectList()->GetSelectedCount() : 0;
}

} // namespace

void CPlotView::OnEditCut()
{
    CPlotDocPin pin(GetDocument());
    CWaitCursor wait;
    // Copying comes first, so a failed copy deletes nothing.
    if (!CopySelection(m_hWnd))
        return;
    CUndoScope scope(IDS_UNDO_DELETION);
    const int n = DeleteSelectedObjects(GetDocument()->m_layers.m_pCurrent);
    // The scope is told whether any object was really deleted.
    scope.End(n > 0);
}

void CPlotView::OnEditCopy()
{
    CPlotDocPin pin(GetDocument());
    CopySelection(m_hWnd);
}

void CPlotView::OnUpdateEditCopyCut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SelectedOnCurrentLayer(GetDocument()) >= 1);
}

void CPlotView::OnCopyEntireMap()
{
    CPlotDocPin pin(GetDocument());
    CopyEntireMap(m_hWnd);
}

void CPlotView::OnUpdateCopyEntireMap(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument() && GetDocument()->HasObjects(TRUE));
}

void CPlotView::OnEditPaste()
{
    CPlotDocPin pin(GetDocument());
    CUndoScope scope(IDS_UNDO_PASTE);
    scope.End(PasteFromClipboard(m_hWnd, PASTE_FIRST_SUITABLE));
}

void CPlotView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    // The pin matters even for this test, since FindPasteFormat looks at the current document's
    // layer for the prism rule.
    CPlotDocPin pin(GetDocument());
    pCmdUI->Enable(FindPasteFormat() >= 0);
}

void CPlotView::OnEditPasteSpecial()
{
    CPlotDocPin pin(GetDocument());
    RunPasteSpecial(m_hWnd);
}

void CPlotView::OnUpdateEditPasteSpecial(CCmdUI* pCmdUI)
{
    CPlotDocPin pin(GetDocument());
    // This is the same condition under which RunPasteSpecial shows its dialog.
    pCmdUI->Enable(FindPasteFormat() >= 0 || CountMapDocuments() >= 2);
}

void CPlotView::OnPasteDocuments()
{
    CPlotDocPin pin(GetDocument());
    RunPasteDocuments(&s_pasteDocumentsAppend);
}

LRESULT CPlotView::OnRenderFormat(WPARAM wParam, LPARAM)
{
    CPlotDocPin pin(GetDocument());
    // The kept copy is tested first because RenderClipboardFormat throws without one.
    if (!HasClipboardMetafile() || !RenderClipboardFormat(m_hWnd, (UINT)wParam))
        return Default();
    return 0;
}

LRESULT CPlotView::OnRenderAllFormats(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    CPlotDocPin pin(GetDocument());
    RenderAllClipboardFormats(m_hWnd);
    return result;
}

LRESULT CPlotView::OnDestroyClipboard(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // Emptying the clipboard sends this message to its owner, so during a new Copy it runs before
    // the new picture is recorded and frees only the earlier one.
    FreeClipboardMetafile();
    return result;
}
