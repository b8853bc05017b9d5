// The Show Objects dialog: which object types the current layer draws. The caller seeds the
// mask with the layer's show mask; OK keeps the boxes in the "swArea".."swScale" settings, the
// visibility new layers start with, and the caller applies a changed mask.
#pragma once
#include "TypeMaskDlg.h"

const UINT IDD_SHOW_OBJECTS = 565;

class CShowObjectsDlg : public CTypeMaskDlg
{
public:
    explicit CShowObjectsDlg(CWnd* parent = NULL);

protected:
    void OnOK() override;
};
