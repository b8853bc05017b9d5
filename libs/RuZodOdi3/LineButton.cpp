// The line sample button: the button face with the line across its middle.
#include "LineButton.h"
#include "LineStyleTable.h"
#include "ZvcDC.h"
#include "libs/dozizur2/GdcCreate.h"

namespace zvc {

BEGIN_MESSAGE_MAP(CLineButton, CButton)
    ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CLineButton::CLineButton() : m_line{0, ZVC_LS_SOLID, 0, 0}, m_pTable(NULL)
{
}

void CLineButton::SetLine(const LINEBUNDLE& line, const CLineStyleTable* table)
{
    m_line = line;
    // Only the pointer is kept, so the table must outlive the button's last drawing. Before the
    // window exists the values are just stored, as there is no style to change yet.
    m_pTable = table;
    if (m_hWnd == NULL)
        return;
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    Invalidate();
}

LRESULT CLineButton::OnDrawItem(WPARAM, LPARAM lParam)
{
    const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
    RECT face = item->rcItem;
    UINT edge = (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED;
    DrawEdge(item->hDC, &face, edge, BF_RECT | BF_MIDDLE | BF_ADJUST);
    if (!(item->itemState & ODS_DISABLED)) {
        // One pixel per logical unit on the button: the width in pixels of the screen's inch.
        const int saved = SaveDC(item->hDC);
        // A wide line must not paint over the raised edge; RestoreDC lifts this clip again before
        // the focus rectangle is drawn.
        IntersectClipRect(item->hDC, face.left, face.top, face.right, face.bottom);
        ZvcDC dc(ImaCreateHdcGDC(item->hDC, IMA_GDC_WINDOW, 0, 0));
        // SetLineBundle takes a reference, so an empty table stands in when none was given.
        static const CLineStyleTable none;
        dc.SetLineBundle(m_line, m_pTable ? *m_pTable : none);
        // Thousandths of an inch become pixels: a width of 20 at 96 pixels an inch gives 1.92.
        dc.SetLineWidth(m_line.width * GetDeviceCaps(item->hDC, LOGPIXELSX) / 1000.0);
        const double y = (face.top + face.bottom) / 2;
        const tagGPOINT points[2] = {{(double)face.left + 2, y}, {(double)face.right - 3, y}};
        dc.Polyline(points, 2);
        // The GDC made above is deleted here, then detached so that dc does not go on holding a
        // dead handle.
        ImaDeleteGDC(dc.GetHGDC());
        dc.SetHGDC(NULL);
        RestoreDC(item->hDC, saved);
    }
    if (item->itemState & ODS_FOCUS) {
        InflateRect(&face, -1, -1);
        DrawFocusRect(item->hDC, &face);
    }
    return TRUE;
}

}  // namespace zvc
