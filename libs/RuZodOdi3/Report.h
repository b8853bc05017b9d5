// The report window: formatted text (colour, height, bold, italic, tab stops) appended piece by
// piece, a plain-text export, and a read-only viewer window that keeps its own copy of the text,
// so the report stays readable after the report object is gone.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

namespace zvc {

class CReport
{
public:
    // Text attributes; heights and tab stops in twips (200 is 10 points).
    struct Attributes {
        COLORREF color = 0;
        int height = 200;
        bool bold = false;
        bool italic = false;
        std::vector<int> tabStops;
    };
    // One appended piece with the attributes it was appended with.
    struct Run {
        std::string text;
        Attributes attributes;
    };

    // How a long fill of the viewer reports itself: begin before the first of its steps, step
    // after each (FALSE stops it, and no viewer stays), end after the last. NULL members are
    // skipped.
    struct FillProgress {
        void (*begin)() = nullptr;
        BOOL (*step)(int done, int total) = nullptr;
        void (*end)() = nullptr;
    };

    CReport(const CRect& rect, bool topMost);
    virtual ~CReport();

    // Opens the viewer window with the text written so far.
    virtual void ShowWindow();
    virtual void HideWindow();
    virtual BOOL IsVisible() const;

    void SetTabStops(const int* stops, int count);
    void SetTextColor(COLORREF color);
    void SetTextHeight(int height);
    void Bold(bool on);
    void Italicize(bool on);
    void AppendText(const char* text);
    void Printf(const char* format, ...);
    // The current time or date; NULL takes the system's short format.
    void InsertTime(const char* format);
    void InsertDate(const char* format);
    void SaveState();
    void RestoreState();

    const CRect& GetRect() const { return m_rect; }
    const std::vector<Run>& GetRuns() const { return m_runs; }
    const Attributes& GetAttributes() const { return m_current; }
    // The whole text as appended.
    std::string GetPlainText() const;
    // The viewer window, NULL until shown or after it was closed.
    HWND GetViewerWindow() const;

protected:
    virtual void OnClose();
    // ShowWindow with a long text filled in steps reported to progress.
    void ShowWindowInSteps(const FillProgress& progress);

private:
    // false when the progress stopped the fill.
    bool Fill(HWND edit, const FillProgress& progress) const;

    CRect m_rect;
    bool m_topMost;
    Attributes m_current;
    std::vector<Attributes> m_saved;
    std::vector<Run> m_runs;
    HWND m_viewer = NULL;
};

}  // namespace zvc
