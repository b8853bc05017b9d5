// The Browse Database dialog: a browse cursor of the data-access layer over the chosen table.
#include "BrowseDatabaseDlg.h"
#include "DataReport.h"
#include "DatabaseTables.h"

#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The record list the browse callback writes into.
CListBox* g_recordList = nullptr;
// BrowseRecordCallback receives no dialog pointer in its arguments, so OnInitDialog leaves it the
// layer here and the list in g_recordList. Only one dialog at a time can be served this way. NULL
// means that no line gets selected.
PlotLayer* g_browsedLayer = nullptr;

PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// Rebuilds the whole list from one record, a line per field, so nothing of the previous record
// remains. Without a list it does nothing and still returns 1, as after a filled list.
int BrowseRecordCallback(const DatabaseFieldRecord* records, int nameWidth, int fieldCount)
{
    CListBox* list = g_recordList;
    if (!list)
        return 1;
    list->ResetContent();
    // Tab stops are measured in quarters of the average character width. With a base unit of 8,
    // each character counts 8 / 4 * 2 = 4, so a name width of 10 puts the stop at (10 + 4) * 4 =
    // 56, four characters past the longest name.
    int stop = (nameWidth + 4) * (LOWORD(GetDialogBaseUnits()) / 4) * 2;
    list->SendMessage(LB_SETTABSTOPS, 1, (LPARAM)&stop);
    list->SendMessage(WM_SETREDRAW, FALSE, 0);
    size_t longest = 0;
    for (int i = 0; i < fieldCount; i++) {
        const DatabaseFieldRecord& field = records[i];
        std::string line;
        if (field.type == DBFIELD_NUMBER) {
            double value;
            // The number lies as raw bytes in the value buffer, so it is copied out rather than
            // read through a cast pointer.
            memcpy(&value, field.value, sizeof value);
            char text[64];
            snprintf(text, sizeof text, "%.2f", value);
            line = text;
        } else {
            // The length is bounded by the buffer, since text that fills it need not end in a
            // zero.
            line.assign(field.value, strnlen(field.value, sizeof field.value));
            // A null text field keeps only what stands before its first tab: "City\tabc" becomes
            // "City".
            if (field.type == DBFIELD_TEXT && field.indicator == DBFIELD_NULL) {
                size_t tab = line.find('\t');
                if (tab != std::string::npos)
                    line.resize(tab);
            }
            longest = std::max(longest, line.size());
        }
        list->AddString(line.c_str());
    }
    // Selects the line of the layer's first variable column, provided this table has that many
    // fields.
    PlotLayer* layer = g_browsedLayer;
    if (layer && layer->m_nVariables > 0 && layer->m_variableColumns[0] < list->GetCount())
        list->SetCurSel(layer->m_variableColumns[0]);
    list->SendMessage(LB_SETHORIZONTALEXTENT, 10 * longest, 0);
    // Switching redraw back on paints nothing by itself, hence the invalidation after it.
    list->SendMessage(WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list->GetSafeHwnd(), NULL, TRUE);
    return 1;
}

// The button only shows the bitmap and does not own it, so the CBitmap must live as long as the
// dialog. That is why the four bitmaps are members.
void SetButtonBitmap(CWnd* dialog, int id, CBitmap& bitmap, UINT resource)
{
    if (bitmap.LoadBitmap(resource))
        dialog->SendDlgItemMessage(id, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap.GetSafeHandle());
}

} // namespace

BEGIN_MESSAGE_MAP(CBrowseDatabaseDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_FIRST, OnFirst)
    ON_BN_CLICKED(IDC_BROWSE_LAST, OnLast)
    ON_BN_CLICKED(IDC_BROWSE_NEXT, OnNext)
    ON_BN_CLICKED(IDC_BROWSE_PREVIOUS, OnPrevious)
    ON_BN_CLICKED(IDC_BROWSE_COPY, OnCopy)
    ON_COMMAND(IDC_BROWSE_ENTER, OnEnter)
    ON_CBN_SELCHANGE(IDC_BROWSE_TABLE, SelectTable)
END_MESSAGE_MAP()

