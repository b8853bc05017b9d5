// The PID edit box and the records-in-region dialog.
#include "MainFrameHelpers.h"
#include "MainFrm.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

namespace {

// Not owned: whoever opens the dialog registers it, and CloseRecordsInRegionDlg clears it before
// destroying that window.
CWnd* g_pRecordsInRegionDlg = NULL;

DocumentListener MakePidEditListener()
{
    // The empty braces null every other callback, so the selection update is the one event
    // handled.
    DocumentListener listener = {};
    listener.updatePidEdit = UpdatePidEdit;
    return listener;
}

// Adding and removing pass this object's address, so it must be one lasting object rather than a
// temporary.
const DocumentListener g_pidEditListener = MakePidEditListener();

} // namespace

void UpdatePidEdit(PlotLayer* layer)
{
    CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame == NULL)
        return;
    CEdit& box = frame->GetPidToolBar().m_editBox;
    // Kept up while hidden too: the box comes back with the next map's text, not the last one's.
    if (box.m_hWnd == NULL)
        return;
    CString shown;
    DisplayList* list = layer != NULL ? layer->GetObjectList() : NULL;
    // With zero or several selected objects the text stays empty, which clears the box below.
    if (list != NULL && list->GetSelectedCount() == 1) {
        DisplayObject* object = list->GetFirstSelected();
        if (object != NULL && object->IsBoundaryObject())
            GetIDColumnText(object, 1, shown);
    }
    box.SetWindowText(shown);
}

void InstallPidEditListener()
{
    AddDocumentListener(&g_pidEditListener);
}

void RemovePidEditListener()
{
    RemoveDocumentListener(&g_pidEditListener);
}

void SetRecordsInRegionDlg(CWnd* dialog)
{
    g_pRecordsInRegionDlg = dialog;
}

CWnd* GetRecordsInRegionDlg()
{
    return g_pRecordsInRegionDlg;
}

void CloseRecordsInRegionDlg(CWnd* dialog)
{
    if (dialog == NULL)
        return;
    // Forgotten before DestroyWindow, so code that runs during destruction already finds no
    // records dialog.
    if (dialog == g_pRecordsInRegionDlg)
        g_pRecordsInRegionDlg = NULL;
    dialog->DestroyWindow();
}

void RefreshRecordsInRegionDlg()
{
    // SendMessage returns after the dialog has handled the command, so callers continue with it
    // done.
    if (g_pRecordsInRegionDlg != NULL && g_pRecordsInRegionDlg->m_hWnd != NULL)
        g_pRecordsInRegionDlg->SendMessage(WM_COMMAND, ID_RECORDS_REFRESH);
}
