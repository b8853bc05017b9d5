// "Modify Projection Settings" (resource 553): the parameters of one projection type in an
// editable list, the ellipsoid section and "Default".
#pragma once
#include "EllipsoidSection.h"
#include "EllipsoidSectionBinding.h"
#include "ProjParamRows.h"
#include "ui/EditListCtrl.h"
#include <afxwin.h>
#include <afxctrl.h>

enum {
    IDD_PROJ_PARAMS = 553,
    IDC_PARAM_TYPE_NAME = 100,
    IDC_PARAM_LIST = 101,
    IDC_PARAM_DEFAULT = 102,
    IDB_ROW_MARKER = 307
};

class CProjParamDlg;

// The parameter list: type 12's Yes/No cells toggle on a double click instead of opening an editor.
class CProjParamList : public CEditListCtrl
{
public:
    CProjParamDlg* m_dialog = NULL;

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    DECLARE_MESSAGE_MAP()
};

class CProjParamDlg : public CDialog
{
public:
    explicit CProjParamDlg(CWnd* parent = NULL);

    void SetParams(const PROJPARAMS& params) { m_params = params; }
    const PROJPARAMS& GetParams() const { return m_params; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void FillParameterRows();
    // False after a refused value was reported (report false: nothing shown, no editor opened).
    BOOL ReadParameterRows(bool report = true);
    void OnDefault();
    // Type 12's Yes/No cell in column 1 toggled; row 3 rebuilds the layout.
    void ToggleYesNo(int row);
    CString Row3Text();

    void OnSelChangeEllipsoid() { m_ellipsoidBinding.OnSelChange(); }
    void OnKillFocusMajorAxis() { m_ellipsoidBinding.OnMajorAxisKillFocus(); }
    void OnKillFocusMinorAxis() { m_ellipsoidBinding.OnMinorAxisKillFocus(); }
    void OnKillFocusInverseFlattening() { m_ellipsoidBinding.OnInverseFlatteningKillFocus(); }
    void OnMinorRadio() { m_ellipsoidBinding.OnMinorRadio(); }
    void OnInverseRadio() { m_ellipsoidBinding.OnInverseRadio(); }

    PROJPARAMS m_params;
    CProjParamList m_list;
    LabelFormat m_format;
    EllipsoidSection m_ellipsoid;

protected:
    DECLARE_MESSAGE_MAP()
    std::vector<CString> ValueTexts();
    EllipsoidSectionBinding m_ellipsoidBinding;
};

// The row-marker images of the editable projection lists, as the list's small-image list.
void AttachRowMarkers(CListCtrl* list);