CBrowseDatabaseDlg::CBrowseDatabaseDlg(CWnd* parent)
    : CDialog(IDD_BROWSE_DATABASE, parent), m_pLayer(NULL), m_pRecords(NULL), m_nFields(0), m_nRecords(0),
      m_nCurrent(0), m_cursor(0), m_bCursorOpen(FALSE)
{
}

// Covers a dialog that ends without OnOK or OnCancel. The list pointer is cleared only if it is
// still this dialog's own.
CBrowseDatabaseDlg::~CBrowseDatabaseDlg()
{
    CloseCursor();
    if (g_recordList == &m_list)
        g_recordList = nullptr;
}

// The order matters: the controls exist only after the base call, and the list and layer pointers
// must be set before SelectTable opens a cursor, because the callback uses both.
BOOL CBrowseDatabaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetButtonBitmap(this, IDC_BROWSE_FIRST, m_first, IDB_BROWSE_FIRST);
    SetButtonBitmap(this, IDC_BROWSE_LAST, m_last, IDB_BROWSE_LAST);
    SetButtonBitmap(this, IDC_BROWSE_NEXT, m_next, IDB_BROWSE_NEXT);
    SetButtonBitmap(this, IDC_BROWSE_PREVIOUS, m_previous, IDB_BROWSE_PREVIOUS);
    m_tables.SubclassDlgItem(IDC_BROWSE_TABLE, this);
    m_list.SubclassDlgItem(IDC_BROWSE_RECORDS, this);
    g_recordList = &m_list;
    m_pLayer = CurrentLayer();
    g_browsedLayer = m_pLayer;
    m_bCursorOpen = FALSE;
    if (m_pLayer) {
        m_strTable = m_pLayer->m_szDataSource;
        FillTableCombo(&m_tables, m_pLayer->m_dbHandles, m_strTable);
    }
    // Makes the Enter key go to the typed record instead of closing the dialog through OnOK.
    SetDefID(IDC_BROWSE_ENTER);
    // Filling the combo from code sends no selection change message, so the first table has to be
    // opened here.
    SelectTable();
    return TRUE;
}

// Opening, fetching and closing all pass through here with the same table name, cursor and record
// buffer, so these members must stay unchanged while a cursor is open.
BOOL CBrowseDatabaseDlg::Browse(int operation, int index)
{
    const DataAccessTable* table = GetDataAccessTable();
    if (!table || !m_pLayer)
        return FALSE;
    return table->browse(GetDataAccessInstance(), m_pLayer->m_dbHandles[0], m_pLayer->m_dbHandles[1], m_strTable,
                         operation, index, m_nFields, &m_cursor, m_pRecords, BrowseRecordCallback);
}

void CBrowseDatabaseDlg::SelectTable()
{
    // The old cursor is closed first, because closing still needs the table name, field count and
    // buffer that are reset below.
    CloseCursor();
    m_strTable.Empty();
    m_nCurrent = m_nRecords = m_nFields = 0;
    m_cursor = 0;
    const DataAccessTable* table = GetDataAccessTable();
    int selected = m_tables.GetCurSel();
    if (!table || !m_pLayer || selected < 0)
        return;
    m_tables.GetLBText(selected, m_strTable);
    ZVDINSTANCE instance = GetDataAccessInstance();
    DWORD c1 = m_pLayer->m_dbHandles[0], c2 = m_pLayer->m_dbHandles[1];
    INT32 count = 0;
    if (!table->getInfo(instance, c1, c2, m_strTable, ZVD_INFO_RECORD_COUNT, 0, &count, NULL, 0)) {
        m_tables.SetCurSel(-1);
        return;
    }
    m_nRecords = count;
    char text[64];
    snprintf(text, sizeof text, "of %ld", (long)count);
    SetDlgItemText(IDC_BROWSE_COUNT, text);
    char name[128];
    INT32 fields = 0;
    if (table->getInfo(instance, c1, c2, m_strTable, ZVD_INFO_FIELD_COUNT, 0, &fields, name, sizeof name) &&
        fields > 0) {
        m_nFields = fields;
        m_pRecords = new DatabaseFieldRecord[fields];
    }
    // The buffer is NULL here if the field count could not be read, since CloseCursor cleared it.
    // On any failure m_bCursorOpen stays FALSE, which keeps GoToRecord from fetching.
    if (m_pRecords && Browse(ZVD_BROWSE_OPEN, m_nCurrent)) {
        m_bCursorOpen = TRUE;
        SetDlgItemText(IDC_BROWSE_RECORD, "1");
        GetDlgItem(IDC_BROWSE_FIRST)->EnableWindow(FALSE);
        GetDlgItem(IDC_BROWSE_PREVIOUS)->EnableWindow(FALSE);
        GetDlgItem(IDC_BROWSE_NEXT)->EnableWindow(m_nRecords >= 2);
        GetDlgItem(IDC_BROWSE_LAST)->EnableWindow(m_nRecords >= 2);
    } else {
        m_tables.SetCurSel(-1);
    }
}

