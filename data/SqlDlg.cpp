// The SQL dialog.
#include "SqlDlg.h"
#include "DatabaseTables.h"
#include "QueryDlg.h"

#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

#include <commctrl.h>

namespace {

// Runs a dialog in which double-clicked list entries are pasted into a statement box and the
// statement is run against the layer's database. SqlCommand supplies the layer and the stored
// statement before DoModal, and the insert handlers all end in InsertText. OnRunQuery copies the
// box into m_strSql, shows the results and, after a change, refreshes the lists and may set
// m_bReloadOnClose. OnOK acts on that flag, so the worksheet is reloaded once at closing and not
// after each statement.
enum {
    IDC_STATEMENTS = 102,
    IDC_SQL_TABLES = 104,
    IDC_SQL_FIELDS = 106,
    IDC_SQL_OPERATORS = 108,
    IDC_SQL_FUNCTIONS = 110,
    IDC_SQL_TEXT = 111,
    IDC_RESULTS = 112,
    IDC_RUN_QUERY = 113,
    IDC_LIST_RECORDS = 114,
    IDC_RECORD_TOTAL = 116
};

const UINT IDS_SELECT_TABLE = 5125;
// Compared as text with the chosen list entry, so it must stay identical to the one in
// SqlStatements, both blanks included; otherwise the caret is no longer moved back.
const char* const UPDATE_STATEMENT = "UPDATE  SET";

// Without a selection GetCurSel returns -1 and the result is empty, which callers take as nothing
// to do.
CString SelectedText(CWnd* dialog, int id)
{
    CListBox* list = (CListBox*)dialog->GetDlgItem(id);
    CString text;
    int index = list->GetCurSel();
    if (index >= 0)
        list->GetText(index, text);
    return text;
}

void AddAll(CWnd* dialog, int id, const char* const* items, int count)
{
    CListBox* list = (CListBox*)dialog->GetDlgItem(id);
    for (int i = 0; i < count; i++)
        list->AddString(items[i]);
}

} // namespace

// The count 9 is repeated in the header and in the AddAll call of OnInitDialog; change all three
// together.
const char* const SqlStatements[9] = { "DELETE", "INSERT", "SELECT", "UPDATE  SET", "FROM",
                                       "INTO",   "WHERE",  "GROUP BY", "ORDER BY" };

BEGIN_MESSAGE_MAP(CSqlDlg, CDialog)
    ON_CONTROL(LBN_DBLCLK, IDC_STATEMENTS, OnInsertStatement)
    ON_CONTROL(LBN_DBLCLK, IDC_SQL_TABLES, OnInsertTable)
    ON_CONTROL(LBN_DBLCLK, IDC_SQL_FIELDS, OnInsertField)
    ON_CONTROL(LBN_DBLCLK, IDC_SQL_OPERATORS, OnInsertOperator)
    ON_CONTROL(LBN_DBLCLK, IDC_SQL_FUNCTIONS, OnInsertFunction)
    ON_LBN_SELCHANGE(IDC_SQL_TABLES, OnTableChanged)
    ON_BN_CLICKED(IDC_RUN_QUERY, OnRunQuery)
    ON_BN_CLICKED(IDC_LIST_RECORDS, OnListTableRecords)
END_MESSAGE_MAP()

CSqlDlg::CSqlDlg(CWnd* parent) : CDialog(IDD, parent), m_pLayer(NULL), m_bReloadOnClose(FALSE) {}

BOOL CSqlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AddAll(this, IDC_STATEMENTS, SqlStatements, 9);
    if (m_pLayer) {
        FillTableList((CListBox*)GetDlgItem(IDC_SQL_TABLES), m_pLayer->m_dbHandles, m_pLayer->m_szDataSource);
        FillQueryFieldList((CListBox*)GetDlgItem(IDC_SQL_FIELDS), m_pLayer, m_pLayer->m_szDataSource);
    }
    AddAll(this, IDC_SQL_OPERATORS, QueryOperators, 13);
    AddAll(this, IDC_SQL_OPERATORS, SqlOperators, 2);
    AddAll(this, IDC_SQL_FUNCTIONS, QueryAggregates, 7);
    SetDlgItemText(IDC_SQL_TEXT, m_strSql);
    return TRUE;
}

// Replaces the current selection, or inserts at the caret when there is none, as an edit the user
// can undo. caretBack counts characters back from the end of the inserted text.
void CSqlDlg::InsertText(const char* text, int caretBack)
{
    CWnd* box = GetDlgItem(IDC_SQL_TEXT);
    box->SendMessage(EM_REPLACESEL, TRUE, (LPARAM)text);
    if (caretBack > 0) {
        DWORD start = 0, end = 0;
        box->SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        // "UPDATE  SET " typed into an empty box ends at 12; 5 back gives 7, just after the first
        // blank. The check stops the unsigned subtraction from wrapping below zero.
        DWORD caret = end >= (DWORD)caretBack ? end - caretBack : 0;
        box->SendMessage(EM_SETSEL, caret, caret);
    }
    // The double-click left the focus in a list box; returning it lets the user go on typing at
    // the caret.
    box->SetFocus();
}

void CSqlDlg::OnInsertStatement()
{
    CString statement = SelectedText(this, IDC_STATEMENTS);
    if (statement.IsEmpty())
        return;
    // After "UPDATE  SET " the caret waits between the two blanks for the table's name.
    InsertText(statement + " ", statement == UPDATE_STATEMENT ? 5 : 0);
}

void CSqlDlg::InsertName(int listId)
{
    CString name = SelectedText(this, listId);
    if (name.IsEmpty())
        return;
    InsertText(SqlNameInText(name) + " ");
}

