// The digitizing editor window.
#include "DigitEditWindow.h"
#include "DigitBlocks.h"
#include "DigitizeTool.h"

#include "core/services/error.h"
#include "core/services/utility.h"
#include "ui/FileDialog.h"

#include <afxsafesave.h>
#include <afxwin.h>
#include "afxres.h"
#include <vector>

const char DIGIT_EDIT_CLASS[] = "ZV_DigitEditFrm";

namespace {

const UINT IDS_SAVE_CHANGES = 7008;
const DWORD FRAME_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
const int CELLS_WIDE = 28;
const int CELLS_HIGH = 18;
// A chosen path longer than the tool keeps is refused rather than cut.
const int CHOSEN_PATH_SIZE = 1024;

// The shell's call that sets the filter. It has to be in place before an editor is activated:
// while it is NULL, InstallFilter does nothing and the editor's accelerators have no effect.
void (*s_setFilter)(DigitMessageFilter) = NULL;
// The editor whose keys the installed filter translates.
HWND s_filterFrame = NULL;
HACCEL s_accelerators = NULL;

// The tool pointer sits in the window's extra bytes at offset 0; it is NULL until WM_NCCREATE has
// stored it.
CDigitizeTool* ToolOf(HWND frame)
{
    return (CDigitizeTool*)::GetWindowLongPtrA(frame, 0);
}

// Table 103 for the editor's keys; the keys it does not translate are the edit control's, not
// the main frame's shortcuts (which would run map commands while the user types).
BOOL TranslateEditorKeys(MSG* msg, BOOL* goOn)
{
    if (s_filterFrame == NULL || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    if (msg->hwnd != s_filterFrame && !::IsChild(s_filterFrame, msg->hwnd))
        return FALSE;
    if (::TranslateAcceleratorA(s_filterFrame, s_accelerators, msg))
        return TRUE;
    *goOn = FALSE;
    return FALSE;
}

// Windows deactivates one window before it activates the next, so the slot is normally free by the
// time another editor asks for it.
void InstallFilter(HWND frame)
{
    if (s_filterFrame != NULL || s_setFilter == NULL)
        return;
    s_filterFrame = frame;
    s_setFilter(TranslateEditorKeys);
}

// Called on both deactivation and destruction. The owner check makes a second call do nothing and
// keeps one editor from removing the filter another has installed.
void RemoveFilter(HWND frame)
{
    if (s_filterFrame != frame)
        return;
    s_filterFrame = NULL;
    if (s_setFilter != NULL)
        s_setFilter(NULL);
}

// FALSE also when another program holds the clipboard open, so Paste is then grayed until the menu
// is opened again.
BOOL ClipboardHoldsText()
{
    CWnd* main = AfxGetMainWnd();
    if (!::OpenClipboard(main != NULL ? main->m_hWnd : NULL))
        return FALSE;
    const BOOL text = ::IsClipboardFormatAvailable(CF_TEXT);
    ::CloseClipboard();
    return text;
}

// Run each time a menu drops down, so the items follow the current selection, undo state and
// clipboard. Equal start and end mean a bare caret, which leaves Cut, Copy and Delete grayed.
void EnableEditItems(HMENU menu, HWND edit)
{
    DWORD start = 0, end = 0;
    ::SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    const BOOL selection = start != end;
    const struct {
        UINT id;
        BOOL enable;
    } items[] = {
        {ID_EDIT_UNDO, (BOOL)::SendMessageA(edit, EM_CANUNDO, 0, 0)},
        {ID_EDIT_CUT, selection},
        {ID_EDIT_COPY, selection},
        {ID_EDIT_CLEAR, selection},
        {ID_EDIT_PASTE, ClipboardHoldsText()},
    };
    for (const auto& item : items)
        ::EnableMenuItem(menu, item.id, MF_BYCOMMAND | (item.enable ? MF_ENABLED : MF_GRAYED));
}

// Client area of 28 by 18 cells of "0" in the edit control's font with room for both scroll
// bars; right edge at the view's left edge, else left edge at the view's right edge when that
// fits on the screen, else at the screen's left edge; top at the view's top.
void PlaceBesideView(HWND frame, HWND edit, HWND view)
{
    HDC dc = ::GetDC(edit);
    // The font has to be selected before measuring, or the cell would be that of the DC's default
    // font. The 8 by 16 cell stands if measuring fails: 28 * 8 = 224 by 18 * 16 = 288 pixels,
    // before scroll bars and frame.
    HFONT font = (HFONT)::SendMessageA(edit, WM_GETFONT, 0, 0);
    HGDIOBJ old = font != NULL ? ::SelectObject(dc, font) : NULL;
    SIZE cell = {8, 16};
    ::GetTextExtentPoint32A(dc, "0", 1, &cell);
    if (old != NULL)
        ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    RECT r = {0, 0, CELLS_WIDE * cell.cx + ::GetSystemMetrics(SM_CXVSCROLL),
              CELLS_HIGH * cell.cy + ::GetSystemMetrics(SM_CYHSCROLL)};
    ::AdjustWindowRectEx(&r, (DWORD)::GetWindowLongA(frame, GWL_STYLE), TRUE,
                         (DWORD)::GetWindowLongA(frame, GWL_EXSTYLE));
    const int width = r.right - r.left, height = r.bottom - r.top;
    RECT at;
    ::GetWindowRect(view, &at);
    // With a width of 250, a view starting at 300 puts the editor at 50. A view from 100 to 900
    // gives -150, so the editor goes to 900 on a screen 1280 wide (1150 fits) and to 0 on one 1024
    // wide.
    int x = at.left - width;
    if (x < 0)
        x = at.right + width <= ::GetSystemMetrics(SM_CXSCREEN) ? at.right : 0;
    const int y = at.top > 0 ? at.top : 0;
    ::SetWindowPos(frame, NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The title is more than a caption: the save prompt shows it, and Save As starts from it while no
// path is kept.
void SetTitleFromPath(HWND frame, const char* path)
{
    ::SetWindowTextA(frame, GetFileNamePart(path));
}

// The path into the tool's m_path; FALSE (told) when it does not fit.
BOOL KeepPath(CDigitizeTool* tool, const char* path, UINT error)
{
    if (strlen(path) >= sizeof tool->m_path)
        return REPORT_ERROR(error, path);
    StrCopyBounded(tool->m_path, path, sizeof tool->m_path);
    return TRUE;
}

// Runs inside CreateWindowExA, so the tool has both handles before that call returns. A text limit
// of 0 lifts the edit control's default limit. FALSE becomes -1 for WM_CREATE, which makes the
// creation fail with NULL.
BOOL OnCreate(HWND frame)
{
    CDigitizeTool* tool = ToolOf(frame);
    tool->m_hFrame = frame;
    tool->m_hEdit = ::CreateWindowExA(0, "EDIT", "",
                                      WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                          ES_AUTOHSCROLL,
                                      0, 0, 0, 0, frame, (HMENU)(INT_PTR)IDC_DIGIT_EDIT,
                                      (HINSTANCE)::GetWindowLongPtrA(frame, GWLP_HINSTANCE), NULL);
    if (tool->m_hEdit == NULL)
        return FALSE;
    ::SendMessageA(tool->m_hEdit, EM_LIMITTEXT, 0, 0);
    if (s_accelerators == NULL)
        s_accelerators = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_DIGIT_EDIT));
    return TRUE;
}

void OnMenuCommand(HWND frame, CDigitizeTool* tool, UINT id)
{
    HWND edit = tool->m_hEdit;
    switch (id) {
    case ID_FILE_OPEN:
        OpenDigitFile(frame);
        break;
    case ID_FILE_SAVE:
        SaveDigitFile(frame, FALSE);
        break;
    case ID_FILE_SAVE_AS:
        SaveDigitFile(frame, TRUE);
        break;
    case ID_EDIT_UNDO:
        ::SendMessageA(edit, EM_UNDO, 0, 0);
        break;
    case ID_EDIT_CUT:
        ::SendMessageA(edit, WM_CUT, 0, 0);
        break;
    case ID_EDIT_COPY:
        ::SendMessageA(edit, WM_COPY, 0, 0);
        break;
    case ID_EDIT_PASTE:
        ::SendMessageA(edit, WM_PASTE, 0, 0);
        break;
    case ID_EDIT_CLEAR:
        ::SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM) "");
        break;
    case ID_EDIT_SELECT_ALL:
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        break;
    default:
        break;
    }
}

} // namespace

