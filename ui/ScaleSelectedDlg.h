// The "Scale Selected Objects" dialog and the Boundary menu's Emphasize commands that run it.
#pragma once
#include <afxwin.h>
#include "libs/RuZodOdi3/SpinCtrl.h"

class CPlotDoc;

const UINT IDD_SCALE_SELECTED = 561;
const UINT IDC_SCALE_FACTOR = 100;
const UINT IDC_SCALE_FACTOR_SPIN = 101;

class CScaleSelectedDlg : public CDialog
{
public:
    explicit CScaleSelectedDlg(CWnd* parent = NULL);

    int m_nPercent;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    zvc::CSpinIntCtrl m_spin;
};

// The selected objects of the current layer scaled by the factor the user gives, each about
// its own middle or, asGroup, about the middle of the selection.
void EmphasizeSelectedObjects(BOOL asGroup);
// The commands' rule: a selected area on the current layer.
BOOL CanEmphasizeSelection(CPlotDoc* doc);
