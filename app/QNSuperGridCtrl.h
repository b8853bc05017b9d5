// CQNSuperGridCtrl: the grid of the Object Property Manager. It lists every object of one
// layer's object list with eleven property columns, keeps the rows in step with the list,
// sorts the layer's objects by a column (a header click), deletes the selected objects (Delete),
// stores edited PID and SID texts and writes the "Object Properties" report (a right click on
// the header).
#pragma once
#include "SuperGridCtrl.h"
#include <afxarray.h>

class DisplayList;
class DisplayObject;

enum {
    PROPCOL_OBJECT = 0,
    PROPCOL_PID = 1,
    PROPCOL_SID = 2,
    PROPCOL_LINEFILL = 3,
    PROPCOL_SYMBOL = 4,
    PROPCOL_FONT = 5,
    PROPCOL_VERTICES = 6,
    PROPCOL_LENGTH = 7,
    PROPCOL_AREA = 8,
    PROPCOL_DIRECTION = 9,
    PROPCOL_SUBPOLYGONS = 10,
    PROPCOL_COUNT = 11
};

// Report options.
enum { PROPREPORT_SELECTED = 0x1, PROPREPORT_VISIBLE = 0x2, PROPREPORT_QUOTE_IDS = 0x4 };

// The column's heading and its width in average character widths.
LPCSTR GetPropertyColumnHeading(int column);
int GetPropertyColumnWidthFactor(int column);

// The report of the list's objects in grid order: two heading lines (with the unit names), one
// line per object passing the filters, cells separated by tabs, lines ended by CR LF; tab stops
// as running sums of the column widths. Tabs and line breaks inside a cell become spaces, and a
// quoted ID doubles its quotes, so that every line keeps its cells.
void BuildPropertyReport(DisplayList* list, WORD options, LPCSTR distanceUnit, LPCSTR areaUnit, CString* text,
                         CArray<int>* tabStops);

class CQNSuperGridCtrl : public CSuperGridCtrl
{
public:
    CQNSuperGridCtrl();

    void SetupColumns();
    void SetDisplayList(DisplayList* list);
    void FillFromList();
    void SelectObjectRow(DisplayObject* object, BOOL select, BOOL ensureVisible);
    void SetRowSelected(int row, BOOL select, BOOL ensureVisible);
    void InsertObjectRow(DisplayObject* object);
    void RemoveObjectRow(int row);
    void RedrawObjectRow(DisplayObject* object);
    void RedrawObjectRowIfVisible(DisplayObject* object);
    void RedrawGrid();
    void EnsureObjectVisible(DisplayObject* object);
    DisplayObject* GetObjectAtRow(int row) const { return GetRowObject(row); }
    void RunPropertyReport();
    // A header click on the column: the Sort dialog and the sort (one undo step).
    void SortColumn(int column);

    int GetRowImage(GridRowNode* node) override;
    void OnRowClick(UINT nFlags, CPoint point, LVHITTESTINFO* hit) override;
    CImageList* CreateDragImage(int row) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Kept for the program's run.
    static BOOL s_bSortAscending;
    static BOOL s_bSortIgnoreCase;
    static WORD s_wReportOptions;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnHelpHitTest(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    CImageList m_typeImages;
};
