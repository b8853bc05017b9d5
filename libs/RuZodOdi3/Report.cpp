// The report's text runs and its viewer: a top-level window with a read-only rich edit control,
// which owns the text once shown and closes with the window.
#include "Report.h"

#include <richedit.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace zvc {

namespace {

const char kViewerClass[] = "ZvcReportViewer";
const int kEditId = 100;

LRESULT CALLBACK ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        MoveWindow(GetDlgItem(hwnd, kEditId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(hwnd, kEditId));
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

bool RegisterViewerClass()
{
    static bool registered = false;
    if (!registered) {
        LoadLibraryA("riched20.dll");
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ViewerProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kViewerClass;
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    return registered;
}

// The run goes in at the end; its character and paragraph attributes are then set on it, so
// that every paragraph it starts takes its tab stops.
void AppendRun(HWND edit, const CReport::Run& run)
{
    GETTEXTLENGTHEX length = { GTL_NUMCHARS, CP_ACP };
    LONG start = (LONG)SendMessageA(edit, EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
    SendMessageA(edit, EM_SETSEL, start, start);
    SendMessageA(edit, EM_REPLACESEL, FALSE, (LPARAM)run.text.c_str());
    LONG end = (LONG)SendMessageA(edit, EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
    SendMessageA(edit, EM_SETSEL, start, end);
    PARAFORMAT para = {};
    para.cbSize = sizeof para;
    para.dwMask = PFM_TABSTOPS;
    para.cTabCount = (SHORT)std::min<size_t>(run.attributes.tabStops.size(), MAX_TAB_STOPS);
    for (int i = 0; i < para.cTabCount; i++)
        para.rgxTabs[i] = run.attributes.tabStops[i];
    SendMessageA(edit, EM_SETPARAFORMAT, 0, (LPARAM)&para);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_FACE;
    format.crTextColor = run.attributes.color;
    format.yHeight = run.attributes.height;
    format.dwEffects = (run.attributes.bold ? CFE_BOLD : 0) | (run.attributes.italic ? CFE_ITALIC : 0);
    lstrcpynA(format.szFaceName, "Arial", LF_FACESIZE);
    SendMessageA(edit, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
}

std::string FormatNow(bool time, const char* format)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[128] = "";
    if (time)
        GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, format, text, sizeof text);
    else
        GetDateFormatA(LOCALE_USER_DEFAULT, format ? 0 : DATE_SHORTDATE, &now, format, text, sizeof text);
    return text;
}

}  // namespace

CReport::CReport(const CRect& rect, bool topMost) : m_rect(rect), m_topMost(topMost) {}

// The viewer outlives the report object: the user closes it.
CReport::~CReport() = default;

void CReport::ShowWindow()
{
    if (GetViewerWindow() != NULL || !RegisterViewerClass())
        return;
    CWnd* main = AfxGetMainWnd();
    m_viewer = CreateWindowExA(m_topMost ? WS_EX_TOPMOST : 0, kViewerClass, "Report",
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, m_rect.left, m_rect.top, m_rect.Width(),
                               m_rect.Height(), main ? main->GetSafeHwnd() : NULL, NULL, GetModuleHandleA(NULL), NULL);
    if (m_viewer == NULL)
        return;
    RECT client;
    GetClientRect(m_viewer, &client);
    HWND edit = CreateWindowExA(0, RICHEDIT_CLASS20A, "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                0, 0, client.right, client.bottom, m_viewer, (HMENU)(INT_PTR)kEditId,
                                GetModuleHandleA(NULL), NULL);
    if (edit != NULL) {
        for (const Run& run : m_runs)
            AppendRun(edit, run);
        SendMessageA(edit, EM_SETSEL, 0, 0);
    }
    ::ShowWindow(m_viewer, SW_SHOW);
    UpdateWindow(m_viewer);
}

void CReport::HideWindow()
{
    if (GetViewerWindow() != NULL)
        ::ShowWindow(m_viewer, SW_HIDE);
}

BOOL CReport::IsVisible() const
{
    HWND viewer = GetViewerWindow();
    return viewer != NULL && IsWindowVisible(viewer);
}

HWND CReport::GetViewerWindow() const { return m_viewer != NULL && IsWindow(m_viewer) ? m_viewer : NULL; }

void CReport::OnClose()
{
    if (GetViewerWindow() != NULL)
        DestroyWindow(m_viewer);
    m_viewer = NULL;
}

void CReport::SetTabStops(const int* stops, int count)
{
    m_current.tabStops.assign(stops, stops + (stops && count > 0 ? count : 0));
}

void CReport::SetTextColor(COLORREF color) { m_current.color = color; }
void CReport::SetTextHeight(int height) { m_current.height = height; }
void CReport::Bold(bool on) { m_current.bold = on; }
void CReport::Italicize(bool on) { m_current.italic = on; }

void CReport::AppendText(const char* text)
{
    if (!text || !*text)
        return;
    if (!m_runs.empty() && m_runs.back().attributes.color == m_current.color &&
        m_runs.back().attributes.height == m_current.height && m_runs.back().attributes.bold == m_current.bold &&
        m_runs.back().attributes.italic == m_current.italic &&
        m_runs.back().attributes.tabStops == m_current.tabStops) {
        m_runs.back().text += text;
        return;
    }
    m_runs.push_back({ text, m_current });
}

void CReport::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int size = vsnprintf(NULL, 0, format, copy);
    va_end(copy);
    if (size > 0) {
        std::string text(size, '\0');
        vsnprintf(&text[0], size + 1, format, args);
        AppendText(text.c_str());
    }
    va_end(args);
}

void CReport::InsertTime(const char* format) { AppendText(FormatNow(true, format).c_str()); }
void CReport::InsertDate(const char* format) { AppendText(FormatNow(false, format).c_str()); }

void CReport::SaveState() { m_saved.push_back(m_current); }

void CReport::RestoreState()
{
    if (!m_saved.empty()) {
        m_current = m_saved.back();
        m_saved.pop_back();
    }
}

std::string CReport::GetPlainText() const
{
    std::string text;
    for (const Run& run : m_runs)
        text += run.text;
    return text;
}

}  // namespace zvc
