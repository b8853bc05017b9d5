// The main frame's status bar: pane 0 messages and the idle text, pane 1 the cursor position,
// pane 2 extents, deltas, distances, angles and radii, pane 3 the layer name. Texts changed
// through this class are ignored while the bar is disabled (a progress gauge runs).
#pragma once

#include <vector>

#include <afxwin.h>

enum {
    STATUS_PANE_MESSAGE = 0,
    STATUS_PANE_POSITION = 1,
    STATUS_PANE_MEASURE = 2,
    STATUS_PANE_LAYER = 3
};

// Longest message written to pane 0, with its terminator.
const int STATUS_MESSAGE_SIZE = 160;

class CMapStatusBar : public CStatusBar
{
public:
    CMapStatusBar();
    ~CMapStatusBar() override;

    // Four panes sized by the sample strings 7022 to 7025 in the bar's font, pane 0 stretched;
    // FALSE (reported as "Unable to create status panes") when the panes cannot be set.
    BOOL Create(CWnd* pParentWnd);

    // The bar that long operations and the views write to (set by the main frame).
    static CMapStatusBar* GetGlobal() { return s_pGlobal; }
    static void SetGlobal(CMapStatusBar* bar) { s_pGlobal = bar; }

    void Enable() { m_nEnable++; }
    void Disable() { m_nEnable--; }
    BOOL IsEnabled() const { return m_nEnable >= 1; }

    // Sets the pane when enabled; repaints in any case.
    void SetText(int pane, LPCSTR text);
    // Pane 0 = the formatted text (NULL format: the idle text), cut to 160 characters; a
    // non-zero ms restores the idle text after that many milliseconds.
    void ShowMessage(UINT ms, LPCSTR format, ...);
    void RestoreIdleText();
    const CString& GetIdleText() const { return m_strIdle; }
    void SetIdleText(LPCSTR text);
    // The idle text from the current layer's selection (see SelectionSummaryText), shown in
    // pane 0, then the selection's extent in pane 2.
    void UpdateSelection();
    // Pane 3: the current layer's name.
    void UpdateLayerName();
    // Pane 1: the position in the current document's coordinate display units; nothing when
    // it is the position shown last.
    void SetCursorPos(int x, int y);
    // Pane 2: "width x height" of the rectangle in page units; NULL: of the current layer's
    // selection, an empty pane when nothing is selected.
    void SetExtent(LPCRECT rect);
    void SetDelta(int dx, int dy);
    void SetDistance(double distance, WORD unit);
    void SetAngle(double degrees);
    void SetRadius(LPCRECT rect, double radius, WORD unit);
    // Pane 0 also empties the idle text; another pane than 0 to 3 is an internal error.
    void ClearPane(int pane);

    // Long work sets its counters many times a second, and every text the control takes it paints
    // at once: while the bar is enabled, a pane text that follows the last one shown within this
    // time is shown when the time is up (with the next text after it, or by the timer once the
    // messages flow). The panes' texts themselves (GetPaneText) are always the last set.
    static const DWORD kShowEveryMs = 50;

protected:
    LRESULT OnSetText(WPARAM, LPARAM lParam);
    LRESULT OnSetPaneText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static void CALLBACK OnMessageTimer(HWND, UINT, UINT_PTR id, DWORD);
    static void CALLBACK OnShowTimer(HWND window, UINT, UINT_PTR id, DWORD);
    void ShowPendingTexts();

    struct PendingText {
        WPARAM paneAndType;
        CString text;
    };
    std::vector<PendingText> m_pending;
    DWORD m_lastShown = 0;

    int m_nEnable;
    CString m_strIdle;

    static inline CMapStatusBar* s_pGlobal;
    static inline UINT_PTR s_messageTimer;
    static inline POINT s_lastPos;
};

// The idle text of a selection: "%d Objects Selected", the one object's description, or
// "Nothing Selected".
CString SelectionSummaryText(int count, LPCSTR singleDescription);
// The position text of pane 1 for the current document (coordinate display units 1 to 4;
// another unit is an internal error).
CString FormatCursorPosition(int x, int y);
