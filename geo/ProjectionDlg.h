// The Map Projection form in resource 555: the modal dialog and the property page, both showing
// a ProjectionForm.
#pragma once
#include "ProjectionForm.h"
#include <afxwin.h>
#include <afxctrl.h>
#include <afxpropsheet.h>
#include <functional>

class CProjectionDlg;
// What "&Apply" runs after a successful save (the map conversion); without one the button is hidden.
typedef std::function<BOOL(CProjectionDlg&)> ProjectionApplyHook;

class CProjectionDlg : public CDialog, public ProjectionForm
{
public:
    explicit CProjectionDlg(CWnd* parent = NULL);

    CString m_title;
    BYTE m_hideApply;
    BYTE m_hideSettings;
    CString m_note1;
    CString m_note2;
    CComboBox m_projectionCombo;
    CComboBox m_datumCombo;
    CButton m_settingsButton;
    CButton m_customButton;
    CButton m_applyDatumCheck;
    ProjectionApplyHook m_onApply;
    int m_shownFills;   // the second list's refill count the window shows

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSelChangeProjection();
    void OnSelChangeDatum();
    void OnSettings();
    void OnCustomDatum();
    void OnApplyDatumConversion();
    void OnApply();

protected:
    DECLARE_MESSAGE_MAP()
};

class CProjectionPage : public CPropertyPage, public ProjectionForm
{
public:
    CProjectionPage();

    CComboBox m_projectionCombo;
    CComboBox m_datumCombo;
    CButton m_settingsButton;
    CButton m_customButton;
    CButton m_applyDatumCheck;
    int m_shownFills;   // the second list's refill count the window shows

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The state copied in is shown again; FALSE when the current type is not offered.
    BOOL InitControls();

    void OnSelChangeProjection();
    void OnSelChangeDatum();
    void OnSettings();
    void OnCustomDatum();
    void OnApplyDatumConversion();

protected:
    DECLARE_MESSAGE_MAP()
};

// The form as Convert Projection runs it: "Unknown" not offered, "&Apply" converting the map.
BOOL RunMapProjectionForm(CProjection* projection, BYTE* applyDatumConversion);
