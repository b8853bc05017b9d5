// The fifteen object-type check boxes shared by the Select and Show Objects dialogs: box
// 100 + n stands for type code n (bit n of the mask), with Clear All and Select All.
#pragma once
#include <afxwin.h>

enum {
    IDC_TYPE_FIRST = 100,
    IDC_TYPE_LAST = 114,
    IDC_TYPE_CLEAR_ALL = 120,
    IDC_TYPE_SELECT_ALL = 121
};
const int TYPE_BOX_COUNT = 15;
// Bits 0..14 of a type mask.
const DWORD TYPE_BOX_BITS = 0x7FFF;

class CTypeMaskDlg : public CDialog
{
public:
    CTypeMaskDlg(UINT templateId, CWnd* parent);

    // Bits outside the boxes pass through unchanged.
    DWORD m_dwMask;

protected:
    BOOL OnInitDialog() override;
    // The boxes read into the mask.
    void ReadBoxes();
    void OnClearAll();
    void OnSelectAll();

    DECLARE_MESSAGE_MAP()
};
