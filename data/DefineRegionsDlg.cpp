// The Define Regions by PIDs dialog and the region copies of boundaries.
#include "DefineRegionsDlg.h"
#include "RegionSet.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/mapobj.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "libs/RuZodOdi3/Bundles.h"

#include <cstring>

namespace {

// Fills a list with the label texts of the closed boundaries in the current layer and, on OK,
// makes a new region from each selected one. The dialog keeps no object pointers: the label text
// is the only link, so OnOK walks the object list again to find the boundary behind a selected
// line. CreateRegionFromObject then branches on the type code to CopyArea or CopySolid, which map
// the geometry through the object's transform before creating the region. The new regions and the
// deletion of old ones share one undo scope.
const int IDC_BOUNDARY_LIST = 100;
const int PID_SIZE = 256;
const int LIST_EXTENT = 2048;

enum : WORD { REGION_CIRCLE = 1124, REGION_SQUARE = 1125, REGION_RECTANGLE = 1126, REGION_AREA = 1127 };

// Filling the list and looking up a selected line both go through this test, so a line offered in
// the dialog can be found again on OK. An object with no label or an empty one has no text to pick
// it by and is left out.
BOOL IsCandidate(DisplayObject* object)
{
    BYTE type = object->GetTypeCode();
    if (type != DO_AREA && type != DO_RECTANGLE && type != DO_SQUARE && type != DO_CIRCLE)
        return FALSE;
    DisplayObject* label = object->GetPIDLabel();
    return label && !((DL_Text*)label)->m_text.IsEmpty();
}

DisplayList* CurrentList()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc && doc->m_layers.m_pCurrent ? doc->m_layers.m_pCurrent->GetObjectList() : NULL;
}

BOOL CopyArea(DL_Area* area, DisplayList* list)
{
    const UINT n = area->m_nVertices;
    tagGPOINT* vertices = (tagGPOINT*)MemAlloc((size_t)n * sizeof(tagGPOINT));
    if (area->GetTransform())
        MapPointsToPage(vertices, area->m_pVertices, area->GetTransform(), n);
    else
        memcpy(vertices, area->m_pVertices, (size_t)n * sizeof(tagGPOINT));
    UINT* sizes = NULL;
    if (area->m_pContourSizes && area->m_nContours > 0) {
        // Only this function holds the vertices so far, so a throw from the second allocation has
        // to free them before it travels on.
        try {
            sizes = (UINT*)MemAlloc(area->m_nContours * sizeof(UINT));
        } catch (...) {
            MemFree(vertices);
            throw;
        }
        memcpy(sizes, area->m_pContourSizes, area->m_nContours * sizeof(UINT));
    }
    FILLBUNDLE fill;
    zvc::InitFillBundle(fill, 0, 0, 2, -1, 1.0f);
    LINEBUNDLE line;
    zvc::InitLineBundle(line, RGB(255, 0, 0), 2, 0);
    // An area that stores no contour count is passed on as one contour, with NULL sizes.
    DL_Area* made = CreateArea(list, REGION_AREA, vertices, n, sizes, area->m_nContours ? area->m_nContours : 1,
                               &line, &fill, 3);
    if (!made) {
        MemFree(sizes);
        return FALSE;
    }
    return TRUE;
}

BOOL CopySolid(DL_Solid* solid, DisplayList* list)
{
    WORD command = solid->IsCircle() ? REGION_CIRCLE : solid->IsSquare() ? REGION_SQUARE : REGION_RECTANGLE;
    tagGRECT rect = solid->m_shape;
    if (solid->GetTransform()) {
        tagGPOINT corners[2] = { { rect.left, rect.top }, { rect.right, rect.bottom } };
        MapPointsToPage(corners, corners, solid->GetTransform(), 2);
        rect = { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    }
    // CreateRegionFromObject returns early when there is no current list, and a list needs a
    // document, so the pointer is used here without a test.
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return CreateSolid(list, solid->GetTypeCode(), command, 0, &rect, &doc->m_defLine, &doc->m_defFill, 0, 0, 3) !=
           NULL;
}

} // namespace

BOOL CreateRegionFromObject(DisplayObject* boundary)
{
    DisplayList* list = CurrentList();
    if (!boundary || !list)
        return FALSE;
    switch (boundary->GetTypeCode()) {
    case DO_AREA:
        return CopyArea((DL_Area*)boundary, list);
    case DO_RECTANGLE:
    case DO_SQUARE:
    case DO_CIRCLE:
        return CopySolid((DL_Solid*)boundary, list);
    default:
        return FALSE;
    }
}

BEGIN_MESSAGE_MAP(CDefineRegionsByPIDDlg, CDialog)
    ON_CONTROL(LBN_DBLCLK, IDC_BOUNDARY_LIST, OnOK)
END_MESSAGE_MAP()

CDefineRegionsByPIDDlg::CDefineRegionsByPIDDlg(CWnd* parent) : CDialog(IDD, parent)
{
}

BOOL CDefineRegionsByPIDDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox* boundaries = (CListBox*)GetDlgItem(IDC_BOUNDARY_LIST);
    boundaries->SendMessage(WM_SETREDRAW, FALSE);
    // A list box does not work out its own scroll width; without an extent, long labels would be
    // cut off at the right edge.
    boundaries->SendMessage(LB_SETHORIZONTALEXTENT, LIST_EXTENT);
    if (DisplayList* list = CurrentList())
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (IsCandidate(object))
                boundaries->AddString(((DL_Text*)object->GetPIDLabel())->m_text);
        }
    boundaries->SendMessage(WM_SETREDRAW, TRUE);
    boundaries->Invalidate();
    return TRUE;
}

void CDefineRegionsByPIDDlg::OnOK()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    DisplayList* list = CurrentList();
    if (!doc || !list)
        return;
    CUndoScope scope(IDS_UNDO_CREATION);
    // With the flag clear, the regions already in the layer go first. The flag is then set, so a
    // later OK adds to the regions made here.
    if (!doc->m_bAddRegions)
        DeleteCurrentLayerRegions();
    // The old flag must be saved before the assignment, or undo would bring back the new value.
    UndoSaveBytes(&doc->m_bAddRegions, sizeof doc->m_bAddRegions);
    doc->m_bAddRegions = 1;
    CListBox* boundaries = (CListBox*)GetDlgItem(IDC_BOUNDARY_LIST);
    int selected = (int)boundaries->SendMessage(LB_GETSELCOUNT);
    for (int line = 0, handled = 0, n = boundaries->GetCount(); line < n && handled < selected; line++) {
        if (boundaries->GetSel(line) <= 0)
            continue;
        handled++;
        // LB_GETTEXT takes no buffer size, so the length is checked first; 255 characters plus the
        // terminator just fit.
        if (boundaries->SendMessage(LB_GETTEXTLEN, line) >= PID_SIZE)
            THROW_ERROR(-1);
        char pid[PID_SIZE] = "";
        boundaries->SendMessage(LB_GETTEXT, line, (LPARAM)pid);
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            // The first object with this exact text, case included, is taken. Leaving the loop at
            // once also means the walk does not go on over a list that was just handed to the
            // region creation.
            if (IsCandidate(object) && ((DL_Text*)object->GetPIDLabel())->m_text == pid) {
                CreateRegionFromObject(object);
                break;
            }
        }
    }
    scope.End(TRUE);
    EndDialog(IDOK);
}
