// The Map Projection dialog and page: resource 555 showing a ProjectionForm.
#include "ProjectionDlg.h"
#include "ProjDatumDlg.h"
#include "ProjParamDlg.h"
#include "document/ConvertProjection.h"

namespace {

// The form's controls in one window, dialog or page.
struct FormWindow {
    // The pointers refer to members of the dialog or page and own nothing. WindowOf builds a fresh
    // FormWindow for each call, so anything that must outlast a handler belongs in the form or the
    // window, not here.
    CWnd* window;
    ProjectionForm* form;
    CComboBox* projection;
    CComboBox* second;
    CButton* settings;
    CButton* custom;
    CButton* check;
    // Points at the window's own counter, because a copy held here would be lost with this
    // short-lived object.
    int* shownFills;

    void Bind()
    {
        // Exchange calls this on every UpdateData, but a control may be subclassed just once;
        // attaching again would trip MFC's assertion. The five are attached together, so the first
        // one's handle answers for the rest.
        if (projection->m_hWnd)
            return;
        projection->SubclassDlgItem(IDC_PROJ_TYPE, window);
        second->SubclassDlgItem(IDC_PROJ_DATUM, window);
        settings->SubclassDlgItem(IDC_PROJ_SETTINGS, window);
        custom->SubclassDlgItem(IDC_PROJ_CUSTOM, window);
        check->SubclassDlgItem(IDC_PROJ_APPLY_DATUM, window);
    }

    // Matches on the code kept as item data, not on position, so the combo's order may differ from
    // the list's. If no row carries the code, or nothing is chosen, CB_ERR goes to SetCurSel and
    // clears the selection.
    static void SelectCode(CComboBox* combo, const ChoiceList& list, int choice)
    {
        int found = CB_ERR;
        if (choice != NO_CHOICE)
            for (int i = 0, n = combo->GetCount(); i < n && found == CB_ERR; ++i)
                if ((int)(INT_PTR)combo->GetItemData(i) == list[choice].code)
                    found = i;
        combo->SetCurSel(found);
    }

    // The reverse of SelectCode: the result is an index into the form's list, which is what the
    // form's handlers expect, and not the combo's row number.
    static int ChoiceOf(CComboBox* combo, const ChoiceList& list)
    {
        int index = combo->GetCurSel();
        if (index == CB_ERR)
            return NO_CHOICE;
        return FindChoiceByCode(list, (int)(INT_PTR)combo->GetItemData(index));
    }

    void FillSecondCombo()
    {
        // The kinds used here must offer the same codes as SecondListChoices does for the form,
        // since SelectCode and ChoiceOf link the two by code.
        switch (form->m_secondKind) {
        case SECOND_LIST_DATUMS: form->m_interface.FillDatums(second); break;
        case SECOND_LIST_UTM_ZONES: form->m_interface.FillUTMZones(second); break;
        case SECOND_LIST_STATE_ZONES: form->m_interface.FillStatePlaneZones(second, FALSE); break;
        case SECOND_LIST_STATE_ZONES_SHORT: form->m_interface.FillStatePlaneZones(second, TRUE); break;
        }
    }

    // Puts the form's state into the controls.
    void Show()
    {
        // The combo is refilled when the form has refilled its list since the last Show. The
        // window starts at 0 and the first fill makes the form's count 1, so they differ; a plain
        // datum change leaves them equal and the rows stay. This has to precede the selection
        // below, which searches the new rows.
        if (*shownFills != form->m_secondListFills) {
            FillSecondCombo();
            *shownFills = form->m_secondListFills;
        }
        SelectCode(projection, form->m_projectionList, form->m_projectionChoice);
        // While the count is 0 no second list has been put in the window, so there is nothing to
        // select.
        if (*shownFills)
            SelectCode(second, form->m_secondList, form->m_secondChoice);
        const ProjectionFormControls& c = form->m_controls;
        HWND dialog = window->m_hWnd;
        ::EnableWindow(::GetDlgItem(dialog, IDC_PROJ_TYPE), TRUE);
        settings->EnableWindow(c.settings);
        ::SetDlgItemTextA(dialog, IDC_PROJ_DATUM_LABEL, c.datumLabelText);
        ::EnableWindow(::GetDlgItem(dialog, IDC_PROJ_DATUM_LABEL), c.datumLabel);
        second->EnableWindow(c.datumList);
        custom->EnableWindow(c.custom);
        check->EnableWindow(c.applyDatum);
        check->SetCheck(form->m_applyDatumConversion ? BST_CHECKED : BST_UNCHECKED);
        ::SetDlgItemTextA(dialog, IDC_PROJ_USAGE, c.usage);
    }