void CSqlDlg::OnInsertTable() { InsertName(IDC_SQL_TABLES); }
void CSqlDlg::OnInsertField() { InsertName(IDC_SQL_FIELDS); }

void CSqlDlg::OnInsertOperator()
{
    CString op = SelectedText(this, IDC_SQL_OPERATORS);
    if (!op.IsEmpty())
        InsertText(" " + op + " ");
}

// Leaves the caret one character before the end, so the next insertion goes inside the function
// text, ahead of its last character.
void CSqlDlg::OnInsertFunction()
{
    CString function = SelectedText(this, IDC_SQL_FUNCTIONS);
    if (!function.IsEmpty())
        InsertText(function, 1);
}

// Sets *count to 0 before anything can fail. TRUE means the query worked, and the table may still
// be empty, so callers test count > 0 as well.
BOOL CSqlDlg::CountRecords(const char* table, INT32* count)
{
    const DataAccessTable* access = GetDataAccessTable();
    *count = 0;
    return access && m_pLayer &&
           access->getInfo(GetDataAccessInstance(), m_pLayer->m_dbHandles[0], m_pLayer->m_dbHandles[1], table,
                           ZVD_INFO_RECORD_COUNT, 0, count, NULL, 0) == 1;
}

void CSqlDlg::OnTableChanged()
{
    CString table = SelectedText(this, IDC_SQL_TABLES);
    FillQueryFieldList((CListBox*)GetDlgItem(IDC_SQL_FIELDS), m_pLayer, table);
    INT32 count;
    if (!table.IsEmpty() && CountRecords(table, &count) && count > 0) {
        CString text;
        text.Format("Total records in this table: %ld", (long)count);
        SetDlgItemText(IDC_RECORD_TOTAL, text);
    }
}

void CSqlDlg::OnRunQuery()
{
    HWND results = GetDlgItem(IDC_RESULTS)->m_hWnd;
    ListView_SetExtendedListViewStyle(results, LVS_EX_GRIDLINES);
    // Stored before the checks below, so m_strSql follows the box even when nothing can be run.
    GetDlgItemText(IDC_SQL_TEXT, m_strSql);
    const DataAccessTable* access = GetDataAccessTable();
    if (m_strSql.IsEmpty() || !access || !m_pLayer)
        return;
    BOOL changed = FALSE;
    access->runIntoListView(GetDataAccessInstance(), m_pLayer->m_dbHandles[0], m_pLayer->m_dbHandles[1], results,
                            m_strSql, &changed);
    if (!changed)
        return;
    CString statement = m_strSql, table = m_pLayer->m_szDataSource;
    // Both sides are upper-cased to make the search ignore case. It is a plain substring test:
    // with table ROADS, a change to ROADS2 also sets the flag and causes a reload.
    statement.MakeUpper();
    table.MakeUpper();
    if (!table.IsEmpty() && statement.Find(table) >= 0)
        m_bReloadOnClose = TRUE;
    // The statement may have added or dropped tables, so the list is rebuilt. Filling a list box
    // from code sends no selection message, hence the direct call to OnTableChanged.
    CListBox* tables = (CListBox*)GetDlgItem(IDC_SQL_TABLES);
    tables->ResetContent();
    FillTableList(tables, m_pLayer->m_dbHandles, m_pLayer->m_szDataSource);
    OnTableChanged();
}

void CSqlDlg::OnListTableRecords()
{
    HWND results = GetDlgItem(IDC_RESULTS)->m_hWnd;
    ListView_SetExtendedListViewStyle(results, LVS_EX_GRIDLINES);
    CString table = SelectedText(this, IDC_SQL_TABLES);
    const DataAccessTable* access = GetDataAccessTable();
    if (table.IsEmpty()) {
        REPORT_ERROR(IDS_SELECT_TABLE);
        return;
    }
    if (!access || !m_pLayer)
        return;
    // runIntoListView takes this output, but a plain select changes no table, so the value is not
    // looked at.
    BOOL changed = FALSE;
    access->runIntoListView(GetDataAccessInstance(), m_pLayer->m_dbHandles[0], m_pLayer->m_dbHandles[1], results,
                            "select * from " + QuotedSqlName(table), &changed);
    INT32 count;
    if (CountRecords(table, &count) && count > 0) {
        CString text;
        text.Format("Total records: %ld", (long)count);
        SetDlgItemText(IDC_RECORD_TOTAL, text);
    }
}

void CSqlDlg::OnOK()
{
    GetDlgItemText(IDC_SQL_TEXT, m_strSql);
    // EndDialog only marks the modal loop to finish, so the members are still valid for the reload
    // below. The box has to be read before the window goes away.
    EndDialog(IDOK);
    if (m_bReloadOnClose && m_pLayer)
        LoadTableIntoWorksheet(m_pLayer, m_pLayer->m_szDataSource, 0);
}

void SqlCommand(CWnd* owner)
{
    PlotLayer* layer = NULL;
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        layer = doc->m_layers.m_pCurrent;
    // A zero first handle is taken as no open database, and the command then ends without a
    // message.
    if (!layer || !GetDataAccessTable() || layer->m_dbHandles[0] == 0)
        return;
    CSqlDlg dialog(owner);
    dialog.m_pLayer = layer;
    // The layer and statement must be set before DoModal, because OnInitDialog fills the controls
    // from them. The statement is stored again only when the dialog ends with IDOK.
    GetCStringSetting(DS_sqlQueryStr, "", &dialog.m_strSql);
    if (dialog.DoModal() == IDOK)
        SetSettingString(DS_sqlQueryStr, dialog.m_strSql);
}
