/*
 * Shows messages, cursor position, measurements and the layer name in a four-pane status bar, and
 * limits how often the control paints them. The setters build a string, mostly from the current
 * document's units and number format, and pass it to SetText, which sets nothing while the enable
 * count is below 1. Pane texts arriving at OnSetPaneText are painted at once or wait in m_pending
 * until a later text or the show timer flushes them. Pane 0 falls back to m_strIdle when a timed
 * message ends. Create has to succeed first, since it raises the count from 0.
 */
#include "mapstat.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>

#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "core/services/error.h"

namespace {

// String resource ids indexed by pane, so their order is the pane order.
const UINT kSampleStrings[] = { 7022, 7023, 7024, 7025 };
const UINT_PTR kShowTimer = 7026;

CString FormatNumber(const CPlotDoc& doc, double value)
{
    char text[256];
    FormatLabelValue(&doc.m_defNumberFormat, &value, text, sizeof text);
    return text;
}

CString FormatPair(const CPlotDoc& doc, LPCSTR pattern, double x, double y)
{
    CString text;
    // The casts matter: Format takes variable arguments, and %s needs a plain pointer. Both
    // temporary strings live until the call ends. A pattern must hold exactly two %s.
    text.Format(pattern, (LPCSTR)FormatNumber(doc, x), (LPCSTR)FormatNumber(doc, y));
    return text;
}

// The current document's current layer, or NULL.
PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc != NULL ? doc->m_layers.m_pCurrent : NULL;
}

// Borrowed from the layer; NULL when there is no document, no current layer or no list.
DisplayList* CurrentObjects()
{
    PlotLayer* layer = CurrentLayer();
    return layer != NULL ? layer->m_pObjects : NULL;
}

CString PageLength(int length, WORD units)
{
    char text[UNIT_TEXT_SIZE];
    FormatPageLength(text, length, units);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CMapStatusBar, CStatusBar)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(SB_SETTEXTA, OnSetPaneText)
END_MESSAGE_MAP()

CMapStatusBar::CMapStatusBar() : m_nEnable(0)
{
}

CMapStatusBar::~CMapStatusBar()
{
    // A message timer may outlive the bar. Its callback reaches the bar through s_pGlobal alone,
    // so clearing the pointer keeps it off a destroyed object.
    if (s_pGlobal == this)
        s_pGlobal = NULL;
}

