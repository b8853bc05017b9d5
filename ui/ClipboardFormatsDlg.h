// The Paste Special dialog: the clipboard formats that can be pasted now, and whether metafiles
// are broken apart into objects.
#pragma once
#include <afxwin.h>
#include <afxctrl.h>
#include <vector>

const UINT IDD_CLIPBOARD_FORMATS = 533;
const UINT IDC_CLIPBOARD_FORMAT_LIST = 100;
const UINT IDC_CLIPBOARD_BREAK_APART = 101;

// A row of the caller's format table and its name.
struct ClipboardFormatChoice
{
    int row;
    const char* name;
};

// Rows that offer breaking apart (the enhanced metafile and the picture), and their rows when
// broken apart.
const int CLIP_CHOICE_ENHMETAFILE = 2;
const int CLIP_CHOICE_PICTURE = 3;
const int CLIP_CHOICE_ENHMETAFILE_APART = -5;
const int CLIP_CHOICE_PICTURE_APART = -4;

class CClipboardFormatsDlg : public CDialog
{
public:
    // The list starts at the "PasteFmt" setting's row, the box at "PasteBreak"; canBreakApart
    // FALSE keeps the box disabled.
    CClipboardFormatsDlg(CWnd* parent, const std::vector<ClipboardFormatChoice>& choices, BOOL canBreakApart);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeList();
    void OnDblclkList();

    // After Paste: the chosen row, -5 or -4 for a metafile broken apart.
    int m_nResult;

protected:
    DECLARE_MESSAGE_MAP()

private:
    int SelectedRow() const;
    void EnableBreakApart();

    std::vector<ClipboardFormatChoice> m_choices;
    BOOL m_bCanBreakApart;
    CListBox m_list;
};