    bool Init()
    {
        // The combo and the form's list are filled separately but with the same m_allowUnknown.
        // Both must be ready before InitControls, which looks up the type in one and selects it in
        // the other.
        form->m_interface.FillProjections(projection, form->m_allowUnknown);
        form->FillProjectionList();
        return InitControls();
    }

    bool InitControls()
    {
        // On failure the controls are left as they are, and the caller decides how to close.
        if (!form->InitControls())
            return false;
        Show();
        return true;
    }

    void OnSelChangeProjection()
    {
        // The handlers share one pattern: translate the control's state, let the form change its
        // own, then let Show write the result back, including controls the user did not touch.
        form->OnSelChangeProjection(ChoiceOf(projection, form->m_projectionList));
        Show();
    }

    void OnSelChangeDatum()
    {
        form->OnSelChangeDatum(ChoiceOf(second, form->m_secondList));
        Show();
    }

    void OnApplyDatumConversion()
    {
        form->OnApplyDatumConversion(check->GetCheck() == BST_CHECKED);
        Show();
    }

    void OnSettings()
    {
        CProjParamDlg dialog;
        // The dialog edits a copy, so Cancel changes nothing. On OK the record goes to the form's
        // working set and reaches m_projection in SaveForm; no Show follows, as no control here
        // displays these values.
        dialog.SetParams(form->SettingsRecord());
        if (dialog.DoModal() == IDOK)
            form->StoreSettingsRecord(dialog.GetParams());
    }

    void OnCustomDatum()
    {
        CProjDatumDlg dialog;
        // Unlike the settings, the accepted datum goes straight into m_projection.
        dialog.m_datum = form->CustomDatum();
        if (dialog.DoModal() == IDOK)
            form->StoreCustomDatum(dialog.m_datum);
    }

    void Exchange(CDataExchange* pDX)
    {
        // Binding happens in both directions. CDialog::OnInitDialog calls UpdateData(FALSE), so
        // the controls are attached before the rest of initialization uses them. When saving, the
        // lists are not read again, because the handlers have already recorded the choices.
        Bind();
        if (pDX->m_bSaveAndValidate)
            form->SaveForm();
    }
};

// The dialog's or the page's controls.
template <class FormClass>
FormWindow WindowOf(FormClass* self)
{
    // The order must follow FormWindow's fields, as this is aggregate initialization. self is
    // passed twice because it converts to two different bases, the CWnd and the ProjectionForm.
    return FormWindow{self, self, &self->m_projectionCombo, &self->m_datumCombo, &self->m_settingsButton,
                      &self->m_customButton, &self->m_applyDatumCheck, &self->m_shownFills};
}

} // namespace

BEGIN_MESSAGE_MAP(CProjectionDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_PROJ_TYPE, OnSelChangeProjection)
    ON_CBN_SELCHANGE(IDC_PROJ_DATUM, OnSelChangeDatum)
    ON_BN_CLICKED(IDC_PROJ_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_PROJ_CUSTOM, OnCustomDatum)
    ON_BN_CLICKED(IDC_PROJ_APPLY_DATUM, OnApplyDatumConversion)
    ON_BN_CLICKED(IDC_PROJ_APPLY, OnApply)
END_MESSAGE_MAP()

CProjectionDlg::CProjectionDlg(CWnd* parent)
    : CDialog(IDD_MAP_PROJECTION, parent), m_hideApply(FALSE), m_hideSettings(FALSE), m_shownFills(0)
{
}

BOOL CProjectionDlg::OnInitDialog()
{
    // Must come first: its UpdateData(FALSE) attaches the control members used below.
    CDialog::OnInitDialog();
    if (!m_title.IsEmpty())
        SetWindowText(m_title);
    if (!m_note1.IsEmpty())
        SetDlgItemText(IDC_PROJ_NOTE1, m_note1);
    if (!m_note2.IsEmpty())
        SetDlgItemText(IDC_PROJ_NOTE2, m_note2);
    if (m_hideApply || !m_onApply) {
        // Hiding alone is not enough, since the mnemonic of a hidden button still works in a
        // dialog; a disabled one ignores it.
        GetDlgItem(IDC_PROJ_APPLY)->EnableWindow(FALSE);
        GetDlgItem(IDC_PROJ_APPLY)->ShowWindow(SW_HIDE);
    }
    if (m_hideSettings) {
        m_settingsButton.EnableWindow(FALSE);
        m_settingsButton.ShowWindow(SW_HIDE);
    }
    // The current type is not among the choices, so the dialog ends with IDCANCEL and its caller
    // sees a cancel.
    if (!WindowOf(this).Init())
        OnCancel();
    return TRUE;
}