BOOL CMapStatusBar::Create(CWnd* pParentWnd)
{
    static const UINT indicators[] = { ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR };
    if (!CStatusBar::Create(pParentWnd, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return FALSE;
    if (!SetIndicators(indicators, 4))
        return REPORT_ERROR(0, "Unable to create status panes");
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, (HGDIOBJ)SendMessage(WM_GETFONT));
    for (int i = 0; i < 4; i++) {
        CString sample;
        sample.LoadString(kSampleStrings[i]);
        SIZE size = {};
        ::GetTextExtentPoint32A(dc.m_hDC, sample, sample.GetLength(), &size);
        // Each pane is as wide as its sample text in the bar's font, which is why the font is
        // selected into the DC before measuring.
        SetPaneInfo(i, ID_SEPARATOR, i == 0 ? SBPS_STRETCH : SBPS_NORMAL, size.cx);
    }
    ::SelectObject(dc.m_hDC, old);
    // Set last, so texts that arrive during creation are ignored. Enable and Disable then count
    // from here: two nested Disable calls give -1, and two Enable calls are needed to get back to
    // 1.
    m_nEnable = 1;
    return TRUE;
}

void CMapStatusBar::SetText(int pane, LPCSTR text)
{
    if (IsEnabled()) {
        SetPaneText(pane, text, FALSE);
        // A text held for the next showing has nothing to paint yet: a walk that counts its
        // objects sets one far more often than the bar shows one.
        auto held = [pane](const PendingText& p) { return (int)(p.paneAndType & 0xFF) == pane; };
        if (std::any_of(m_pending.begin(), m_pending.end(), held))
            return;
    }
    UpdateWindow();
}

void CMapStatusBar::SetIdleText(LPCSTR text)
{
    m_strIdle = text != NULL ? text : "";
}

void CMapStatusBar::RestoreIdleText()
{
    SetText(STATUS_PANE_MESSAGE, m_strIdle);
}

void CMapStatusBar::ShowMessage(UINT ms, LPCSTR format, ...)
{
    if (!IsEnabled())
        return;
    if (format == NULL) {
        RestoreIdleText();
    } else {
        char text[STATUS_MESSAGE_SIZE];
        va_list args;
        va_start(args, format);
        // Longer texts are cut to 159 characters plus the terminator.
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        SetText(STATUS_PANE_MESSAGE, text);
    }
    // The previous message's timer has to go first, or it would end this message early. With ms 0
    // no new timer starts, and the message stays until another text replaces it.
    if (s_messageTimer != 0) {
        ::KillTimer(NULL, s_messageTimer);
        s_messageTimer = 0;
    }
    if (ms != 0)
        s_messageTimer = ::SetTimer(NULL, 0, ms, OnMessageTimer);
}

// The timer belongs to no window, so the system chooses its id and s_messageTimer is the only
// record of it. The idle text is read when the timer fires, so a selection changed meanwhile shows
// its new summary.
void CALLBACK CMapStatusBar::OnMessageTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    // Reported, not thrown: the call comes through the system's message dispatch.
    if (id != s_messageTimer) {
        REPORT_ERROR(-1);
        return;
    }
    ::KillTimer(NULL, id);
    s_messageTimer = 0;
    if (s_pGlobal != NULL)
        s_pGlobal->RestoreIdleText();
}

// Limits painting to one round per kShowEveryMs. With a text shown at tick 1000, one at 1020 is
// held and starts the timer; another for the same pane at 1030 replaces it without restarting the
// timer. A text at 1060 first flushes what other panes hold, then paints itself.
LRESULT CMapStatusBar::OnSetPaneText(WPARAM wParam, LPARAM lParam)
{
    const DWORD now = ::GetTickCount();
    const WPARAM pane = wParam & 0xFF;
    // The timer runs while texts wait.
    const bool timing = !m_pending.empty();
    // The low byte of wParam is the pane and the bits above it are the drawing type, so a newer
    // text replaces the held one even when its type differs.
    auto same = [pane](const PendingText& p) { return (p.paneAndType & 0xFF) == pane; };
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), same), m_pending.end());
    // A gauge's texts (the bar disabled) show at once.
    if (IsEnabled() && now - m_lastShown < kShowEveryMs) {
        m_pending.push_back({ wParam, lParam ? (LPCSTR)lParam : "" });
        if (!timing)
            ::SetTimer(m_hWnd, kShowTimer, kShowEveryMs, OnShowTimer);
        return TRUE;
    }
    ShowPendingTexts();
    m_lastShown = now;
    return DefWindowProc(SB_SETTEXTA, wParam, lParam);
}

void CMapStatusBar::ShowPendingTexts()
{
    std::vector<PendingText> pending;
    // The list is emptied before painting, so a text queued meanwhile starts a new list instead of
    // changing the one being walked. DefWindowProc goes straight to the control; SendMessage would
    // come back to OnSetPaneText and be held again.
    pending.swap(m_pending);
    for (const PendingText& p : pending)
        DefWindowProc(SB_SETTEXTA, p.paneAndType, (LPARAM)(LPCSTR)p.text);
}

void CALLBACK CMapStatusBar::OnShowTimer(HWND window, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(window, id);
    // The queue can be empty here, because a later text may have flushed it while the timer was
    // still running.
    CMapStatusBar* bar = dynamic_cast<CMapStatusBar*>(CWnd::FromHandlePermanent(window));
    if (bar != NULL && !bar->m_pending.empty()) {
        bar->m_lastShown = ::GetTickCount();
        bar->ShowPendingTexts();
    }
}

