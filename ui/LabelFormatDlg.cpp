// The "Label Format" dialog.
#include "LabelFormatDlg.h"
#include "dlgutil.h"
#include <cstdio>
#include <cstring>

namespace {

// Edits a label's number format on a private copy while a pattern line shows the effect. The
// control handlers write their part into m_format, mark the change in m_changes and redraw the
// pattern, so OK has only the decimals field left to check. Text set by the program also raises
// edit notifications, which m_loading holds back. The radio button ids must stay consecutive and
// in the order of the LABEL_ type values, since type and id are converted by adding or subtracting
// IDC_FIXED.
enum {
    IDC_ABSOLUTE = 100,
    IDC_FIXED = 102,
    IDC_EXPONENTIAL = 103,
    IDC_GENERAL = 104,
    IDC_CHARACTER = 105,
    IDC_DECIMALS = 106,
    IDC_DECIMALS_SPIN = 107,
    IDC_THOUSANDS = 108,
    IDC_PREFIX = 109,
    IDC_SUFFIX = 110,
    IDC_SAMPLE = 111,
    IDC_DECIMALS_LABEL = 112
};

const int kMaxDecimals = 14;

} // namespace

// Exponential with 2 decimals and no affixes gives "d.ddEddd"; text gives "abc" whatever the
// decimals are. The absolute-value flag leaves no trace in the pattern.
CString LabelFormatSample(const LabelFormat& f)
{
    CString text = f.prefix;
    switch (f.type) {
    case LABEL_FIXED:
    case LABEL_GENERAL:
        text += (f.flags & LABEL_THOUSANDS) ? "d,ddd" : "d";
        break;
    case LABEL_EXPONENTIAL:
        text += "d";
        break;
    default:
        text += "abc";
        break;
    }
    if (f.type != LABEL_TEXT && f.decimals > 0)
        text += "." + CString('d', f.decimals);
    if (f.type == LABEL_EXPONENTIAL)
        text += "Eddd";
    text += f.suffix;
    if (f.type == LABEL_GENERAL)
        text += " (Trailing 0s after '.' are truncated)";
    return text;
}

BEGIN_MESSAGE_MAP(CLabelFormatDlg, CDialog)
    ON_COMMAND_RANGE(IDC_FIXED, IDC_CHARACTER, OnTypeClicked)
    ON_BN_CLICKED(IDC_THOUSANDS, OnThousands)
    ON_BN_CLICKED(IDC_ABSOLUTE, OnAbsolute)
    ON_EN_CHANGE(IDC_DECIMALS, OnDecimalsChange)
    ON_EN_CHANGE(IDC_PREFIX, OnAffixChange)
    ON_EN_CHANGE(IDC_SUFFIX, OnAffixChange)
END_MESSAGE_MAP()

CLabelFormatDlg::CLabelFormatDlg(const LabelFormat& format, BOOL allowText, CWnd* parent)
    : CDialog(IDD_LABEL_FORMAT, parent), m_format(format), m_changes(0), m_allowText(allowText), m_loading(FALSE)
{
}

BOOL CLabelFormatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_loading = TRUE;
    SendDlgItemMessage(IDC_PREFIX, EM_LIMITTEXT, LABEL_AFFIX_SIZE - 1);
    SendDlgItemMessage(IDC_SUFFIX, EM_LIMITTEXT, LABEL_AFFIX_SIZE - 1);
    SetDlgItemText(IDC_PREFIX, m_format.prefix);
    SetDlgItemText(IDC_SUFFIX, m_format.suffix);
    if (!m_allowText)
        GetDlgItem(IDC_CHARACTER)->ShowWindow(SW_HIDE);
    // An unknown type, or text where text is not allowed, becomes fixed, so that the checked radio
    // button is one the user can see.
    if (m_format.type > LABEL_TEXT || (m_format.type == LABEL_TEXT && !m_allowText))
        m_format.type = LABEL_FIXED;
    CheckRadioButton(IDC_FIXED, IDC_CHARACTER, IDC_FIXED + m_format.type);
    CheckDlgButton(IDC_THOUSANDS, (m_format.flags & LABEL_THOUSANDS) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ABSOLUTE, (m_format.flags & LABEL_ABSOLUTE) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemSigned(m_hWnd, IDC_DECIMALS, m_format.decimals);
    CDataExchange dx(this, FALSE);
    zvc::DDX_Spin(&dx, IDC_DECIMALS_SPIN, m_spin, 0, kMaxDecimals, 1, zvc::WRAP_STOP);
    EnableForType();
    ShowSample();
    m_loading = FALSE;
    // ShowSample has just set a change bit, so the mask must be cleared after it.
    m_changes = 0;
    return TRUE;
}