// Takes a 0-based index and shows it 1-based: index 4 appears as "5". Does nothing without an open
// cursor.
void CBrowseDatabaseDlg::GoToRecord(int index)
{
    if (!m_bCursorOpen || !m_pRecords)
        return;
    m_nCurrent = index;
    char text[32];
    snprintf(text, sizeof text, "%d", index + 1);
    SetDlgItemText(IDC_BROWSE_RECORD, text);
    GetDlgItem(IDC_BROWSE_FIRST)->EnableWindow(index >= 1);
    GetDlgItem(IDC_BROWSE_PREVIOUS)->EnableWindow(index >= 1);
    // With 250 records, index 248 still allows going forward and 249 does not. From index 32767
    // on, both forward buttons are off whatever the count.
    BOOL forward = index < 32767 && index < m_nRecords - 1;
    GetDlgItem(IDC_BROWSE_NEXT)->EnableWindow(forward);
    GetDlgItem(IDC_BROWSE_LAST)->EnableWindow(forward);
    Browse(ZVD_BROWSE_FETCH, index);
}

// Can be called repeatedly: the flag and the NULL pointer turn a second call into a no-op. The
// cursor is closed before the buffer is freed because the closing call is still given the buffer.
void CBrowseDatabaseDlg::CloseCursor()
{
    if (m_bCursorOpen) {
        Browse(ZVD_BROWSE_CLOSE, m_nCurrent);
        m_bCursorOpen = FALSE;
    }
    delete[] m_pRecords;
    m_pRecords = NULL;
}

void CBrowseDatabaseDlg::OnFirst() { GoToRecord(0); }
void CBrowseDatabaseDlg::OnLast() { GoToRecord(m_nRecords - 1); }

void CBrowseDatabaseDlg::OnNext()
{
    if (m_nCurrent < m_nRecords - 1)
        GoToRecord(m_nCurrent + 1);
}

void CBrowseDatabaseDlg::OnPrevious()
{
    if (m_nCurrent > 0)
        GoToRecord(m_nCurrent - 1);
}

void CBrowseDatabaseDlg::OnEnter()
{
    BOOL read = FALSE;
    // Read as signed, so "-3" arrives as -3 and is refused by the range check, which accepts 1 to
    // m_nRecords.
    int number = (int)GetDlgItemInt(IDC_BROWSE_RECORD, &read, TRUE);
    if (!read || number < 1 || number > m_nRecords) {
        ReportDialogFieldError(m_hWnd, IDC_BROWSE_RECORD, 5051, 1.0, (double)m_nRecords);
        return;
    }
    GoToRecord(number - 1);
}

void CBrowseDatabaseDlg::OnCopy()
{
    CDataReport report;
    report.ReportListBox(&m_list);
}

// The cursor is closed while the dialog window and its list still exist.
void CBrowseDatabaseDlg::OnOK()
{
    CloseCursor();
    CDialog::OnOK();
}

void CBrowseDatabaseDlg::OnCancel()
{
    CloseCursor();
    CDialog::OnCancel();
}

// Returns silently without the data-access layer, a current layer or a connection, so the dialog
// opens only when all three are there.
void BrowseDatabaseRecords(CWnd* parent)
{
    PlotLayer* layer = CurrentLayer();
    if (!GetDataAccessTable() || !layer || layer->m_dbHandles[0] == 0)
        return;
    CBrowseDatabaseDlg dialog(parent);
    dialog.DoModal();
}
