// The Select/Deselect by PID dialog: the PIDs of the current layer's objects in a sorted list;
// OK selects or deselects one object for each chosen entry, after clearing (select) or taking
// (deselect) the whole layer unless Accumulative is on. The flags live in "sbiFlags".
#pragma once
#include <afxwin.h>

const UINT IDD_SELECT_BY_PID = 562;
enum {
    IDC_SBP_SELECT = 101,
    IDC_SBP_DESELECT = 102,
    IDC_SBP_ACCUMULATIVE = 103,
    IDC_SBP_LIST = 104
};
// Flag bits.
enum : WORD {
    SBP_DESELECT = 0x0001,
    SBP_ACCUMULATIVE = 0x0002
};

class CSelectByPidDlg : public CDialog
{
public:
    explicit CSelectByPidDlg(CWnd* parent = NULL);

    WORD m_wFlags;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListDoubleClick();

    DECLARE_MESSAGE_MAP()
};

// Command 1016: the dialog on a current layer that holds an area, curve or point, its flags from
// and back to "sbiFlags"; the status bar and the PID box follow. Nothing for other layers.
void OnSelectByPid(CWnd* parent);
