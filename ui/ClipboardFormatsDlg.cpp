// The Paste Special dialog: one item per pastable format, the break-apart box for metafiles and
// the choice remembered in the default settings.
#include "ClipboardFormatsDlg.h"
#include "core/settings/defset.h"

BEGIN_MESSAGE_MAP(CClipboardFormatsDlg, CDialog)
    ON_CONTROL(LBN_SELCHANGE, IDC_CLIPBOARD_FORMAT_LIST, OnSelchangeList)
    ON_CONTROL(LBN_DBLCLK, IDC_CLIPBOARD_FORMAT_LIST, OnDblclkList)
END_MESSAGE_MAP()

CClipboardFormatsDlg::CClipboardFormatsDlg(CWnd* parent, const std::vector<ClipboardFormatChoice>& choices,
                                           BOOL canBreakApart)
    : CDialog(IDD_CLIPBOARD_FORMATS, parent), m_nResult(-1), m_choices(choices), m_bCanBreakApart(canBreakApart)
{
}

BOOL CClipboardFormatsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_CLIPBOARD_FORMAT_LIST, this);
    CString wanted;
    GetCStringSetting(DS_PasteFmt, "", &wanted);
    // The first item stays selected when no stored name matches, for example because that format
    // is not on the clipboard now.
    int start = 0;
    for (const ClipboardFormatChoice& choice : m_choices) {
        const int index = m_list.AddString(choice.name);
        // The item carries the caller's row number, so later code does not depend on the position
        // in the list.
        m_list.SetItemData(index, (DWORD_PTR)(INT_PTR)choice.row);
        if (!wanted.IsEmpty() && wanted.CompareNoCase(choice.name) == 0)
            start = index;
    }
    // An empty list gets no selection; SelectedRow then gives -1 and OnOK does nothing.
    m_list.SetCurSel(m_choices.empty() ? -1 : start);
    BOOL breakApart = FALSE;
    GetChoiceSettingBool(DS_PasteBreak, FALSE, &breakApart, 0);
    CheckDlgButton(IDC_CLIPBOARD_BREAK_APART, breakApart ? BST_CHECKED : BST_UNCHECKED);
    // Called by hand after the selection is set, since SetCurSel sends no LBN_SELCHANGE.
    EnableBreakApart();
    return TRUE;
}

int CClipboardFormatsDlg::SelectedRow() const
{
    const int index = m_list.GetCurSel();
    return index < 0 ? -1 : (int)(INT_PTR)m_list.GetItemData(index);
}

void CClipboardFormatsDlg::EnableBreakApart()
{
    const int row = SelectedRow();
    // The box is usable only for the two metafile rows, and only if the caller allows breaking
    // apart.
    const BOOL metafile = row == CLIP_CHOICE_ENHMETAFILE || row == CLIP_CHOICE_PICTURE;
    if (CWnd* box = GetDlgItem(IDC_CLIPBOARD_BREAK_APART))
        box->EnableWindow(metafile && m_bCanBreakApart);
}

void CClipboardFormatsDlg::OnSelchangeList()
{
    EnableBreakApart();
}

void CClipboardFormatsDlg::OnDblclkList()
{
    OnOK();
}

void CClipboardFormatsDlg::OnOK()
{
    const int row = SelectedRow();
    // Without a selection the dialog stays open and no setting is written.
    if (row < 0)
        return;
    const BOOL checked = IsDlgButtonChecked(IDC_CLIPBOARD_BREAK_APART) == BST_CHECKED;
    // The format is remembered by name, which still finds it when the next list holds other
    // formats.
    for (const ClipboardFormatChoice& choice : m_choices)
        if (choice.row == row)
            SetSettingString(DS_PasteFmt, choice.name);
    // The box's state is stored even while it is disabled, so choosing a plain format does not
    // lose the preference.
    SetIntSetting(DS_PasteBreak, checked ? 1 : 0);
    m_nResult = row;
    // With the box checked, row 2 becomes -5 and row 3 becomes -4; another row, say 5, is returned
    // as it is.
    if (checked && m_bCanBreakApart) {
        if (row == CLIP_CHOICE_ENHMETAFILE)
            m_nResult = CLIP_CHOICE_ENHMETAFILE_APART;
        else if (row == CLIP_CHOICE_PICTURE)
            m_nResult = CLIP_CHOICE_PICTURE_APART;
    }
    EndDialog(IDOK);
}
