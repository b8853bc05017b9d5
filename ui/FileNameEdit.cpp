// The file-name edit and its button bar.
#include "FileNameEdit.h"
#include "core/services/error.h"

// Turns a dialog's edit control into a path field with its own small toolbar. DDX_FileNameEdit
// attaches the object to the control, then has the bar built and the text set. The bar is a
// sibling of the edit but sends its commands to the edit, which passes them to the parent as
// notifications under the edit's own id. Because the bar is a sibling, enabling or disabling the
// edit has to be carried over to the buttons by hand.
BEGIN_MESSAGE_MAP(CFileNameEdit, CEdit)
    ON_MESSAGE(WM_ENABLE, OnEnable)
    ON_COMMAND(ID_FNE_FILE_INFO, OnFileInfo)
    ON_COMMAND(ID_FNE_OPEN_FILE, OnOpenFile)
END_MESSAGE_MAP()

void CFileNameEdit::AddButtons(UINT flags)
{
    CWnd* parent = GetParent();
    if (m_hWnd == NULL || parent == NULL)
        THROW_ERROR(-1);
    int count = ((flags & FNE_FILE_INFO) ? 1 : 0) + ((flags & FNE_OPEN_FILE) ? 1 : 0);
    if (count == 0)
        return;

    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    if (!m_toolBar.Create(WS_CHILD | WS_VISIBLE | CCS_TOP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                          CRect(0, 0, 0, 0), parent, IDC_FNE_TOOLBAR))
        THROW_ERROR(-1);
    m_toolBar.ModifyStyle(0, TBSTYLE_FLAT);

    CSize button = m_toolBar.GetButtonSize();
    if (button.cx == 0)
        button.cx = 23;
    if (button.cy == 0)
        button.cy = 22;

    // Two buttons of the fallback width take 2 * 23 = 46 pixels off the right end, where the bar
    // goes.
    rect.right -= count * button.cx;
    int height = rect.Height();
    // A low edit grows by at most half, about its middle: height 14 with 22-pixel buttons gives
    // min(23, 21) = 21, and the top moves up by 3.
    if (height < button.cy + 1) {
        int grown = std::min(button.cy + 1, (int)(1.5 * height));
        rect.top -= (grown - height) / 2;
        rect.bottom = rect.top + grown;
    }
    MoveWindow(&rect);

    CRect bar(rect.right, rect.top, rect.right + count * button.cx, rect.bottom);
    m_toolBar.MoveWindow(&bar);
    m_toolBar.SetButtonSize(CSize(bar.Width() / count, bar.Height() - 1));

    TBBUTTON buttons[2] = {};
    int n = 0;
    if (flags & FNE_FILE_INFO) {
        m_toolBar.AddBitmap(2, IDB_FNE_BOTH);
        buttons[n++] = {0, (int)ID_FNE_FILE_INFO, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
        if (flags & FNE_OPEN_FILE)
            buttons[n++] = {1, (int)ID_FNE_OPEN_FILE, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
    } else {
        m_toolBar.AddBitmap(1, IDB_FNE_OPEN);
        buttons[n++] = {0, (int)ID_FNE_OPEN_FILE, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
    }
    m_toolBar.AddButtons(n, buttons);
    // Without this the button commands would go to the parent, where the bar was created, and miss
    // the edit's message map.
    m_toolBar.SetOwner(this);
    LimitText(FNE_TEXT_LIMIT);
}

void CFileNameEdit::EnableButton(UINT command, BOOL enable)
{
    if (m_toolBar.m_hWnd != NULL)
        m_toolBar.EnableButton((int)command, enable);
}

LRESULT CFileNameEdit::OnEnable(WPARAM enable, LPARAM)
{
    LRESULT result = Default();
    EnableButton(ID_FNE_FILE_INFO, (BOOL)enable);
    EnableButton(ID_FNE_OPEN_FILE, (BOOL)enable);
    return result;
}

void CFileNameEdit::OnFileInfo()
{
    Notify(FNE_NOTIFY_FILE_INFO);
}

void CFileNameEdit::OnOpenFile()
{
    Notify(FNE_NOTIFY_OPEN_FILE);
}

void CFileNameEdit::Notify(UINT code)
{
    CWnd* parent = GetParent();
    if (parent != NULL)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

void DDX_FileNameEdit(CDataExchange* pDX, int id, CFileNameEdit& edit, const char* text, UINT flags)
{
    // Later exchanges end here, so the text is neither read back nor set again.
    if (edit.m_hWnd != NULL)
        return;
    pDX->PrepareEditCtrl(id);
    edit.SubclassDlgItem(id, pDX->m_pDlgWnd);
    edit.AddButtons(flags);
    edit.SetText(text);
}
