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

// Line ends per step of the fill: a step takes a few tens of milliseconds.
const int kLinesPerStep = 2000;

// The end of the piece of text that starts at begin and holds up to kLinesPerStep line ends; a
// CR LF pair stays in one piece.
size_t PieceEnd(const std::string& text, size_t begin)
{
    int lines = 0;
    size_t i = begin;
    while (i < text.size() && lines < kLinesPerStep) {
        const char c = text[i++];
        if (c == '\r' && i < text.size() && text[i] == '\n')
            i++;
        if (c == '\r' || c == '\n')
            lines++;
    }
    return i;
}

int CountLineEnds(const std::string& text)
{
    int lines = 0;
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            lines++;
    return lines;
}

// The piece goes in at the end with the run's attributes set at the insertion point first: the
// paragraph it starts in and every paragraph it begins take its tab stops, and its characters
// its character attributes. Set after the insertion on the inserted range instead, they cost
// Wine's rich edit time that grows faster than the text.
void AppendPiece(HWND edit, const CReport::Attributes& attributes, const char* text)
{
    GETTEXTLENGTHEX length = { GTL_NUMCHARS, CP_ACP };
    const LONG end = (LONG)SendMessageA(edit, EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
    SendMessageA(edit, EM_SETSEL, end, end);
    PARAFORMAT para = {};
    para.cbSize = sizeof para;
    para.dwMask = PFM_TABSTOPS;
    para.cTabCount = (SHORT)std::min<size_t>(attributes.tabStops.size(), MAX_TAB_STOPS);
    for (int i = 0; i < para.cTabCount; i++)
        para.rgxTabs[i] = attributes.tabStops[i];
    SendMessageA(edit, EM_SETPARAFORMAT, 0, (LPARAM)&para);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_FACE;
    format.crTextColor = attributes.color;
    format.yHeight = attributes.height;
    format.dwEffects = (attributes.bold ? CFE_BOLD : 0) | (attributes.italic ? CFE_ITALIC : 0);
    lstrcpynA(format.szFaceName, "Arial", LF_FACESIZE);
    SendMessageA(edit, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    SendMessageA(edit, EM_REPLACESEL, FALSE, (LPARAM)text);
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
    ShowWindowInSteps(FillProgress());
}

void CReport::ShowWindowInSteps(const FillProgress& progress)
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
    if (edit != NULL && !Fill(edit, progress)) {
        OnClose();
        return;
    }
    if (edit != NULL)
        SendMessageA(edit, EM_SETSEL, 0, 0);
    ::ShowWindow(m_viewer, SW_SHOW);
    UpdateWindow(m_viewer);
}

// The viewer keeps no undo: with it, Wine's rich edit takes time that grows with the square of
// the lines inserted.
bool CReport::Fill(HWND edit, const FillProgress& progress) const
{
    SendMessageA(edit, EM_SETUNDOLIMIT, 0, 0);
    SendMessageA(edit, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    int total = 0;
    for (const Run& run : m_runs)
        total += CountLineEnds(run.text);
    const bool stepped = total > kLinesPerStep;
    if (stepped && progress.begin)
        progress.begin();
    bool go = true;
    int done = 0;
    for (size_t r = 0; r < m_runs.size() && go; r++) {
        const std::string& text = m_runs[r].text;
        for (size_t begin = 0; begin < text.size() && go;) {
            const size_t end = PieceEnd(text, begin);
            const std::string piece = text.substr(begin, end - begin);
            AppendPiece(edit, m_runs[r].attributes, piece.c_str());
            done += CountLineEnds(piece);
            begin = end;
            if (stepped && progress.step)
                go = progress.step(done, total) != FALSE;
        }
    }
    if (stepped && progress.end)
        progress.end();
    return go;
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
