// The digitizing tool and its command.
#include "DigitizeTool.h"
#include "CalibCornerTool.h"
#include "CalibMarker.h"
#include "DigitEditWindow.h"

#include "core/geom/GeomRect.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "ui/CoordUnitsDialogs.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include "view/PlotViewShell.h"

#include <float.h>
#include <stdio.h>

namespace {

const int STATUS_PANE_MEASURE = 2;
// Marker half-length in thousandths of an inch.
const int MARKER_HALF_MILS = 25;

// Units chosen last, for the next run of the command.
int s_units = COORD_UNITS_MAP;

BOOL IsLastActivatedView(CView* view)
{
    const PlotViewShell& shell = GetPlotViewShell();
    return shell.getActiveView != NULL && shell.getActiveView() == view;
}

} // namespace

CDigitizeTool::CDigitizeTool(int units)
    : CTool(ID_DIGITIZE), m_wFlags(0), m_hFrame(NULL), m_hEdit(NULL), m_path{}, m_units(units)
{
    m_hCursor = LoadDigitizeCursor();
    // Starts without an area, so the destructor's test finds nothing to repaint until a marker has
    // been drawn.
    ResetBoundsRect(&m_dirty);
}

// DestroyWindow sends no WM_CLOSE, so no prompt appears here; asking is CanPop's part and has to
// come earlier. The window goes while the tool's members still exist, since its WM_DESTROY handler
// writes to them.
CDigitizeTool::~CDigitizeTool()
{
    if (m_hFrame != NULL) {
        m_wFlags &= ~DIGIT_TEXT_CHANGED;
        ::DestroyWindow(m_hFrame);
    }
    CView* view = GetCurrentPlotView(TRUE);
    if (!IsPlotView(view))
        return;
    // Markers are drawn straight onto the view, so repainting their area erases them.
    if (m_dirty.left <= m_dirty.right && m_dirty.top <= m_dirty.bottom)
        ::InvalidateRect(view->m_hWnd, &m_dirty, TRUE);
    if (IsLastActivatedView(view) && GetPlotViewShell().showExtent)
        GetPlotViewShell().showExtent(NULL);
}

BOOL CDigitizeTool::CanPop()
{
    return m_hFrame == NULL || PromptSaveDigitText(m_hFrame);
}

// A cancelled prompt swallows Escape: the base class does not see the key and the tool stays.
void CDigitizeTool::OnKeyDown(CPlotView* view, UINT key, UINT repeat, UINT flags)
{
    if (key == VK_ESCAPE && !CanPop())
        return;
    CTool::OnKeyDown(view, key, repeat, flags);
}

// Takes the point from client to logical page units, then by the map: without a projection to map
// units, with COORD_UNITS_MAP to longitude and latitude, otherwise to metres. DBL_MAX in either
// coordinate marks a point without a result. On FALSE, x and y are left unwritten.
BOOL CDigitizeTool::FormatPosition(CPlotView* view, const POINT* point, char* x, char* y, int size) const
{
    POINT logical = *point;
    view->ClientDPtoLP(&logical, 1);
    const tagGPOINT page = {(double)logical.x, (double)logical.y};
    tagGPOINT at;
    CPlotDoc* doc = view->GetDocument();
    if (!IsProjectionDefined(&doc->m_mapSettings.projection.m_params))
        PageToMapGPoints(&page, &at, 1);
    else if (m_units == COORD_UNITS_MAP) {
        if (!PageToLonLatChecked(&page, &at, 1))
            return FALSE;
    } else
        PageToMetres(&page, &at, 1);
    if (at.x == DBL_MAX || at.y == DBL_MAX)
        return FALSE;
    FormatLabelValue(&doc->m_defNumberFormat, &at.x, x, size);
    FormatLabelValue(&doc->m_defNumberFormat, &at.y, y, size);
    return TRUE;
}

void CDigitizeTool::OnMouseMove(CPlotView* view, UINT, POINT* point)
{
    if (!IsLastActivatedView(view) || GetPlotViewShell().setPaneText == NULL)
        return;
    char x[64], y[64], text[160];
    if (FormatPosition(view, point, x, y, sizeof x))
        snprintf(text, sizeof text, "X=%s, Y=%s", x, y);
    else
        snprintf(text, sizeof text, "%s", "Outside projection limits");
    GetPlotViewShell().setPaneText(STATUS_PANE_MEASURE, text);
}

// The position is converted first, so a click outside the limits opens no editor. Creating the
// window sets m_hEdit through WM_CREATE, so the line can be inserted at once.
void CDigitizeTool::OnLButtonDown(CPlotView* view, UINT, POINT* point)
{
    char x[64], y[64];
    if (!FormatPosition(view, point, x, y, sizeof x)) {
        // A position outside the projection's limits has no coordinates to record.
        ::MessageBeep(MB_OK);
        return;
    }
    if (m_hFrame == NULL && CreateDigitEditWindow(this, view->m_hWnd) == NULL)
        return;
    char line[160];
    snprintf(line, sizeof line, "%s, %s\r\n", x, y);
    InsertDigitLine(m_hEdit, line);

    HDC dc = ::GetDC(view->m_hWnd);
    DrawMarker(dc, *point, MARKER_HALF_MILS);
    ::ReleaseDC(view->m_hWnd, dc);
    const SIZE h = MarkerHalfSize(MARKER_HALF_MILS);
    // The extra 1 covers the last pixel, as a rectangle's right and bottom edges are exclusive:
    // with a half size of 2 at x = 100 the range is 98 to 103, pixels 98 to 102.
    const POINT corners[2] = {{point->x - h.cx, point->y - h.cy}, {point->x + h.cx + 1, point->y + h.cy + 1}};
    for (const POINT& p : corners)
        IncludePointInRect(&p, &m_dirty);
}

BOOL CDigitizeTool::AllowCommand(CPlotView*, UINT commandId)
{
    if (!CanPop())
        return FALSE;
    // Copied first because PopAndDeleteSelf deletes this object. A second 1105 then returns FALSE
    // and only ends the tool, while another command returns TRUE and goes on.
    const WORD own = m_wCommandId;
    PopAndDeleteSelf();
    return commandId != own;
}

// Without a projection the dialog is skipped and the units passed on have no effect, since
// FormatPosition tests the projection first. Cancel leaves s_units unchanged.
BOOL OnDigitize()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (doc == NULL)
        return TRUE;
    if (IsProjectionDefined(&doc->m_mapSettings.projection.m_params)) {
        CChooseCoordUnitsDlg dialog(doc, AfxGetMainWnd());
        dialog.m_nUnits = s_units;
        if (dialog.DoModal() != IDOK)
            return TRUE;
        s_units = dialog.m_nUnits;
    }
    doc->PushTool(new CDigitizeTool(s_units));
    return TRUE;
}

// A missing document, layer or object list carries through as NULL and gives FALSE.
BOOL IsDigitizeEnabled()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc != NULL ? doc->m_layers.m_pCurrent : NULL;
    DisplayList* objects = layer != NULL ? layer->GetObjectList() : NULL;
    return objects != NULL && objects->HasIDCapableObjects();
}

// Goes by the command id, so a tool of another class with the same id counts as well.
BOOL IsDigitizeChecked()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CTool* tool = doc != NULL ? doc->GetCurrentTool() : NULL;
    return tool != NULL && tool->GetCommandId() == ID_DIGITIZE;
}

int GetDigitizeUnits()
{
    return s_units;
}
