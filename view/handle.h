// Selection handles of the current map view (eight inverted squares around the selection and a
// thin outline around each selected object) and the reshape vertex handles of the current
// document, which save and restore the pixels beneath them.
#pragma once
#include <windows.h>

// Handle shapes of a reshape set.
enum {
    HANDLE_SHAPE_SQUARE = 0,
    HANDLE_SHAPE_CIRCLE = 1
};

class CHandleSet
{
public:
    struct Entry {
        int x, y;          // page units
        HBITMAP saved;     // the pixels under the handle while it is shown
        BOOL shown;
    };

    // Bitmaps for every handle; a failed allocation throws the resource exception.
    CHandleSet(const POINT* points, int count, int shape, int width, int height, COLORREF color);
    virtual ~CHandleSet();

    int m_nShape;
    int m_nWidth;
    int m_nHeight;
    int m_nCount;
    Entry* m_entries;
    HBRUSH m_hBrush;

private:
    CHandleSet(const CHandleSet&) = delete;
    CHandleSet& operator=(const CHandleSet&) = delete;
};

// From the "HandleSize" setting and the screen resolution when recompute is set; TRUE.
BOOL ComputeHandleSize(BOOL recompute);
// Inner and outer handle sizes in pixels.
SIZE GetInnerHandleSize();
SIZE GetOuterHandleSize();

// The current view's handles around the current layer's selection: 0 or 8.
void ComputeSelectionHandles();
// The handles around a logical rectangle instead; NULL removes them.
void ComputeHandlesAroundRect(const RECT* extent);
// 0 to 7 for the first handle containing the client point (edges included), else -1.
int HitTestSelectionHandle(int x, int y);
// Inverts the handles (and, with several objects selected, their outlines); a given context
// keeps its state, without one the view's window context is used.
void DrawSelectionHandles(HDC dc);
// Nested hide and show; FALSE when there is no current map view.
BOOL ShowSelectionHandles(BOOL show);

// Reshape handles of the current document; misuse is an internal error (thrown).
// kind 1 gives squares, any other kind circles.
void CreateReshapeHandles(const POINT* points, int count, int kind);
void DestroyReshapeHandles();
// Same count, handles hidden.
void MoveReshapeHandles(const POINT* points, int count);
// Shows (saving the pixels) or removes (restoring them) the installed set; TRUE. Without a
// context the view's prepared client context is used.
BOOL DrawReshapeHandles(HDC dc, BOOL show);

// Gives the map view and the selection-handle guard these operations.
void InstallSelectionHandles();
