// CSqlDlg: the free SQL dialog over the layer's database: statements, tables, fields,
// operators and aggregates inserted into the statement box, which runs only when Run Query
// is pressed; List Table Records shows a whole table. A statement that changed the layer's own
// table reloads it into the layer's worksheet when the dialog closes.
#pragma once

#include <afxwin.h>

class PlotLayer;

class CSqlDlg : public CDialog
{
public:
    enum { IDD = 556 };
    explicit CSqlDlg(CWnd* parent = NULL);

    PlotLayer* m_pLayer;
    CString m_strSql;
    BYTE m_bReloadOnClose;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnInsertStatement();
    void OnInsertTable();
    void OnInsertField();
    void OnInsertOperator();
    void OnInsertFunction();
    void OnTableChanged();
    void OnRunQuery();
    void OnListTableRecords();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void InsertText(const char* text, int caretBack = 0);
    void InsertName(int listId);
    BOOL CountRecords(const char* table, INT32* count);
};

extern const char* const SqlStatements[9];

// Command 1132: the dialog with the kept statement, which is stored again after Close.
void SqlCommand(CWnd* owner);
