// The "Label Format" dialog: edits a number format on a copy and answers what changed.
#pragma once
#include <afxwin.h>
#include "core/settings/labfmt.h"
#include "libs/RuZodOdi3/SpinCtrl.h"

const UINT IDD_LABEL_FORMAT = 527;

// Change mask bits of EditLabelFormat.
enum {
    LABFMT_CHANGED_FLAGS = 1,      // thousands or absolute value toggled
    LABFMT_CHANGED_SAMPLE = 2,     // any effective change
    LABFMT_CHANGED_DECIMALS = 4,
    LABFMT_CHANGED_AFFIXES = 8     // prefix or suffix edited
};

// The pattern the dialog shows for a format ("$d,ddd.dd m").
CString LabelFormatSample(const LabelFormat& format);

class CLabelFormatDlg : public CDialog
{
public:
    CLabelFormatDlg(const LabelFormat& format, BOOL allowText, CWnd* parent = NULL);

    LabelFormat m_format;
    UINT m_changes;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnTypeClicked(UINT id);
    void OnThousands();
    void OnAbsolute();
    void OnDecimalsChange();
    void OnAffixChange();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void EnableForType();
    void ShowSample();

    BOOL m_allowText;
    BOOL m_loading;
    zvc::CSpinIntCtrl m_spin;
};

// Runs the dialog on a copy; on OK the copy is written back and the change mask returned,
// on Cancel 0.
UINT EditLabelFormat(LabelFormat* format, BOOL allowText);
