// The Fill Spectrum dialog and the one-fill editor of the hatch dialogs.
#include "HatchFillEndsDlg.h"

#include "core/services/error.h"
#include "core/settings/AttribDocument.h"
#include "libs/RuZodOdi3/LineFillDlg.h"
#include "view/AttribSample.h"

// Lets the user edit the two end fills of a spectrum, each shown as a sample on its own button. A
// click opens the property sheet through EditFillInDoc, which changes the dialog's member
// directly, and the button is then redrawn from that member. The members therefore hold the edits
// even after a cancel, so a caller should take them over only on IDOK.
BEGIN_MESSAGE_MAP(CHatchFillEndsDlg, CDialog)
    ON_BN_CLICKED(IDC_SPECTRUM_MIN, OnMinimum)
    ON_BN_CLICKED(IDC_SPECTRUM_MAX, OnMaximum)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CHatchFillEndsDlg::CHatchFillEndsDlg(CWnd* parent)
    : CDialog(IDD_FILL_SPECTRUM, parent), m_minFill(), m_maxFill(), m_pFillTable(NULL), m_pLineTable(NULL)
{
    zvc::InitLineBundle(m_outline, 0, 5, 0);
}

BOOL CHatchFillEndsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Drawing the samples needs both tables, so the dialog closes as cancelled if the caller has
    // not set them.
    if (!m_pFillTable || !m_pLineTable) {
        REPORT_ERROR(-1);
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

void CHatchFillEndsDlg::OnMinimum()
{
    if (EditFillInDoc(this, &m_minFill))
        GetDlgItem(IDC_SPECTRUM_MIN)->Invalidate();
}

void CHatchFillEndsDlg::OnMaximum()
{
    if (EditFillInDoc(this, &m_maxFill))
        GetDlgItem(IDC_SPECTRUM_MAX)->Invalidate();
}

// For WM_DRAWITEM the first parameter is the control's ID; FALSE leaves other controls unhandled.
LRESULT CHatchFillEndsDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    if (id != IDC_SPECTRUM_MIN && id != IDC_SPECTRUM_MAX)
        return FALSE;
    DrawFillSample((DRAWITEMSTRUCT*)item, &m_outline, m_pLineTable, id == IDC_SPECTRUM_MIN ? &m_minFill : &m_maxFill,
                   m_pFillTable);
    return TRUE;
}

namespace {

// The property sheet keeps only a pointer to the page added, so the page is a member and lives as
// long as the sheet.
class CFillSheet : public CPropertySheet
{
public:
    CFillSheet(CWnd* parent, const FILLBUNDLE& fill) : CPropertySheet("Fill Properties", parent)
    {
        m_nIDHelp = zvc::IDD_FILL_PAGE;
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
        m_psh.dwFlags &= ~PSH_HASHELP;
        CAttribDocument& tables = GetCurrentAttribDocument();
        LINEBUNDLE outline;
        zvc::InitLineBundle(outline, 0, 0, 0);
        m_page.Setup(&tables.GetFillPatternTable(), fill, &tables.GetLineStyleTable(), outline);
        AddPage(&m_page);
    }
    zvc::CFillPropPage m_page;
};

} // namespace

BOOL EditFillInDoc(CWnd* parent, FILLBUNDLE* fill)
{
    CFillSheet sheet(parent, *fill);
    // An empty mask means that no attribute was edited, which counts as unchanged even after OK.
    if (sheet.DoModal() != IDOK || !sheet.m_page.m_mask)
        return FALSE;
    // Only the attributes named in the mask are copied; the others keep their values in the
    // caller's fill.
    zvc::ModifyFillBundle(*fill, sheet.m_page.m_mask, sheet.m_page.m_fill);
    return TRUE;
}
