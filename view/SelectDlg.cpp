// The Select dialog.
#include "SelectDlg.h"
#include "PlotViewShell.h"
#include "core/services/HandleGuard.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

namespace {

// "selArea".."selScale": all on but the two ID label types.
const int SELECT_DEFAULTS[TYPE_BOX_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1};

DisplayList* CurrentLayerList()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer ? layer->GetObjectList() : NULL;
}

} // namespace

// Bit n, SELECT_DEFAULTS[n] and the setting DS_selArea + n all mean the same type, so the three
// orders must stay in step. With every setting at its default, bits 10 and 11 are clear and the
// mask is 0x73FF.
DWORD LoadSelectTypeMask()
{
    DWORD mask = 0;
    for (int n = 0; n < TYPE_BOX_COUNT; ++n) {
        int value = SELECT_DEFAULTS[n];
        GetIntSetting(DS_selArea + n, SELECT_DEFAULTS[n], &value, RANGE_GE_LE, 0, 1);
        if (value)
            mask |= 1u << n;
    }
    return mask;
}

CSelectDlg::CSelectDlg(CWnd* parent) : CTypeMaskDlg(IDD_SELECT, parent)
{
}

BOOL CSelectDlg::OnInitDialog()
{
    // The mask is filled before the base class sets the dialog up, just as the caller of the Show
    // Objects dialog fills it before DoModal.
    m_dwMask = LoadSelectTypeMask();
    CTypeMaskDlg::OnInitDialog();
    SetWindowText("Select");
    return TRUE;
}

void CSelectDlg::OnOK()
{
    CSelectionHandlesGuard handles(TRUE);
    ReadBoxes();
    // Each bit is stored as 0 or 1, the range LoadSelectTypeMask accepts. The settings are kept
    // even when there is no current layer to select in.
    for (int n = 0; n < TYPE_BOX_COUNT; ++n)
        SetIntSetting(DS_selArea + n, (m_dwMask >> n) & 1);
    if (DisplayList* list = CurrentLayerList())
        list->SelectByTypeMask(m_dwMask & TYPE_BOX_BITS);
    if (GetPlotViewShell().showSelection)
        GetPlotViewShell().showSelection();
    EndDialog(IDOK);
}
