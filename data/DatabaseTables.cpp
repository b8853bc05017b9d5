// Opening database sources, choosing and loading tables, and the table-list fillers.
#include "DatabaseTables.h"
#include "core/objects/ProgressReport.h"
#include "DataFileTypes.h"
#include "DatabaseTableServices.h"
#include "PickTableDlg.h"
#include "QNWksDoc.h"

#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "worksheet/WksLibraryState.h"
#include "worksheet/WksProgress.h"

#include <afxwait.h>

#include <cctype>
#include <cstdio>
#include <cstring>

// Connects the data-access library to the worksheets: a source is opened, ChooseTable settles the
// table name, and LoadInto has the library deliver the records one at a time to
// LoadRecordCallback, which writes them into the sheet's cells. InstallDatabaseTables sets the
// library table and instance and offers these functions to other code as DatabaseTableServices.
// The row counter, first row and total of a load are file-wide variables, so one load must end
// before the next begins. In a connection's pair of handles a zero first one means closed, and
// ChooseTable closes the connection itself on Cancel.
static_assert(DATABASE_TABLE_NAME_SIZE == DBTABLE_NAME_SIZE && DATABASE_TABLE_NAME_SIZE == LAYER_SOURCE_SIZE,
              "a listed table fits the layer");

namespace {

const DataAccessTable* g_table = nullptr;
ZVDINSTANCE g_instance = NULL;
// The next sheet row to write: it starts at the load's first row and grows by one per record, so
// three records from row 0 leave it at 3.
int g_rowCounter = 0;

BOOL IsLoaded() { return g_table != nullptr && g_instance != NULL; }

BOOL CloseConnection(DWORD* connection)
{
    // A closed connection counts as closed successfully, so clean-up code may call this without
    // asking first.
    if (connection[0] == 0)
        return TRUE;
    return g_table->closeSource(g_instance, &connection[0], &connection[1]);
}

BOOL OpenConnection(HWND owner, DWORD* connection, LPCSTR path)
{
    return g_table->openSource(owner, g_instance, &connection[0], &connection[1], path);
}

BOOL IsTableOf(const DWORD* connection, LPCSTR name)
{
    return name && *name && g_table->isTable(g_instance, connection[0], connection[1], name);
}

// The table to load: a named table of the source, a one-table file named like its table, or
// the user's pick. FALSE on Cancel, with the connection closed.
BOOL ChooseTable(HWND owner, DWORD* connection, LPCSTR path, LPSTR table)
{
    if (IsTableOf(connection, table))
        return TRUE;
    char name[256];
    lstrcpynA(name, GetFileNamePart(path), sizeof name);
    LPCSTR extension = GetExtensionPart(name);
    // Has to be asked before the extension is cut off, because IsAccessFile goes by it. An Access
    // file may hold many tables, so a table that happens to bear the file's name is not taken
    // without asking.
    BOOL multiTable = IsAccessFile(name);
    if (extension && *extension)
        name[extension - name] = 0;
    if (!multiTable && IsTableOf(connection, name)) {
        lstrcpynA(table, name, DATABASE_TABLE_NAME_SIZE);
        return TRUE;
    }
    CPickTableDlg dialog(owner ? CWnd::FromHandle(owner) : NULL);
    dialog.m_connection[0] = connection[0];
    dialog.m_connection[1] = connection[1];
    if (dialog.DoModal() != IDOK) {
        CloseConnection(connection);
        return FALSE;
    }
    lstrcpynA(table, dialog.m_szTable, DATABASE_TABLE_NAME_SIZE);
    return TRUE;
}

// The records of the load under way, for the gauge, whose stop ends the load.
int g_loadFirstRow = 0;
INT32 g_loadTotal = 0;

BOOL LoadInto(const DWORD* connection, LPCSTR table, HWND sheet, int firstRow)
{
    const CString statement = "Select * from " + QuotedSqlName(table);
    CWaitCursor wait;
    // LoadRecordCallback gets no row number, so the counters must be set before the read starts.
    g_rowCounter = firstRow;
    g_loadFirstRow = firstRow;
    // Zeroed first, since the answer of getInfo is ignored: if it writes no record count, the
    // total stays 0 and the gauge is given 0.
    g_loadTotal = 0;
    g_table->getInfo(g_instance, connection[0], connection[1], table, ZVD_INFO_RECORD_COUNT, 0, &g_loadTotal, NULL,
                     0);
    const ProgressReport& report = GetProgressReport();
    if (report.beginProgress)
        report.beginProgress("Loading records...");
    BOOL loaded;
    {
        // The sheet's windows are drawn once, at the end, not after every cell.
        CSheetRedrawLock drawnAtEnd(sheet);
        // An answer other than 1 is a failed load; rows already written stay in the sheet, and it
        // is the caller who drops them or keeps them.
        loaded = g_table->readRecords(g_instance, connection[0], connection[1], statement, LoadRecordCallback,
                                      (void*)sheet) == 1;
    }
    if (report.endProgress)
        report.endProgress();
    // The row count gives way to the selection text.
    if (GetProgressReport().updateSelectionText)
        GetProgressReport().updateSelectionText();
    return loaded;
}

void CheckLoadArguments(const DWORD* connection, LPCSTR table)
{
    if (connection[0] == 0 && (!table || !*table))
        THROW_ERROR(-1);
}

void SetStatusText(LPCSTR text)
{
    CWnd* main = AfxGetMainWnd();
    // SendMessage returns after the text was used, so a caller may pass a local buffer as
    // LoadRecordCallback does.
    if (main && main->GetSafeHwnd())
        main->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)text);
}

