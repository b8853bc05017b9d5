// CRecordListCtrl: a two-column list of one worksheet row (a line per used column: its header
// and the row's value), whose values are edited in place and written back into the row of the
// shown object. Line i stands for sheet column first used column + i.
#pragma once

#include "ui/EditListCtrl.h"

class CListCellEdit;
class CWksDoc;
class DisplayObject;
class PlotLayer;

// The control ids of the Object Data Manager's list and of its in-place editor.
const UINT IDC_OBJECT_DATA_LIST = 175;

class CRecordListCtrl : public CEditListCtrl
{
public:
    CRecordListCtrl();
    ~CRecordListCtrl() override;

    void InitColumns();
    void SetLayer(PlotLayer* layer);
    void Clear();
    // Clear, then show the one selected object of the layer when there is one.
    void ShowSingleSelected();
    void ShowObject(DisplayObject* object, BOOL selected);
    void OnWorksheetChanged(CWksDoc* worksheet, BOOL closing);
    BOOL FillFromRow(int row);
    void AddLine(const char* header, const char* value, int index);
    void SetCheckedRow(int line);
    // Header, tab, value and CR LF per line; answers the longest header's length.
    int GetRecordText(CString& out);
    CListCellEdit* EditCell(int line, int column);
    void ReportObjectData();
    // Ctrl + click: a new last line for the next column, its value opened for editing.
    void AddColumnLine();
    // The edited text of a line's value written into the shown object's row; FALSE when
    // nothing was written.
    BOOL WriteValue(int line, const char* text);

    DisplayObject* GetShownObject() const { return m_pObject; }
    // The object whose row a caller fills the list from (the region records' own choice).
    void SetShownObject(DisplayObject* object) { m_pObject = object; }
    PlotLayer* GetLayer() const { return m_pLayer; }
    // The sheet column of a line.
    int LineColumn(int line) const { return m_nFirstColumn + line; }

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnHelpHitTest(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL FillForObject(DisplayObject* object);
    // The shown object's worksheet row, -1 when none.
    int ShownObjectRow();
    // The one selected object of the layer's list, else NULL.
    DisplayObject* SingleSelected() const;

    DisplayObject* m_pObject;
    PlotLayer* m_pLayer;
    int m_nFirstColumn;
    HIMAGELIST m_hImages;
};