void CLabelFormatDlg::EnableForType()
{
    BOOL decimals = m_format.type != LABEL_GENERAL;
    GetDlgItem(IDC_DECIMALS_LABEL)->EnableWindow(decimals);
    GetDlgItem(IDC_DECIMALS)->EnableWindow(decimals);
    GetDlgItem(IDC_DECIMALS_SPIN)->EnableWindow(decimals);
    GetDlgItem(IDC_THOUSANDS)->EnableWindow(m_format.type != LABEL_TEXT);
}

void CLabelFormatDlg::ShowSample()
{
    SetDlgItemText(IDC_SAMPLE, LabelFormatSample(m_format));
    m_changes |= LABFMT_CHANGED_SAMPLE;
}

// Id 104 gives type 2. A change of type has no bit of its own; only the sample bit reports it.
void CLabelFormatDlg::OnTypeClicked(UINT id)
{
    m_format.type = (BYTE)(id - IDC_FIXED);
    EnableForType();
    ShowSample();
}

// The flag is flipped, not read from the box, so the two must start equal, as OnInitDialog sets
// them.
void CLabelFormatDlg::OnThousands()
{
    m_format.flags ^= LABEL_THOUSANDS;
    m_changes |= LABFMT_CHANGED_FLAGS;
    ShowSample();
}

void CLabelFormatDlg::OnAbsolute()
{
    m_format.flags ^= LABEL_ABSOLUTE;
    m_changes |= LABFMT_CHANGED_FLAGS;
    ShowSample();
}

void CLabelFormatDlg::OnDecimalsChange()
{
    if (m_loading)
        return;
    char text[16];
    int value;
    char extra;
    ::GetDlgItemTextA(m_hWnd, IDC_DECIMALS, text, sizeof text);
    // The %c catches anything but blanks after the number: "3" gives 1 field, "3x" gives 2 and an
    // empty text gives EOF. A refused text leaves the last good value in m_format.
    if (sscanf(text, "%d %c", &value, &extra) != 1 || value < 0 || value > kMaxDecimals)
        return;
    m_format.decimals = (BYTE)value;
    m_changes |= LABFMT_CHANGED_DECIMALS;
    ShowSample();
}

void CLabelFormatDlg::OnAffixChange()
{
    if (m_loading)
        return;
    ::GetDlgItemTextA(m_hWnd, IDC_PREFIX, m_format.prefix, LABEL_AFFIX_SIZE);
    ::GetDlgItemTextA(m_hWnd, IDC_SUFFIX, m_format.suffix, LABEL_AFFIX_SIZE);
    m_changes |= LABFMT_CHANGED_AFFIXES;
    ShowSample();
}

// The number read here serves only as a check; m_format already took it in OnDecimalsChange. A
// failed check leaves the dialog open.
void CLabelFormatDlg::OnOK()
{
    double decimals;
    if (!GetDlgItemNumber(m_hWnd, IDC_DECIMALS, &decimals, VALIDATE_RANGE, 0, kMaxDecimals))
        return;
    EndDialog(IDOK);
}

// OK without an edit also returns 0, so the mask alone does not tell it from Cancel.
UINT EditLabelFormat(LabelFormat* format, BOOL allowText)
{
    CLabelFormatDlg dlg(*format, allowText);
    if (dlg.DoModal() != IDOK)
        return 0;
    *format = dlg.m_format;
    return dlg.m_changes;
}