void CProjectionDlg::DoDataExchange(CDataExchange* pDX)
{
    // CDialog::OnOK also comes through here by way of UpdateData(TRUE), which is how OK saves the
    // form without a handler of its own.
    WindowOf(this).Exchange(pDX);
}

void CProjectionDlg::OnSelChangeProjection()
{
    WindowOf(this).OnSelChangeProjection();
}

void CProjectionDlg::OnSelChangeDatum()
{
    WindowOf(this).OnSelChangeDatum();
}

void CProjectionDlg::OnSettings()
{
    WindowOf(this).OnSettings();
}

void CProjectionDlg::OnCustomDatum()
{
    WindowOf(this).OnCustomDatum();
}

void CProjectionDlg::OnApplyDatumConversion()
{
    WindowOf(this).OnApplyDatumConversion();
}

void CProjectionDlg::OnApply()
{
    // UpdateData(TRUE) runs SaveForm, so the hook finds m_projection complete. The dialog stays
    // open whatever the hook returns, and Show then displays what the hook may have changed, such
    // as the datum conversion flag.
    if (!m_onApply || !UpdateData(TRUE))
        return;
    m_onApply(*this);
    WindowOf(this).Show();
}

BEGIN_MESSAGE_MAP(CProjectionPage, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_PROJ_TYPE, OnSelChangeProjection)
    ON_CBN_SELCHANGE(IDC_PROJ_DATUM, OnSelChangeDatum)
    ON_BN_CLICKED(IDC_PROJ_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_PROJ_CUSTOM, OnCustomDatum)
    ON_BN_CLICKED(IDC_PROJ_APPLY_DATUM, OnApplyDatumConversion)
END_MESSAGE_MAP()

CProjectionPage::CProjectionPage() : CPropertyPage(IDD_MAP_PROJECTION), m_shownFills(0)
{
    // Without this flag the sheet does not enable its Help button for the page.
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_applyDatumConversion = FALSE;
}

BOOL CProjectionPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The lists are filled here once, apart from InitControls, which can then be called again
    // after a new state is copied in.
    m_interface.FillProjections(&m_projectionCombo, m_allowUnknown);
    FillProjectionList();
    if (!InitControls())
        OnCancel();
    return TRUE;
}

BOOL CProjectionPage::InitControls()
{
    // Goes to ProjectionForm's InitControls through a ProjectionForm pointer. That method is not
    // virtual, so this one, which hides it, is not entered again.
    if (!WindowOf(this).InitControls())
        return FALSE;
    // The resource is shared with the modal dialog, while a page relies on the buttons of its
    // sheet. The cast gives the braced list a single element type, which the loop needs to deduce
    // it.
    for (int id : {IDOK, IDCANCEL, (int)IDC_PROJ_APPLY}) {
        CWnd* button = GetDlgItem(id);
        if (button) {
            button->EnableWindow(FALSE);
            button->ShowWindow(SW_HIDE);
        }
    }
    return TRUE;
}

void CProjectionPage::DoDataExchange(CDataExchange* pDX)
{
    // CPropertyPage::OnKillActive calls UpdateData, so leaving the page saves the form as well.
    WindowOf(this).Exchange(pDX);
}

void CProjectionPage::OnSelChangeProjection()
{
    WindowOf(this).OnSelChangeProjection();
}

void CProjectionPage::OnSelChangeDatum()
{
    WindowOf(this).OnSelChangeDatum();
}

void CProjectionPage::OnSettings()
{
    WindowOf(this).OnSettings();
}

void CProjectionPage::OnCustomDatum()
{
    WindowOf(this).OnCustomDatum();
}

void CProjectionPage::OnApplyDatumConversion()
{
    WindowOf(this).OnApplyDatumConversion();
}

BOOL RunMapProjectionForm(CProjection* projection, BYTE* applyDatumConversion)
{
    CProjectionDlg dialog;
    // The dialog works on copies, and the caller's values are replaced after OK and not otherwise.
    dialog.m_projection = *projection;
    dialog.m_allowUnknown = FALSE;
    dialog.m_applyDatumConversion = *applyDatumConversion;
    // Must be set before DoModal, because OnInitDialog hides the Apply button when there is no
    // hook.
    dialog.m_onApply = [](CProjectionDlg& form) {
        return ConvertMapProjection(&form.m_projection, &form.m_applyDatumConversion);
    };
    if (dialog.DoModal() != IDOK)
        return FALSE;
    *projection = dialog.m_projection;
    *applyDatumConversion = dialog.m_applyDatumConversion;
    return TRUE;
}
