/*
 * Shows the current document over the whole screen by borrowing the mapping of its view and
 * scaling it. ShowFullScreen creates the window and then disables the main frame; a click or
 * Escape leads to Close, which enables the frame and destroys the window. The object deletes
 * itself at the end of that, so it must be allocated with new.
 */
#include "FullScreen.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "CurrentDocGuard.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "gdc.h"

IMPLEMENT_DYNAMIC(CFullScreen, CWnd)

BEGIN_MESSAGE_MAP(CFullScreen, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const DWORD FULLSCREEN_DC_FLAGS = 6;
} // namespace

void CFullScreen::PostNcDestroy()
{
    delete this;
}

// A view of 800 x 600 on a screen of 1600 x 900 turns an extent of 400, 300 into 800, 450. An
// empty view leaves the mapping unchanged, which avoids dividing by zero.
void CFullScreen::StretchViewport(SIZE view, SIZE screen, POINT* origin, POINT* extent)
{
    if (view.cx <= 0 || view.cy <= 0)
        return;
    *origin = {MulDiv(origin->x, screen.cx, view.cx), MulDiv(origin->y, screen.cy, view.cy)};
    *extent = {MulDiv(extent->x, screen.cx, view.cx), MulDiv(extent->y, screen.cy, view.cy)};
}

BOOL CFullScreen::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        Close();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CFullScreen::Close()
{
    // The frame is enabled before the window goes, so that it can take the activation. After
    // DestroyWindow the object no longer exists.
    if (CWnd* main = AfxGetMainWnd()) {
        main->EnableWindow(TRUE);
        main->BringWindowToTop();
    }
    DestroyWindow();
}

void CFullScreen::OnLButtonDown(UINT, CPoint)
{
    Close();
}

void CFullScreen::OnRButtonDown(UINT, CPoint)
{
    Close();
}

void CFullScreen::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    {
        // With no view guarded, the lookup yields the active view if it shows this document, else
        // the document's first view.
        CCurrentDocGuard guard(m_pDoc, NULL);
        CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(TRUE));
        if (view != NULL) {
            CWndGDC gdc(m_hWnd, 0, FULLSCREEN_DC_FLAGS);
            view->PrepareGDC(&gdc);
            // What the view shows, stretched on each axis to the screen.
            CRect v, f;
            view->GetClientRect(&v);
            GetClientRect(&f);
            POINT origin, extent;
            gdc.GetViewport(&origin, &extent);
            StretchViewport(v.Size(), f.Size(), &origin, &extent);
            gdc.SetViewport(&origin, &extent);
            // While this flag is set ShouldAbortDrawing returns FALSE, so waiting input does not
            // cut the picture short.
            CAppSettings::SetStateFlags(CAppSettings::GetStateFlags() | PAINT_DRAWING);
            // One pixel is added on each side before converting to logical units, so rounding does
            // not lose the edges.
            f.InflateRect(1, 1);
            gdc.DevToLog((POINT*)&f, 2);
            m_pDoc->DrawLayers(&gdc, &f, FALSE);
            CAppSettings::SetStateFlags(CAppSettings::GetStateFlags() & ~PAINT_DRAWING);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL ShowFullScreen()
{
    char title[257] = "";
    CWnd* main = AfxGetMainWnd();
    if (main != NULL && main->m_hWnd != NULL)
        main->GetWindowText(title, 256);
    CFullScreen* window = new CFullScreen(GetCurrentPlotDoc());
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), NULL);
    // A window that failed its creation has deleted its object on its last message.
    if (!window->CreateEx(0, cls, title, WS_POPUP, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                          ::GetSystemMetrics(SM_CYSCREEN), NULL, NULL))
        return FALSE;
    window->ShowWindow(SW_SHOWNORMAL);
    window->UpdateWindow();
    window->SetFocus();
    // Done last, so a failed creation leaves the main frame usable.
    if (main != NULL && main->m_hWnd != NULL)
        main->EnableWindow(FALSE);
    return TRUE;
}