void SetDigitMessageFilterHost(void (*setFilter)(DigitMessageFilter filter))
{
    s_setFilter = setFilter;
}

LRESULT CALLBACK DigitEditWndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tool passed to CreateWindowExA is stored first, since WM_CREATE and later messages need
    // it. Messages that come before WM_NCCREATE find NULL and get the default handling.
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrA(frame, 0, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
    CDigitizeTool* tool = ToolOf(frame);
    if (tool == NULL)
        return ::DefWindowProcA(frame, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return OnCreate(frame) ? 0 : -1;
    case WM_DESTROY:
        RemoveFilter(frame);
        // The tool can outlive its window; clearing the handles lets the next click create a new
        // editor.
        if (tool->m_hFrame == frame) {
            tool->m_hFrame = NULL;
            tool->m_hEdit = NULL;
        }
        break;
    case WM_SIZE:
        if (tool->m_hEdit != NULL)
            ::MoveWindow(tool->m_hEdit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            InstallFilter(frame);
        else
            RemoveFilter(frame);
        return 0;
    case WM_SETFOCUS:
        if (tool->m_hEdit != NULL)
            ::SetFocus(tool->m_hEdit);
        return 0;
    case WM_CLOSE:
        if (PromptSaveDigitText(frame))
            ::DestroyWindow(frame);
        return 0;
    case WM_INITMENUPOPUP:
        // A nonzero high word marks the window's system menu, which has none of these items.
        if (!HIWORD(lParam) && tool->m_hEdit != NULL)
            EnableEditItems((HMENU)wParam, tool->m_hEdit);
        return 0;
    case WM_COMMAND:
        // Control notices carry the control's handle in lParam, menu and accelerator commands 0.
        // The test against 0 keeps a menu command out of this branch while m_hEdit is NULL.
        if ((HWND)lParam == tool->m_hEdit && lParam != 0) {
            if (HIWORD(wParam) == EN_CHANGE)
                tool->m_wFlags |= DIGIT_TEXT_CHANGED;
            else if (HIWORD(wParam) == EN_ERRSPACE || HIWORD(wParam) == EN_MAXTEXT)
                ::MessageBeep(MB_OK);
            return 0;
        }
        OnMenuCommand(frame, tool, LOWORD(wParam));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(frame, message, wParam, lParam);
}

HWND CreateDigitEditWindow(CDigitizeTool* tool, HWND view)
{
    HINSTANCE instance = AfxGetResourceHandle();
    WNDCLASSA existing;
    if (!::GetClassInfoA(instance, DIGIT_EDIT_CLASS, &existing)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DigitEditWndProc;
        wc.cbWndExtra = sizeof(CDigitizeTool*);
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszMenuName = MAKEINTRESOURCEA(IDR_DIGIT_EDIT);
        wc.lpszClassName = DIGIT_EDIT_CLASS;
        if (!::RegisterClassA(&wc)) {
            REPORT_ERROR(5038, DIGIT_EDIT_CLASS);
            return NULL;
        }
    }
    CWnd* main = AfxGetMainWnd();
    // The size is provisional, and without WS_VISIBLE the frame stays hidden until PlaceBesideView
    // has sized it. The main window as owner keeps the editor above it.
    HWND frame = ::CreateWindowExA(0, DIGIT_EDIT_CLASS, "digit.bln", FRAME_STYLE, 100, 100, 200, 200,
                                   main != NULL ? main->m_hWnd : NULL, NULL, instance, tool);
    if (frame == NULL)
        return NULL;
    PlaceBesideView(frame, tool->m_hEdit, view);
    return frame;
}

// The line start is found from the selection's start: in "1, 2\r\n3, 4\r\n" a caret at 8 is on row
// 1, whose index is 6, so the new line goes in at 6. The caret then stands before "3, 4", and the
// next click's line follows this one.
void InsertDigitLine(HWND edit, const char* line)
{
    DWORD start = 0;
    ::SendMessageA(edit, EM_GETSEL, (WPARAM)&start, 0);
    const LRESULT row = ::SendMessageA(edit, EM_LINEFROMCHAR, start, 0);
    const LRESULT index = ::SendMessageA(edit, EM_LINEINDEX, (WPARAM)row, 0);
    ::SendMessageA(edit, EM_SETSEL, (WPARAM)index, index);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    ::SendMessageA(edit, EM_REPLACESEL, FALSE, (LPARAM)line);
}

BOOL PromptSaveDigitText(HWND frame)
{
    CDigitizeTool* tool = ToolOf(frame);
    if (!(tool->m_wFlags & DIGIT_TEXT_CHANGED))
        return TRUE;
    char title[MAX_PATH] = "";
    ::GetWindowTextA(frame, title, sizeof title);
    char text[512];
    // If the string cannot be formatted, the title alone is the question.
    if (FormatStringId(text, sizeof text, IDS_SAVE_CHANGES, title) == 0)
        StrCopyBounded(text, title, sizeof text);
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A save that fails or is cancelled counts as not agreeing, so the editor stays open with
        // its text.
        return SaveDigitFile(frame, FALSE);
    default:
        return TRUE;
    }
}

BOOL OpenDigitFile(HWND frame)
{
    CDigitizeTool* tool = ToolOf(frame);
    char path[CHOSEN_PATH_SIZE] = "";
    if (!PromptForOpenFile(frame, IDS_DIGIT_FILTER, "bln", path, sizeof path))
        return FALSE;
    // Checked before loading, so a refused path leaves the text as it was and KeepPath below
    // cannot fail.
    if (strlen(path) >= sizeof tool->m_path)
        return REPORT_ERROR(5015, path);
    if (!LoadTextFileIntoWindow(tool->m_hEdit, path))
        return FALSE;
    // Cleared after loading, so that any change notice the load itself raises does not count as an
    // edit.
    tool->m_wFlags &= ~DIGIT_TEXT_CHANGED;
    KeepPath(tool, path, 5015);
    SetTitleFromPath(frame, path);
    return TRUE;
}

// Only coordinate lines reach the file: the four lines "1, 2", "3, 4", "note" and "5, 6" are
// written as "2 1" with the first two and "1 1" with the last. The edit control keeps its text.
BOOL SaveDigitFile(HWND frame, BOOL saveAs)
{
    CDigitizeTool* tool = ToolOf(frame);
    char path[CHOSEN_PATH_SIZE] = "";
    if (!saveAs && tool->m_path[0] != '\0')
        StrCopyBounded(path, tool->m_path, sizeof path);
    else {
        // The dialog starts at the file last used, else at the window's title ("digit.bln").
        if (tool->m_path[0] != '\0')
            StrCopyBounded(path, tool->m_path, sizeof path);
        else
            ::GetWindowTextA(frame, path, sizeof path);
        if (!PromptForSaveFile(frame, IDS_DIGIT_FILTER, "bln", path, sizeof path))
            return FALSE;
        if (strlen(path) >= sizeof tool->m_path)
            return REPORT_ERROR(5012, path);
    }
    const int length = ::GetWindowTextLengthA(tool->m_hEdit);
    // One more char for the terminator, by which WriteBlnBlocks finds the end.
    std::vector<char> text((size_t)length + 1, '\0');
    ::GetWindowTextA(tool->m_hEdit, text.data(), length + 1);
    // Written beside the file, which it replaces whole.
    CSafeSave save("ZVS");
    std::string temporary;
    if (!save.AddFile(path, temporary))
        return REPORT_ERROR(5012, path);
    HANDLE file = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return REPORT_ERROR(5012, path);
    const BOOL written = WriteBlnBlocks(file, text.data());
    // Closed before the commit, which has to put this file in the target's place. The close result
    // counts too, and on a failure the changed flag and the kept path stay as they were.
    const BOOL closed = ::CloseHandle(file);
    if (!written || !closed || !save.Commit())
        return REPORT_ERROR(5014, path);
    tool->m_wFlags &= ~DIGIT_TEXT_CHANGED;
    KeepPath(tool, path, 5012);
    SetTitleFromPath(frame, path);
    return TRUE;
}
