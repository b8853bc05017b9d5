// Dialog 511 "Browse Database": the records of a table of the current layer's source, one at a
// time, each field on a line of the record list.
#pragma once

#include <afxwin.h>
#include <afxctrl.h>

#include "libs/zvda/zvda.h"

class PlotLayer;

enum {
    IDD_BROWSE_DATABASE = 511,
    IDC_BROWSE_FIRST = 101,
    IDC_BROWSE_COPY = 102,
    IDC_BROWSE_LAST = 103,
    IDC_BROWSE_RECORD = 104,
    IDC_BROWSE_TABLE = 105,
    IDC_BROWSE_RECORDS = 107,
    IDC_BROWSE_COUNT = 108,
    IDC_BROWSE_PREVIOUS = 109,
    IDC_BROWSE_NEXT = 110,
    IDC_BROWSE_ENTER = 501,
    IDB_BROWSE_FIRST = 310,
    IDB_BROWSE_LAST = 311,
    IDB_BROWSE_NEXT = 312,
    IDB_BROWSE_PREVIOUS = 313
};

class CBrowseDatabaseDlg : public CDialog
{
public:
    explicit CBrowseDatabaseDlg(CWnd* parent = NULL);
    ~CBrowseDatabaseDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The record count, field count and current index as the dialog holds them.
    int GetRecordCount() const { return m_nRecords; }
    int GetCurrentRecord() const { return m_nCurrent; }

protected:
    void SelectTable();
    void GoToRecord(int index);
    void CloseCursor();
    void OnFirst();
    void OnLast();
    void OnNext();
    void OnPrevious();
    void OnEnter();
    void OnCopy();

    DECLARE_MESSAGE_MAP()

private:
    BOOL Browse(int operation, int index);

    PlotLayer* m_pLayer;
    CBitmap m_first, m_last, m_next, m_previous;
    DatabaseFieldRecord* m_pRecords;
    int m_nFields;
    int m_nRecords;
    int m_nCurrent;
    DWORD m_cursor;
    CString m_strTable;
    BOOL m_bCursorOpen;
    CComboBox m_tables;
    CListBox m_list;
};

// Runs the dialog for the current layer when it has a connection.
void BrowseDatabaseRecords(CWnd* parent);
