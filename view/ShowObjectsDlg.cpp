// The Show Objects dialog.
#include "ShowObjectsDlg.h"
#include "core/settings/defset.h"

// On OK, reads the boxes into the mask and stores each bit as a 0 or 1 setting.
CShowObjectsDlg::CShowObjectsDlg(CWnd* parent) : CTypeMaskDlg(IDD_SHOW_OBJECTS, parent)
{
}

void CShowObjectsDlg::OnOK()
{
    ReadBoxes();
    for (int n = 0; n < TYPE_BOX_COUNT; ++n)
        SetIntSetting(DS_swArea + n, (m_dwMask >> n) & 1);
    EndDialog(IDOK);
}
