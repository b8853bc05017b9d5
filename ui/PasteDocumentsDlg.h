// The Paste Documents dialog: the other open map documents, merged into the current one as one
// undoable step.
#pragma once
#include <afxwin.h>
#include <afxctrl.h>

class CDocTemplate;
class CPlotDoc;

const UINT IDD_PASTE_DOCUMENTS = 572;
const UINT IDC_PASTE_DOCUMENTS_TEXT = 100;
const UINT IDC_PASTE_DOCUMENTS_LIST = 101;
const UINT IDC_PASTE_DOCUMENTS_APPEND = 102;

class CPasteDocumentsDlg : public CDialog
{
public:
    // The target is the current map document; the list holds the template's other documents.
    CPasteDocumentsDlg(CWnd* parent, CDocTemplate* mapTemplate);
    ~CPasteDocumentsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDblclkDocumentList();

    CPlotDoc* m_pTarget;
    BYTE m_bAppend;   // set by the caller, read back after the dialog

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Merges the selected documents in list order; TRUE when the target changed.
    BOOL MergeSelected(BOOL* done);

    CDocTemplate* m_pTemplate;
    CListBox m_list;
};
