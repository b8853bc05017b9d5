/*
 * Ties each check box to the m_bShow entry at the same index of s_checkIds; all start unchecked.
 */
#include "ToolbarsDlg.h"

const UINT CToolbarsDlg::s_checkIds[BAR_COUNT] = { 3500, 3503, 3501, 3502, 3505, 3504 };

CToolbarsDlg::CToolbarsDlg(CWnd* pParent) : CDialog(IDD_TOOLBARS, pParent)
{
    for (BOOL& show : m_bShow)
        show = FALSE;
}

void CToolbarsDlg::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < BAR_COUNT; i++)
        DDX_Check(pDX, s_checkIds[i], m_bShow[i]);
}
