// "Custom Datum Definition" (resource 554): the shift method, its parameters in an editable
// list, and the datum's ellipsoid.
#pragma once
#include "DatumShiftRows.h"
#include "EllipsoidSectionBinding.h"
#include "document/Projection.h"
#include "ui/EditListCtrl.h"
#include <afxwin.h>
#include <afxctrl.h>

// These must agree with the dialog template; the IDs of the ellipsoid controls are kept in the
// .cpp file.
enum {
    IDD_CUSTOM_DATUM = 554,
    IDC_DATUM_METHOD = 1044,
    IDC_DATUM_SHIFTS = 1181
};

// The caller sets m_datum before showing the dialog and reads it afterwards. Choosing a method
// writes to it at once, so its contents count only when the dialog ended with IDOK.
class CProjDatumDlg : public CDialog
{
public:
    explicit CProjDatumDlg(CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void FillShiftRows(int index);
    BOOL ReadShiftRows(int index);

    void OnSelChangeMethod();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnSelChangeEllipsoid() { m_ellipsoidBinding.OnSelChange(); }
    void OnKillFocusMajorAxis() { m_ellipsoidBinding.OnMajorAxisKillFocus(); }
    void OnKillFocusMinorAxis() { m_ellipsoidBinding.OnMinorAxisKillFocus(); }
    void OnKillFocusInverseFlattening() { m_ellipsoidBinding.OnInverseFlatteningKillFocus(); }
    void OnMinorRadio() { m_ellipsoidBinding.OnMinorRadio(); }
    void OnInverseRadio() { m_ellipsoidBinding.OnInverseRadio(); }

    CEditListCtrl m_list;
    CComboBox m_methodList;
    // Must stay declared before m_ellipsoid, whose constructor is given pointers to its ellipsoid,
    // axis and flattening fields.
    DATUMPARAMS m_datum;
    LabelFormat m_format;
    EllipsoidSection m_ellipsoid;

protected:
    DECLARE_MESSAGE_MAP()
    EllipsoidSectionBinding m_ellipsoidBinding;
    // Set at the first showing, so the controls are filled once.
    bool m_shown;
};
