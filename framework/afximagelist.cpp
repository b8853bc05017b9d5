/*
 * Manages a common controls image list and forwards drawing and dragging to it. Both Create
 * functions end in Attach, which replaces the list held before. A drag goes through BeginDrag,
 * DragEnter, DragMove for mouse movement, DragLeave and EndDrag; after BeginDrag the calls don't
 * use m_hImageList, because Windows itself keeps the one current drag image.
 */
#include "afximagelist.h"
#include "afxdc.h"
#include "afxgdi.h"
#include "afxapp.h"

namespace {
void InitCommonControlsOnce()
{
    static BOOL done = FALSE;
    if (!done) {
        INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_WIN95_CLASSES };
        ::InitCommonControlsEx(&icc);
        done = TRUE;
    }
}
} // namespace

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    InitCommonControlsOnce();
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    InitCommonControlsOnce();
    // The bitmap is cut into images cx wide: 64 pixels with cx 16 give four.
    return Attach(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask,
                                       IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == NULL)
        return FALSE;
    // Runs after the NULL test, so a failed Create keeps the old list.
    DeleteImageList();
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    // The caller must now destroy the list.
    HIMAGELIST h = m_hImageList;
    m_hImageList = NULL;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == NULL)
        return FALSE;
    BOOL ok = ImageList_Destroy(m_hImageList);
    m_hImageList = NULL;
    return ok;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    // The list copies the pixels, so the caller keeps the bitmap. Returns the index of the first
    // new image, or -1.
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->m_hObject, crMask);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const
{
    return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    // The point counts from the window's upper left corner, not from its client area.
    return ImageList_DragEnter(pWndLock->GetSafeHwnd(), point.x, point.y);
}

BOOL CImageList::DragMove(CPoint pt)
{
    return ImageList_DragMove(pt.x, pt.y);
}

BOOL CImageList::DragLeave(CWnd* pWndLock)
{
    return ImageList_DragLeave(pWndLock->GetSafeHwnd());
}

BOOL CImageList::DragShowNolock(BOOL bShow)
{
    // Hide the image before repainting beneath it during a drag, then show it again.
    return ImageList_DragShowNolock(bShow);
}

void CImageList::EndDrag()
{
    ImageList_EndDrag();
}
