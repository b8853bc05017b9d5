// The map view's Undo and Redo, named by the record they replay.
#include "PlotView.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/undo.h"

void CPlotView::OnEditUndo()
{
    CPlotDocPin pin(GetDocument());
    Undo();
}

void CPlotView::OnEditRedo()
{
    CPlotDocPin pin(GetDocument());
    Redo();
}

void CPlotView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CPlotDocPin pin(GetDocument());
    char text[UNDO_MENU_TEXT_SIZE];
    pCmdUI->Enable(GetUndoMenuText(text, pCmdUI->m_nID == ID_EDIT_REDO));
    pCmdUI->SetText(text);
}
