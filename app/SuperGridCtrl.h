// CSuperGridCtrl: an owner-drawn report list of the objects of one object list, one row per
// object (the front-most first, ID labels not counted). The list control holds no rows of its
// own (owner data): it keeps the number of rows and their selection, and each row is read from
// its object when drawn, so that many rows come and go in one update. It acts on the objects:
// clicks and keys select them in the map, the marker of the first column shows and hides an
// object, Enter and a double click edit a cell or open the object properties, Ctrl with the
// arrow and paging keys changes the drawing order, and rows are dragged to a new place in it.
// The object property grid (CQNSuperGridCtrl) builds on it.
#pragma once
#include <afxcmnctrl.h>
#include <afximagelist.h>
#include <afxwin.h>
#include <vector>
#include "ObjectRowIndex.h"

class DisplayList;
class DisplayObject;

struct GridRowInfo {
    CString label;   // the object's type name
    int image = -1;  // its type code; -1 none
};

// A row described from its object.
struct GridRowNode {
    GridRowInfo* info = nullptr;
};

const UINT IDC_INPLACE_EDIT = 0x1234;

class CSuperGridCtrl : public CListCtrl
{
public:
    CSuperGridCtrl();
    ~CSuperGridCtrl() override;

    // Adds report view, always-show-selection, shared image lists and fixed owner-draw.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The number of rows; the rows' selection is set again from the objects' (SyncSelection)
    // when the message loop next runs, unless sooner asked for.
    void SetRowCount(int rows);
    // One row fewer, the keyboard's anchor kept on the row that took the removed one's place.
    void RemoveRow(int row);
    void DeleteAllRows();
    int GetRowCount() const { return GetItemCount(); }
    // The row described, in a node the grid keeps until the next call; NULL past the end.
    GridRowNode* GetRowNode(int row) const;
    int GetFirstSelectedRow();
    // The rows selected as their objects are, and the last of them focused.
    void SyncSelection();
    // The selection brought up to date if rows came or went since it was last set.
    void SyncSelectionIfStale();
    void RedrawRow(int row);

    DisplayList* GetShownList() const { return m_pList; }
    int GetFocusColumn() const { return m_nFocusColumn; }
    int GetAnchorRow() const { return m_nAnchorRow; }
    BOOL IsDragging() const { return m_bDragging; }
    int GetDropRow() const { return m_nDropRow; }

    // The row's object: the list's objects from its tail, ID labels skipped; NULL past the end.
    DisplayObject* GetRowObject(int row) const;
    // The object's row, -1 when the grid does not list it.
    int GetObjectRow(DisplayObject* object) const;
    BOOL IsCellEditable(int row, int column);
    // A PID or SID cell edits its label object; TRUE when it did.
    BOOL EditLabelObject(int row, int column);
    void EditCell(int row, int column);
    void EditSelectionProperties();
    void ToggleObjectVisibility(DisplayObject* object, BOOL notify);

    // The map selection follows a click (mouse keys from the keyboard state) or a key.
    void SelectRowsFromClick(int row);
    void SelectRowsFromKey(int row);

    // The text cut to width (with margin) and ended with "..."; one buffer shared by all calls.
    static LPCSTR ShortenText(CDC* pDC, LPCSTR text, int width, int margin);
    // 0 no row, 1 a visibility marker toggled, 3 a row.
    int ProcessRowHit(int x, int y, LVHITTESTINFO* hit);
    void EnsureColumnVisible(int position);
    // The row a drag would drop on, -1 in the middle half of a row or under no row.
    int GetDropRowAt(int rowUnder, CPoint point);
    CImageList* CreateRowDragImage(int row);

    virtual int GetRowImage(GridRowNode* node);
    virtual COLORREF GetFocusCellColour();
    virtual void OnRowClick(UINT nFlags, CPoint point, LVHITTESTINFO* hit);
    virtual CImageList* CreateDragImage(int row);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    LRESULT OnDrawItem(WPARAM, LPARAM);
    LRESULT OnMeasureItem(WPARAM, LPARAM);
    void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    // A row's text, type icon, indent and marker slot asked by the list control.
    void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    // The row found for the list control's search by text (typed letters).
    void OnFindItem(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnResumeRedraw(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    // Key handling before translation; TRUE when the key was handled.
    BOOL HandleKey(UINT key);
    void SelectRows(int row, int first, int last, BOOL shift, BOOL ctrl, BOOL fromKey);
    void EndRowDrag();
    void MoveSelectionInOrder(void (*move)(), BOOL scrollFirst);
    void EnsureFirstSelectedVisible();
    void RefreshPrismIfArea(BOOL anyArea);
    // The type icons and then the two visibility markers drawn once over the window colour
    // (again when that colour changes), for the rows to copy; FALSE when they cannot be.
    BOOL PreparePictures();
    void FreePictures();

    DisplayList* m_pList;
    // Rows to objects and back, rebuilt when the list has changed.
    mutable ObjectRowIndex m_rowIndex;
    int m_cxSmallIcon;
    int m_cySmallIcon;
    mutable GridRowInfo m_rowInfo;
    mutable GridRowNode m_rowNode;
    mutable CString m_dispText;
    int m_nFocusColumn;
    int m_nAnchorRow;
    int m_nDragSource;
    int m_nDropRow;
    BOOL m_bDragging;
    HIMAGELIST m_hSmallImages;
    CImageList m_markers;
    int m_cxMarker;
    int m_cyMarker;
    HCURSOR m_hDragCursor;
    HCURSOR m_hNoDropCursor;
    BOOL m_bScrollTimer;
    int m_nHighlightRow;
    HDC m_hPictures;
    HBITMAP m_hPicturesBitmap;
    HGDIOBJ m_hPicturesOldBitmap;
    COLORREF m_picturesBack;
    int m_nPictureIcons;
    // Rows added and removed one by one are drawn once, when the message loop next runs, with
    // their selection set then.
    static const UINT WM_RESUME_REDRAW = WM_APP + 0x51;
    BOOL m_bRedrawHeld;
    void HoldRedraw();
    // Rows came or went since the selection was last set from the objects.
    BOOL m_bSelectionStale;
};