LRESULT CMapStatusBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    if (!IsEnabled())
        return 0;
    LPCSTR text = (LPCSTR)lParam;
    // A window text of "~" stands for the idle text, so code that knows only the window can ask
    // for it.
    if (text != NULL && strcmp(text, "~") == 0)
        text = m_strIdle;
    return CStatusBar::OnSetText(wParam, (LPARAM)text);
}

void CMapStatusBar::SetCursorPos(int x, int y)
{
    // Compared in page coordinates, before the costlier conversion. A position that arrives while
    // the bar is disabled is not remembered, so it is still shown if it comes again afterwards.
    if (!IsEnabled() || (x == s_lastPos.x && y == s_lastPos.y))
        return;
    s_lastPos.x = x;
    s_lastPos.y = y;
    SetText(STATUS_PANE_POSITION, FormatCursorPosition(x, y));
}

void CMapStatusBar::UpdateSelection()
{
    if (!IsEnabled())
        return;
    DisplayList* objects = CurrentObjects();
    int n = objects != NULL ? objects->GetSelectedCount() : 0;
    CString description;
    if (n == 1 && objects->GetFirstSelected() != NULL)
        objects->GetFirstSelected()->GetDescription(&description);
    // The summary becomes the idle text as well, so pane 0 returns to it after a timed message.
    m_strIdle = SelectionSummaryText(n, description);
    SetText(STATUS_PANE_MESSAGE, m_strIdle);
    SetExtent(NULL);
    // A document that failed to open may have cleared the pane while this map stayed current.
    UpdateLayerName();
}

void CMapStatusBar::UpdateLayerName()
{
    PlotLayer* layer = CurrentLayer();
    SetText(STATUS_PANE_LAYER, layer != NULL ? (LPCSTR)layer->GetName() : "");
}

void CMapStatusBar::SetExtent(LPCRECT rect)
{
    if (!IsEnabled())
        return;
    RECT selection;
    // A given rectangle wins over the selection, which is consulted only for NULL. If the
    // selection is empty or GetExtent fails, rect stays NULL and the pane is cleared.
    DisplayList* objects = rect == NULL ? CurrentObjects() : NULL;
    if (objects != NULL && objects->GetSelectedCount() > 0 && objects->GetExtent(&selection, TRUE, FALSE, TRUE, TRUE))
        rect = &selection;
    if (rect == NULL) {
        SetText(STATUS_PANE_MEASURE, "");
        return;
    }
    WORD units = GetCurrentPlotDoc(FALSE)->GetPageUnits();
    // abs lets the corners come in either order: left 500 and right 200 give a width of 300.
    CString text = PageLength(abs(rect->right - rect->left), units) + " x " +
                   PageLength(abs(rect->bottom - rect->top), units);
    SetText(STATUS_PANE_MEASURE, text);
}

void CMapStatusBar::SetDelta(int dx, int dy)
{
    if (!IsEnabled())
        return;
    WORD units = GetCurrentPlotDoc(FALSE)->GetPageUnits();
    // Page y grows downwards. With the ruler origin at the bottom left, a move of 300 down is
    // therefore shown as -300, in line with FormatCursorPosition.
    int shownDy = CAppSettings::GetRulerOrgAtTopLeft() ? dy : -dy;
    SetText(STATUS_PANE_MEASURE, "dx=" + PageLength(dx, units) + ", dy=" + PageLength(shownDy, units));
}

void CMapStatusBar::SetDistance(double distance, WORD unit)
{
    char text[UNIT_TEXT_SIZE];
    FormatDistanceText(unit, distance, text);
    SetText(STATUS_PANE_MEASURE, text);
}

void CMapStatusBar::SetAngle(double degrees)
{
    CString text;
    text.Format("%.1lf\xB0", degrees);
    SetText(STATUS_PANE_MEASURE, text);
}