// Every item the library listed, less the ones the program never offers.
template <class Control>
BOOL FillTables(Control* control, int kind, UINT getText, UINT getTextLength, UINT deleteItem, UINT setSelection,
                UINT getSelection, const DWORD* connection, LPCSTR current)
{
    if (!IsLoaded() || !control || !connection)
        return TRUE;
    g_table->fillTableNames(g_instance, connection[0], connection[1], control->GetSafeHwnd(), kind);
    // No step in the loop head: deleting item i moves the next one into its place, so i advances
    // just for an item that is kept.
    for (int i = 0; i < control->GetCount();) {
        char name[DATABASE_TABLE_NAME_SIZE] = "";
        int length = (int)control->SendMessage(getTextLength, i, 0);
        // A name too long for the buffer is not fetched, stays empty and is therefore deleted from
        // the control below.
        if (length >= 0 && length < (int)sizeof name)
            control->SendMessage(getText, i, (LPARAM)name);
        // Names beginning with MSys are the system tables of Access.
        if (!name[0] || strncmp(name, "MSys", 4) == 0 ||
            !g_table->isAcceptableTable(g_instance, connection[0], connection[1], name)) {
            control->SendMessage(deleteItem, i, 0);
            continue;
        }
        if (current && *current && lstrcmpiA(current, name) == 0)
            control->SendMessage(setSelection, i, 0);
        i++;
    }
    // If current matched nothing, the first table is selected.
    if (control->GetCount() > 0 && (int)control->SendMessage(getSelection, 0, 0) < 0)
        control->SendMessage(setSelection, 0, 0);
    return TRUE;
}

BOOL ServiceOpenTable(PlotLayer* layer, HWND owner, LPCSTR path, LPSTR table, HWND sheet, BOOL keep, int firstRow)
{
    return OpenDatabaseTable(layer, owner, path, table, sheet, keep, firstRow);
}

void ServiceCloseConnection(DWORD* connection)
{
    if (IsLoaded())
        CloseConnection(connection);
}

BOOL ServiceSourceFileName(const DWORD* connection, LPCSTR table, LPSTR out, int size)
{
    return IsLoaded() &&
           g_table->getInfo(g_instance, connection[0], connection[1], table, ZVD_INFO_SOURCE_PATH, 0, NULL, out, size);
}

// Filled by position, so the order must stay that of the members of DatabaseTableServices.
const DatabaseTableServices kServices = { ServiceOpenTable, GetLoadRowCounter, OpenLayerDatabaseTable,
                                          OpenDatabaseTableAsWorksheet, ServiceCloseConnection,
                                          ServiceSourceFileName };

} // namespace

