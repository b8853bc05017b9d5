// The Scale Selected Objects dialog: a factor of 10 to 200 percent, remembered as a setting.
#include "ScaleSelectedDlg.h"
#include "dlgutil.h"
#include <afxdlgdata.h>
#include "core/objects/DisplayObject.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Emphasize.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

namespace {

const int kMinPercent = 10;
const int kMaxPercent = 200;
const int kDefaultPercent = 75;

} // namespace

CScaleSelectedDlg::CScaleSelectedDlg(CWnd* parent)
    : CDialog(IDD_SCALE_SELECTED, parent), m_nPercent(kDefaultPercent)
{
}

BOOL CScaleSelectedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The last accepted percentage is read from the setting OnOK writes, with 75 as the default
    // and 10 to 200 as the allowed range.
    GetIntSetting(DS_bndEmphasize, kDefaultPercent, &m_nPercent, VALIDATE_RANGE, kMinPercent, kMaxPercent);
    SetDlgItemSigned(m_hWnd, IDC_SCALE_FACTOR, m_nPercent);
    // This class has no DoDataExchange, so the exchange object DDX_Spin needs is built here, in
    // the direction that fills controls.
    CDataExchange dx(this, FALSE);
    zvc::DDX_Spin(&dx, IDC_SCALE_FACTOR_SPIN, m_spin, kMinPercent, kMaxPercent, 5, zvc::WRAP_AROUND);
    return TRUE;
}

void CScaleSelectedDlg::OnOK()
{
    int percent;
    // A refused entry, such as 205, is reported by the call itself; the dialog stays open, and
    // neither m_nPercent nor the setting changes.
    if (!GetDlgItemInteger(m_hWnd, IDC_SCALE_FACTOR, &percent, VALIDATE_RANGE, kMinPercent, kMaxPercent))
        return;
    m_nPercent = percent;
    SetIntSetting(DS_bndEmphasize, percent);
    EndDialog(IDOK);
}

BOOL CanEmphasizeSelection(CPlotDoc* doc)
{
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    if (list)
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            // The first selected area settles the answer.
            if (object->IsSelected() && object->IsArea())
                return TRUE;
        }
    return FALSE;
}

void EmphasizeSelectedObjects(BOOL asGroup)
{
    CScaleSelectedDlg dialog(AfxGetMainWnd());
    // 100 percent would leave the sizes as they are, so nothing is done, though OnOK has already
    // stored it as the setting.
    if (dialog.DoModal() != IDOK || dialog.m_nPercent == 100)
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    EmphasizeLayerSelection(doc ? doc->m_layers.m_pCurrent : NULL, asGroup, dialog.m_nPercent);
}
