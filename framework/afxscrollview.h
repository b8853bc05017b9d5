// CScrollView: a view larger than its window, scrolled by its scroll bars; OnPrepareDC maps the
// scroll position.
#pragma once
#include "afxview.h"

class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();

    // Page and line default to a tenth of the total and of the page.
    static const SIZE sizeDefault;
    // Sizes in logical units of nMapMode (MM_TEXT, MM_LOMETRIC...).
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // The whole of sizeTotal (logical units) scaled into the window, with no scroll bars
    // (MM_ANISOTROPIC).
    void SetScaleToFitSize(SIZE sizeTotal);

    // The top-left corner shown, in logical units.
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;

    // nScrollCode: MAKEWORD(horizontal code, vertical code), 0xFF for none. TRUE when the position changed.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    // Moves the position by sizeScroll device units, limited to the scroll range.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;

    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

protected:
    DECLARE_MESSAGE_MAP()

    // Shows the scroll bars that the total size needs at the window's size and keeps the position in range.
    void UpdateBars();
    void ScrollToDevicePosition(POINT ptDev);
    // A size in the map mode's logical units as device units (absolute values).
    CSize LogicalToDevice(SIZE size) const;

    int m_nMapMode;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    BOOL m_bScaleToFit;
    BOOL m_bInsideUpdate;
};