CString QuotedSqlName(LPCSTR name)
{
    CString quoted = name ? name : "";
    // Brackets serve unless the name itself contains a closing one: Wells 2 becomes [Wells 2],
    // while a]b becomes "a]b" in double quotes, with inner quotes doubled.
    if (quoted.Find(']') < 0)
        return "[" + quoted + "]";
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

CString SqlNameInText(LPCSTR name)
{
    // Only ASCII letters, digits and underscores without a leading digit go unquoted: wells_2
    // stays as it is, 2wells becomes [2wells]. A null name comes out as [].
    BOOL plain = name && *name && !isdigit((unsigned char)*name);
    for (const char* p = name; plain && *p; p++)
        plain = (unsigned char)*p < 0x80 && (isalnum((unsigned char)*p) || *p == '_');
    return plain ? CString(name) : QuotedSqlName(name);
}

void InstallDatabaseTables(const DataAccessTable* table, ZVDINSTANCE instance)
{
    // Either argument being null clears both, so there is no table without an instance, and the
    // services are withdrawn with them.
    g_table = instance ? table : nullptr;
    g_instance = table ? instance : NULL;
    SetDatabaseTableServices(IsLoaded() ? &kServices : nullptr);
}

const DataAccessTable* GetDataAccessTable() { return IsLoaded() ? g_table : nullptr; }
ZVDINSTANCE GetDataAccessInstance() { return IsLoaded() ? g_instance : NULL; }

BOOL OpenLayerDatabaseTable(HWND owner, PlotLayer* layer, LPCSTR path, LPCSTR table, int firstRow)
{
    if (!IsLoaded() || !layer || !path)
        return FALSE;
    // A source that cannot be opened, a Cancel, or a load that fails or is stopped leaves the
    // layer's worksheet, link and connection as they were: the table is read apart first.
    DWORD opened[2] = { 0, 0 };
    if (!OpenConnection(owner, opened, path))
        return FALSE;
    char chosen[DATABASE_TABLE_NAME_SIZE];
    // ChooseTable may write the picked name back, so it gets a copy instead of the caller's
    // constant string.
    lstrcpynA(chosen, table ? table : "", sizeof chosen);
    if (!ChooseTable(owner, opened, path, chosen))
        return FALSE;
    CSelectionHandlesGuard handles(FALSE);
    QNWksDoc* sheet = LoadTableIntoNewWorksheet(opened, chosen, firstRow);
    // The layer's old connection is closed only once the new rows are in; if that close fails, the
    // new worksheet and connection are dropped instead.
    if (!sheet || !CloseConnection(layer->m_dbHandles)) {
        if (sheet) {
            sheet->SetModifiedFlag(FALSE);
            sheet->Release();
        }
        CloseConnection(opened);
        return FALSE;
    }
    layer->m_dbHandles[0] = opened[0];
    layer->m_dbHandles[1] = opened[1];
    // Adoption comes before Release, which gives up the link LoadTableIntoNewWorksheet took; the
    // sheet is still used below and must by then be held by the layer.
    layer->AdoptPrimaryWorksheet(sheet);
    sheet->Release();
    lstrcpynA(layer->m_szDataSource, chosen, sizeof layer->m_szDataSource);
    sheet->NameAfterDatabaseSource(path);
    return TRUE;
}

BOOL OpenDatabaseTable(PlotLayer* layer, HWND owner, LPCSTR path, LPSTR table, HWND sheet, BOOL keepConnection,
                       int firstRow)
{
    if (!IsLoaded() || (!layer && !sheet) || !path || !table)
        return FALSE;
    DWORD connection[2] = { 0, 0 };
    if (!OpenConnection(owner, connection, path))
        return FALSE;
    if (!ChooseTable(owner, connection, path, table))
        return FALSE;
    // keepConnection also serves as the primary argument: when no sheet is given, a kept
    // connection loads the layer's primary worksheet and a passing one a secondary.
    const BOOL loaded = LoadTableWithConnection(layer, connection, table, sheet, keepConnection, firstRow);
    // Closing stands first in the condition so that it also happens after a failed load.
    if (!keepConnection || !loaded)
        return CloseConnection(connection) && loaded;
    if (layer) {
        CloseConnection(layer->m_dbHandles);
        layer->m_dbHandles[0] = connection[0];
        layer->m_dbHandles[1] = connection[1];
        lstrcpynA(layer->m_szDataSource, table, sizeof layer->m_szDataSource);
    }
    return TRUE;
}

QNWksDoc* OpenDatabaseTableAsWorksheet(HWND owner, DWORD* connection, LPCSTR path, LPSTR table, int firstRow)
{
    if (!IsLoaded() || !connection || !path || !table)
        return NULL;
    // The handles are read before they are filled, so a caller must pass zeros or an open
    // connection.
    if (!CloseConnection(connection))
        return NULL;
    if (!OpenConnection(owner, connection, path))
        return NULL;
    if (!ChooseTable(owner, connection, path, table))
        return NULL;
    QNWksDoc* sheet = LoadTableIntoNewWorksheet(connection, table, firstRow);
    if (sheet)
        sheet->NameAfterDatabaseSource(path);
    return sheet;
}

BOOL LoadTableIntoWorksheet(PlotLayer* layer, LPCSTR table, int firstRow)
{
    if (!IsLoaded() || !layer || layer->m_dbHandles[0] == 0)
        return FALSE;
    CheckLoadArguments(layer->m_dbHandles, table);
    CSelectionHandlesGuard handles(FALSE);
    QNWksDoc* sheet = layer->CreatePrimaryWorksheet(FALSE);
    if (!sheet)
        return FALSE;
    return LoadInto(layer->m_dbHandles, table, sheet->GetSheet(), firstRow);
}

QNWksDoc* LoadTableIntoNewWorksheet(DWORD* connection, LPCSTR table, int firstRow)
{
    if (!IsLoaded() || !connection)
        return NULL;
    CheckLoadArguments(connection, table);
    QNWksDoc* sheet = CreateWorksheetDocument();
    if (!sheet)
        return NULL;
    // The link belongs to the caller, who must release it; on a failed load it is released here.
    sheet->AddLink();
    if (!LoadInto(connection, table, sheet->GetSheet(), firstRow)) {
        // The rows read so far go unasked: the user never saw them.
        sheet->SetModifiedFlag(FALSE);
        sheet->Release();
        return NULL;
    }
    return sheet;
}

BOOL LoadTableWithConnection(PlotLayer* layer, DWORD* connection, LPCSTR table, HWND sheet, BOOL primary,
                             int firstRow)
{
    if (!IsLoaded() || !connection)
        return FALSE;
    CheckLoadArguments(connection, table);
    CSelectionHandlesGuard handles(FALSE);
    if (!sheet) {
        if (!layer)
            return FALSE;
        QNWksDoc* made = primary ? layer->CreatePrimaryWorksheet(FALSE) : layer->CreateSecondaryWorksheet(FALSE);
        if (!made)
            return FALSE;
        sheet = made->GetSheet();
    }
    return LoadInto(connection, table, sheet, firstRow);
}

BOOL ReloadCurrentLayerTable()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    if (!IsLoaded() || !layer || layer->m_dbHandles[0] == 0)
        return FALSE;
    return LoadTableIntoWorksheet(layer, layer->m_szDataSource, 0);
}

