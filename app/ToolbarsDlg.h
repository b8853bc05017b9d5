// Dialog 570 "Toolbars": one check box per docking toolbar.
#pragma once

#include <afxwin.h>

#define IDD_TOOLBARS 570

class CToolbarsDlg : public CDialog
{
public:
    // In the order Main, Data, Drawings, Maps, Accessories, Properties.
    enum { BAR_COUNT = 6 };
    static const UINT s_checkIds[BAR_COUNT];

    explicit CToolbarsDlg(CWnd* pParent = NULL);

    BOOL m_bShow[BAR_COUNT];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