void CMapStatusBar::SetRadius(LPCRECT rect, double radius, WORD unit)
{
    if (!IsEnabled())
        return;
    // Indexed by unit - 1, so the order is tied to the unit numbers: unit 3 gives " m".
    static const char* const suffixes[] = { " mi", " km", " m", " cm", " mm", " ft", " usft",
                                            " yd", " naut", " in", " link", " chain", " rod" };
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    CString number = FormatNumber(*doc, radius);
    CString text;
    if (unit >= 1 && unit <= 13)
        text = "Radius = " + number + suffixes[unit - 1];
    else if (unit == 14)
        text = "Radius = " + number + (IsProjectionDefined(&doc->m_mapSettings.projection.m_params) ? "\xB0" : "");
    else {
        // Any other unit has no radius text, so the rectangle's size is shown instead; this is the
        // only use of rect.
        SetExtent(rect);
        return;
    }
    SetText(STATUS_PANE_MEASURE, text);
}

void CMapStatusBar::ClearPane(int pane)
{
    if (pane < 0 || pane > 3)
        THROW_ERROR(-1);
    // Without this, the next RestoreIdleText would bring the cleared message back.
    if (pane == STATUS_PANE_MESSAGE)
        m_strIdle.Empty();
    SetText(pane, "");
}

CString SelectionSummaryText(int count, LPCSTR singleDescription)
{
    CString text;
    if (count >= 2)
        text.Format("%d Objects Selected", count);
    else if (count == 1)
        text = singleDescription != NULL ? singleDescription : "";
    else
        text = "Nothing Selected";
    return text;
}

CString FormatCursorPosition(int x, int y)
{
    CPlotDoc& doc = *GetCurrentPlotDoc(FALSE);
    const double lpi = CAppSettings::GetLogPerInch();
    const RECT& page = doc.m_rcPage;
    const int type = doc.m_mapSettings.projection.m_params.type;
    switch (doc.GetCoordDisplayUnits()) {
    case COORD_UNITS_INCHES:
    case COORD_UNITS_CM: {
        // Page units become inches through lpi, and y is measured from the edge where the ruler
        // starts. An offset of 2 * lpi is 2 inches, or 5.08 in the centimetre case.
        double px = (x - page.left) / lpi;
        double py = (CAppSettings::GetRulerOrgAtTopLeft() ? y - page.top : page.bottom - y) / lpi;
        if (doc.GetCoordDisplayUnits() == COORD_UNITS_INCHES)
            return FormatPair(doc, "%s in, %s in", px, py);
        return FormatPair(doc, "%s cm, %s cm", px * 2.54, py * 2.54);
    }
    case COORD_UNITS_MAP:
    case COORD_UNITS_METRES: {
        POINT p = { x, y };
        tagGPOINT g;
        // Hides the page rectangle above within this case. It keeps the point as doubles for the
        // projection calls, while the unprojected branch uses the integer POINT.
        tagGPOINT page = { (double)x, (double)y };
        // Without a projection both units show plain map coordinates with no unit sign.
        if (type == PROJ_TYPE_NONE) {
            PageToMapPoints(&p, &g, 1);
            return FormatPair(doc, "%s, %s", g.x, g.y);
        }
        if (doc.GetCoordDisplayUnits() == COORD_UNITS_MAP) {
            // Projected maps show longitude and latitude through the projection's inverse.
            if (!PageToLonLatChecked(&page, &g, 1) || g.x == DBL_MAX || g.y == DBL_MAX)
                return "Outside projection limits";
            return FormatPair(doc, "%s\xB0, %s\xB0", g.x, g.y);
        }
        PageToMetres(&page, &g, 1);
        // DBL_MAX in either coordinate marks a point the projection cannot convert, so it is
        // tested before formatting.
        if (g.x == DBL_MAX || g.y == DBL_MAX)
            return "Outside projection limits";
        return FormatPair(doc, type == PROJ_TYPE_STATE_PLANE_FEET ? "%s usft, %s usft" : "%s m, %s m", g.x, g.y);
    }
    default:
        THROW_ERROR(-1);
    }
}