int LoadRecordCallback(const DatabaseFieldRecord* records, void* sheet, int fieldCount)
{
    const WksFunctionTable* engine = WksLibrary().engine;
    for (int i = 0; i < fieldCount; i++) {
        const DatabaseFieldRecord& field = records[i];
        if (field.indicator == DBFIELD_NULL) {
            engine->setContent((HWND)sheet, g_rowCounter, i, NULL, 0);
        } else if (field.type == DBFIELD_TEXT) {
            engine->setContent((HWND)sheet, g_rowCounter, i, field.value, 2);
        } else if (field.type == DBFIELD_NUMBER) {
            double value;
            // The value lies in a byte buffer, so it is copied out instead of read through a
            // double pointer that might be misaligned.
            memcpy(&value, field.value, sizeof value);
            engine->setContent((HWND)sheet, g_rowCounter, i, &value, 1);
        } else {
            engine->setContent((HWND)sheet, g_rowCounter, i, NULL, 0);
        }
    }
    g_rowCounter++;
    if (g_rowCounter % 10 == 0) {
        char text[64];
        snprintf(text, sizeof text, "Loading records: %ld", (long)g_rowCounter);
        SetStatusText(text);
    }
    // The user's stop ends the load: the caller lets go of what was read.
    const ProgressReport& report = GetProgressReport();
    // One more than the record count, so the last record does not yet fill the gauge: 200 records
    // give a total of 201 and a third argument of 2.
    const int total = g_loadTotal > 0 ? (int)g_loadTotal + 1 : 0;
    if (report.stepProgress && !report.stepProgress(g_rowCounter - g_loadFirstRow, total, total / 100))
        return 0;
    return 1;
}

int GetLoadRowCounter() { return g_rowCounter; }

BOOL FillTableCombo(CComboBox* combo, const DWORD* connection, LPCSTR current)
{
    return FillTables(combo, ZVD_COMBO_BOX, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_DELETESTRING, CB_SETCURSEL,
                      CB_GETCURSEL, connection, current);
}

BOOL FillTableList(CListBox* list, const DWORD* connection, LPCSTR current)
{
    return FillTables(list, ZVD_LIST_BOX, LB_GETTEXT, LB_GETTEXTLEN, LB_DELETESTRING, LB_SETCURSEL, LB_GETCURSEL,
                      connection, current);
}
