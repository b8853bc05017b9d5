// The Select dialog: selects the visible objects of the checked types in the current layer and
// deselects all others; the boxes come back from the "selArea".."selScale" settings.
#pragma once
#include "TypeMaskDlg.h"

const UINT IDD_SELECT = 563;

class CSelectDlg : public CTypeMaskDlg
{
public:
    explicit CSelectDlg(CWnd* parent = NULL);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The Select settings as a type mask (every type but the PID and SID labels by default).
DWORD LoadSelectTypeMask();
