// CImageList: a row of equal-sized images with masks, drawn into device contexts, and the one
// drag image of the program that follows the pointer over a window.
#pragma once
#include "afxwnd.h"
#include <commctrl.h>

class CDC;
class CBitmap;

class CImageList
{
public:
    CImageList() : m_hImageList(NULL) {}
    ~CImageList() { DeleteImageList(); }

    HIMAGELIST m_hImageList;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return this != NULL ? m_hImageList : NULL; }

    // Empty: images cx by cy, nFlags ILC_COLOR* with ILC_MASK for masks.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From a bitmap resource cut into images cx wide; crMask is the transparent colour.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL GetIconSize(int& cx, int& cy) const { return ImageList_GetIconSize(m_hImageList, &cx, &cy); }
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    // The colour crMask of the bitmap becomes transparent; the image's index, -1 on failure.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    // nStyle: ILD_NORMAL, ILD_TRANSPARENT, ILD_BLEND50 ...
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;

    // Dragging: image nImage with its hot spot; DragEnter locks the window and shows the image
    // at a point of its window rectangle; DragMove is in those coordinates too.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt);
    static BOOL DragLeave(CWnd* pWndLock);
    static BOOL DragShowNolock(BOOL bShow);
    static void EndDrag();

private:
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
};
