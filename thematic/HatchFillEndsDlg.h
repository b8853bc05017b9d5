// The "Fill Spectrum" dialog (518): the fills at both ends of a hatch map's spectrum; and the fill
// editor the hatch dialogs open on one fill.
#pragma once
#include <afxwin.h>
#include "core/settings/Attrib.h"

const UINT IDD_FILL_SPECTRUM = 518;
const UINT IDC_SPECTRUM_MIN = 100;
const UINT IDC_SPECTRUM_MAX = 101;

class CHatchFillEndsDlg : public CDialog
{
public:
    explicit CHatchFillEndsDlg(CWnd* parent = NULL);

    FILLBUNDLE m_minFill;
    FILLBUNDLE m_maxFill;
    // Both must be set before the dialog runs.
    CFillPatternTable* m_pFillTable;
    CLineStyleTable* m_pLineTable;

    BOOL OnInitDialog() override;
    void OnMinimum();
    void OnMaximum();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    DECLARE_MESSAGE_MAP()

private:
    LINEBUNDLE m_outline;
};

// The component library's fill page on the fill, with the current document's tables; TRUE when
// the fill changed.
BOOL EditFillInDoc(CWnd* parent, FILLBUNDLE* fill);
