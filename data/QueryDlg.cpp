// The Query and database query dialogs and their commands.
#include "QueryDlg.h"
#include "ColumnLetters.h"
#include "DatabaseQuery.h"
#include "DatabaseTables.h"
#include "QueryEngine.h"
#include "QueryFunctions.h"

#include "core/objects/ProgressReport.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/AttribSample.h"
#include "view/SymbolProperties.h"
#include "worksheet/WksDoc.h"

#include <afxdlgdata.h>

namespace {

// Ids 114 to 119 form one block that OnActionChanged shows, hides and enables by range, so a
// control placed among them follows the action too. 122 is used twice without conflict: it is the
// clear button in the expression dialog and the table list in the database dialog, and each
// derived message map handles its own meaning.
enum {
    IDC_ACTION = 101,
    IDC_ZONE = 102,
    IDC_VARIABLES = 103,
    IDC_OPERATORS = 105,
    IDC_FUNCTIONS = 107,
    IDC_WHERE = 112,
    IDC_PARTIAL = 113,
    IDC_ALL_LAYERS = 114,
    IDC_PROPERTIES_FIRST = 115,
    IDC_LINE_FILL = 117,
    IDC_SYMBOL = 119,
    IDC_TYPES = 120,
    IDC_FUNCTION_HELP = 121,
    IDC_CLEAR_WHERE = 122,
    IDC_TABLES = 122,
    IDC_FROM_TABLE = 123,
    IDC_PID_FIELD = 124
};

const UINT IDS_MAKE_SELECTION = 5124;
const UINT IDS_SELECT_TABLE = 5125;
const UINT IDS_SELECT_FIELD = 5136;
const int CELL_TEXT_SIZE = 256;
// Width allowed for one character when the variable list's horizontal scroll extent is set.
const int LIST_CHARACTER_PIXELS = 10;

// The combo box index is used directly as the action, and for kZones as the zone. The order of
// both arrays must therefore match the QUERY_ constants, and their lengths the ranges 0 to 2 and 0
// to 3 that the commands accept from the settings.
const char* kActions[] = { "Select", "Show", "Apply Properties to" };
const char* kZones[] = { "Buffered Areas", "Buffer Zones", "Regions", "Map" };

// Only spaces and tabs count as blank, so a text holding just a line break is not blank. Empty
// text is.
BOOL IsBlank(const CString& text)
{
    for (int i = 0; i < text.GetLength(); i++)
        if (text[i] != ' ' && text[i] != '\t')
            return FALSE;
    return TRUE;
}

void RefreshSelectionText()
{
    if (GetProgressReport().updateSelectionText)
        GetProgressReport().updateSelectionText();
}

// Ends a failed data exchange. The Prepare call comes first because it tells pDX which control
// gets the focus back, and the message precedes Fail because Fail throws and does not return.
// UpdateData then yields FALSE and the dialog stays open.
[[noreturn]] void FailOn(CDataExchange* pDX, int id, UINT message, BOOL edit)
{
    if (edit)
        pDX->PrepareEditCtrl(id);
    else
        pDX->PrepareCtrl(id);
    REPORT_ERROR(message);
    pDX->Fail();
}

// Returns an empty string when nothing is selected, which the insert handlers take as nothing to
// do.
CString SelectedText(CListBox* list)
{
    CString text;
    int index = list->GetCurSel();
    if (index >= 0)
        list->GetText(index, text);
    return text;
}

PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// Lends the document's own tables to the dialog. OnInitDialog throws when one is missing, so this
// has to run before DoModal.
void SeedTables(CQueryDlgBase& dialog, CPlotDoc* doc)
{
    dialog.m_pFillTable = &doc->m_fillPatternTable;
    dialog.m_pLineTable = &doc->m_lineStyleTable;
    dialog.m_pFontTable = &doc->m_fontTable;
}

} // namespace

// The bits are the ones QueryTypeBit returns for an object, so a dialog mask can be tested against
// it directly: Points and Curves selected give 1 + 4 = 5.
const QueryTypeRow QueryTypeTable[QUERY_TYPE_COUNT] = {
    { 1, "Points" },   { 2, "Areas" },   { 4, "Curves" },    { 8, "Rectangles" },
    { 16, "Rounded Rectangles" }, { 32, "Squares" }, { 64, "Ellipses" }, { 128, "Circles" },
};

const char* const QueryOperators[13] = { "=", "<>", ">", "<", ">=", "<=", "+", "-", "*", "/", "AND", "OR", "NOT" };
const char* const SqlOperators[2] = { "LIKE", "BETWEEN" };
// The closing parenthesis must stay last, because OnInsertFunction moves the caret back by one
// character to land between the two.
const char* const QueryAggregates[7] = { "avg()", "count()", "first()", "last()", "max()", "min()", "sum()" };

BEGIN_MESSAGE_MAP(CQueryDlgBase, CDialog)
    ON_CBN_SELCHANGE(IDC_ACTION, OnActionChanged)
    ON_CBN_SELCHANGE(IDC_ZONE, OnZoneChanged)
    ON_LBN_SELCHANGE(IDC_TYPES, OnTypesChanged)
    ON_CONTROL(LBN_DBLCLK, IDC_VARIABLES, OnInsertVariable)
    ON_CONTROL(LBN_DBLCLK, IDC_OPERATORS, OnInsertOperator)
    ON_CONTROL(LBN_DBLCLK, IDC_FUNCTIONS, OnInsertFunction)
    ON_CONTROL(EN_SETFOCUS, IDC_WHERE, OnWhereFocus)
    ON_BN_CLICKED(IDC_LINE_FILL, OnLineFill)
    ON_BN_CLICKED(IDC_SYMBOL, OnSymbol)
    ON_BN_CLICKED(ID_QUERY_APPLY, OnApply)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CQueryDlgBase::CQueryDlgBase(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_pLayer(NULL), m_wFlags(0), m_wTypeMask(1), m_nZone(QUERY_REGIONS),
      m_nAction(QUERY_SELECT), m_bWhereEmpty(TRUE), m_fill(), m_line(), m_symbol(), m_pFillTable(NULL),
      m_pLineTable(NULL), m_pFontTable(NULL), m_pInsertTarget(NULL)
{
}

// Fills the controls from the members, which makes reopening the dialog after a failed run show
// the previous input again. The list contents that differ between the two dialogs are added by the
// derived classes after this call.
BOOL CQueryDlgBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pFillTable || !m_pLineTable || !m_pFontTable)
        THROW_ERROR(-1);
    FillComboBox(GetDlgItem(IDC_ACTION)->m_hWnd, kActions, 3, m_nAction);
    // Runs before the check box is set, because for Select it clears and hides the all-layers box.
    // The stored flag is then put back only for the other actions.
    OnActionChanged();
    if (m_nAction != QUERY_SELECT)
        CheckDlgButton(IDC_ALL_LAYERS, (m_wFlags & QUERY_ALL_LAYERS) ? BST_CHECKED : BST_UNCHECKED);
    CListBox* types = (CListBox*)GetDlgItem(IDC_TYPES);
    for (int i = 0; i < QUERY_TYPE_COUNT; i++) {
        int item = types->AddString(QueryTypeTable[i].name);
        // The bit travels with the item, so reading the selection back does not depend on the
        // order in which the list box keeps its items.
        types->SetItemData(item, QueryTypeTable[i].bit);
        types->SetSel(item, (m_wTypeMask & QueryTypeTable[i].bit) != 0);
    }
    OnTypesChanged();
    FillComboBox(GetDlgItem(IDC_ZONE)->m_hWnd, kZones, 4, m_nZone);
    // The same order as for the action: the handler first settles whether the partial box applies,
    // then the stored flag is set unless the zone is the whole map.
    OnZoneChanged();
    if (m_nZone != QUERY_MAP)
        CheckDlgButton(IDC_PARTIAL, (m_wFlags & QUERY_PARTIAL) ? BST_CHECKED : BST_UNCHECKED);
    FillOperators(FALSE);
    SetDlgItemText(IDC_WHERE, m_strWhere);
    // Gives the insert handlers a target before any edit field has had the focus.
    m_pInsertTarget = GetDlgItem(IDC_WHERE);
    return TRUE;
}

void CQueryDlgBase::FillOperators(BOOL withSql)
{
    CListBox* list = (CListBox*)GetDlgItem(IDC_OPERATORS);
    for (const char* op : QueryOperators)
        list->AddString(op);
    if (withSql)
        for (const char* op : SqlOperators)
            list->AddString(op);
}

// Matches the option controls to the action: Select uses none of them, Show only the all-layers
// box, Apply the whole block. Controls that don't apply are hidden as well as disabled.
void CQueryDlgBase::OnActionChanged()
{
    int action = (int)SendDlgItemMessage(IDC_ACTION, CB_GETCURSEL);
    switch (action) {
    case QUERY_SELECT:
        // Clearing the box matters beyond its look: DoDataExchange reads it even while hidden, so
        // a leftover check would carry QUERY_ALL_LAYERS into a Select query.
        CheckDlgButton(IDC_ALL_LAYERS, BST_UNCHECKED);
        GetDlgItem(IDC_ALL_LAYERS)->EnableWindow(FALSE);
        GetDlgItem(IDC_LINE_FILL)->EnableWindow(FALSE);
        GetDlgItem(IDC_SYMBOL)->EnableWindow(FALSE);
        ShowDlgItemRange(m_hWnd, IDC_ALL_LAYERS, IDC_SYMBOL, SW_HIDE);
        break;
    case QUERY_APPLY:
        ShowDlgItemRange(m_hWnd, IDC_ALL_LAYERS, IDC_SYMBOL, SW_SHOW);
        EnableDlgItemRange(m_hWnd, IDC_ALL_LAYERS, IDC_SYMBOL, TRUE);
        break;
    case QUERY_SHOW:
        GetDlgItem(IDC_ALL_LAYERS)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_ALL_LAYERS)->EnableWindow(TRUE);
        GetDlgItem(IDC_LINE_FILL)->EnableWindow(FALSE);
        GetDlgItem(IDC_SYMBOL)->EnableWindow(FALSE);
        // Starts one id after the all-layers box, which Show keeps visible.
        ShowDlgItemRange(m_hWnd, IDC_PROPERTIES_FIRST, IDC_SYMBOL, SW_HIDE);
        break;
    default:
        break;
    }
}

// With the whole map as zone there is no boundary to lie partly inside, so the partial box is
// cleared, not just hidden; DoDataExchange would otherwise still read its check.
void CQueryDlgBase::OnZoneChanged()
{
    CWnd* partial = GetDlgItem(IDC_PARTIAL);
    if (SendDlgItemMessage(IDC_ZONE, CB_GETCURSEL) == QUERY_MAP) {
        CheckDlgButton(IDC_PARTIAL, BST_UNCHECKED);
        partial->EnableWindow(FALSE);
        partial->ShowWindow(SW_HIDE);
    } else {
        partial->ShowWindow(SW_SHOW);
        partial->EnableWindow(TRUE);
    }
}

void CQueryDlgBase::OnTypesChanged()
{
    // LB_GETSELCOUNT gives the number of selected types, and at zero OK is disabled. Apply is not
    // touched here, so DoDataExchange checks for an empty mask again.
    GetDlgItem(IDOK)->EnableWindow(SendDlgItemMessage(IDC_TYPES, LB_GETSELCOUNT) > 0);
}

void CQueryDlgBase::InsertText(const char* text, int caretBack)
{
    if (!m_pInsertTarget)
        return;
    // wParam TRUE lets the user undo the insertion in the edit control. Afterwards the caret
    // stands behind the inserted text.
    m_pInsertTarget->SendMessage(EM_REPLACESEL, TRUE, (LPARAM)text);
    if (caretBack > 0) {
        DWORD start = 0, end = 0;
        m_pInsertTarget->SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        // Inserting "avg()" into an empty field leaves the caret at 5; with caretBack 1 it moves
        // to 4, between the parentheses. The comparison keeps the unsigned subtraction from
        // wrapping below 0.
        DWORD caret = end >= (DWORD)caretBack ? end - caretBack : 0;
        m_pInsertTarget->SendMessage(EM_SETSEL, caret, caret);
    }
    m_pInsertTarget->SetFocus();
}

// The brackets are what PrepareExpressionQuery searches for. Both sides take the name from
// QueryColumnHeader, so the inserted reference matches its column.
void CQueryDlgBase::OnInsertVariable()
{
    CString name = SelectedText((CListBox*)GetDlgItem(IDC_VARIABLES));
    if (!name.IsEmpty())
        InsertText("[" + name + "]");
}

void CQueryDlgBase::OnInsertOperator()
{
    CString op = SelectedText((CListBox*)GetDlgItem(IDC_OPERATORS));
    if (!op.IsEmpty())
        InsertText(" " + op + " ");
}

void CQueryDlgBase::OnInsertFunction()
{
    CString function = SelectedText((CListBox*)GetDlgItem(IDC_FUNCTIONS));
    if (!function.IsEmpty())
        InsertText(function, 1);
}

void CQueryDlgBase::OnWhereFocus()
{
    m_pInsertTarget = GetDlgItem(IDC_WHERE);
}

void CQueryDlgBase::OnLineFill()
{
    WORD lineMask = 0, fillMask = 0;
    // The masks are required by the call but not used afterwards. The sample button is redrawn
    // only when the dialog reports success, since OnDrawItem paints it from m_line and m_fill.
    if (RunLineFillDialog(&m_line, &lineMask, &m_fill, &fillMask))
        GetDlgItem(IDC_LINE_FILL)->Invalidate();
}

void CQueryDlgBase::OnSymbol()
{
    if (EditSymbolSpec(&m_symbol, m_pFontTable, TRUE))
        GetDlgItem(IDC_SYMBOL)->Invalidate();
}

// Runs the query with the dialog left open. The result of RunQuery is ignored because there is no
// loop to end here, and a failed exchange has already told the user what is missing.
void CQueryDlgBase::OnApply()
{
    if (UpdateData(TRUE))
        RunQuery();
}

LRESULT CQueryDlgBase::OnDrawItem(WPARAM id, LPARAM item)
{
    if (id == IDC_LINE_FILL)
        DrawFillSample((DRAWITEMSTRUCT*)item, &m_line, m_pLineTable, &m_fill, m_pFillTable);
    else if (id == IDC_SYMBOL)
        DrawSymbolSample((DRAWITEMSTRUCT*)item, &m_symbol, m_pFontTable);
    else
        return Default();
    return TRUE;
}

// Works in the saving direction only, as OnInitDialog fills the controls itself. Members are
// stored step by step, so a failure at the zone leaves the new mask, flags and action already in
// place.
void CQueryDlgBase::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    CListBox* types = (CListBox*)GetDlgItem(IDC_TYPES);
    WORD mask = 0;
    // GetSel returns a positive value for a selected item, 0 for an unselected one and LB_ERR,
    // which is negative, on error; a plain truth test would count the error as selected.
    for (int i = 0; i < types->GetCount(); i++)
        if (types->GetSel(i) > 0)
            mask |= (WORD)types->GetItemData(i);
    if (mask == 0)
        FailOn(pDX, IDC_TYPES, IDS_MAKE_SELECTION, FALSE);
    m_wTypeMask = mask;
    m_wFlags = (IsDlgButtonChecked(IDC_PARTIAL) ? QUERY_PARTIAL : 0) |
               (IsDlgButtonChecked(IDC_ALL_LAYERS) ? QUERY_ALL_LAYERS : 0);
    int action = (int)SendDlgItemMessage(IDC_ACTION, CB_GETCURSEL);
    if (action < 0)
        FailOn(pDX, IDC_ACTION, IDS_MAKE_SELECTION, FALSE);
    m_nAction = action;
    int zone = (int)SendDlgItemMessage(IDC_ZONE, CB_GETCURSEL);
    if (zone < 0)
        FailOn(pDX, IDC_ZONE, IDS_MAKE_SELECTION, FALSE);
    m_nZone = zone;
    GetDlgItemText(IDC_WHERE, m_strWhere);
    // Remembered apart from the text because a blank Where means that every object passing the
    // filter matches, and nothing is parsed or evaluated.
    m_bWhereEmpty = IsBlank(m_strWhere);
}

// The expression query dialog.

BEGIN_MESSAGE_MAP(CQueryDlg, CQueryDlgBase)
    ON_LBN_SELCHANGE(IDC_FUNCTIONS, OnFunctionChanged)
    ON_BN_CLICKED(IDC_CLEAR_WHERE, OnClearWhere)
END_MESSAGE_MAP()

CQueryDlg::CQueryDlg(CWnd* parent) : CQueryDlgBase(IDD_QUERY, parent) {}

BOOL CQueryDlg::OnInitDialog()
{
    CQueryDlgBase::OnInitDialog();
    // Without a layer the sheet is NULL and the list simply stays empty.
    FillQueryVariableList((CListBox*)GetDlgItem(IDC_VARIABLES), m_pLayer ? (CWksDoc*)m_pLayer->m_pWorksheet : NULL);
    CListBox* functions = (CListBox*)GetDlgItem(IDC_FUNCTIONS);
    for (const QueryFunction& f : QueryFunctionTable)
        functions->AddString(f.name);
    SetDlgItemText(IDC_FUNCTION_HELP, QueryFunctionTable[0].help);
    return TRUE;
}

void CQueryDlg::OnFunctionChanged()
{
    int index = (int)SendDlgItemMessage(IDC_FUNCTIONS, LB_GETCURSEL);
    // The list index serves as the table index, which relies on the list keeping the order in
    // which OnInitDialog added the names.
    if (index >= 0 && index < QUERY_FUNCTION_COUNT)
        SetDlgItemText(IDC_FUNCTION_HELP, QueryFunctionTable[index].help);
}

void CQueryDlg::OnClearWhere()
{
    SetDlgItemText(IDC_WHERE, "");
}

// The settings are stored only after an accepted run, so a query that fails its syntax check does
// not become the next default. RunExpressionQuery gives FALSE for that check alone; an error while
// evaluating a row still counts as done.
BOOL CQueryDlg::RunQuery()
{
    BOOL done = RunExpressionQuery(m_pLayer, m_strWhere, m_nAction, m_wTypeMask, m_nZone, m_wFlags, m_bWhereEmpty,
                                   m_fill, m_line, m_symbol);
    if (done) {
        SetIntSetting(DS_wqFlags, m_wFlags);
        SetIntSetting(DS_wqBndFlags, m_wTypeMask);
        SetIntSetting(DS_wqVerb, m_nAction);
        SetIntSetting(DS_wqRegion, m_nZone);
        SetSettingString(DS_wqExpr, m_strWhere);
        SetLineSetting(DS_wqLine, &m_line);
        SetFillSetting(DS_wqFill, &m_fill);
        SetSymbolSetting(DS_wqSymbol, &m_symbol);
    }
    RefreshSelectionText();
    return done;
}

// The database query dialog.

BEGIN_MESSAGE_MAP(CDbQueryDlg, CQueryDlgBase)
    ON_CONTROL(LBN_DBLCLK, IDC_VARIABLES, OnInsertField)
    ON_CONTROL(LBN_DBLCLK, IDC_TABLES, OnInsertTable)
    ON_LBN_SELCHANGE(IDC_TABLES, OnTableChanged)
    ON_CONTROL(EN_SETFOCUS, IDC_FROM_TABLE, OnTableFocus)
    ON_CONTROL(EN_SETFOCUS, IDC_PID_FIELD, OnPidFieldFocus)
END_MESSAGE_MAP()

CDbQueryDlg::CDbQueryDlg(CWnd* parent) : CQueryDlgBase(IDD_DATABASE_QUERY, parent) {}

// Adds to what the base filled: the SQL operators go behind the common ones, and the function list
// holds aggregates. The fields shown first are those of the layer's own table.
BOOL CDbQueryDlg::OnInitDialog()
{
    CQueryDlgBase::OnInitDialog();
    CListBox* tables = (CListBox*)GetDlgItem(IDC_TABLES);
    if (m_pLayer) {
        FillTableList(tables, m_pLayer->m_dbHandles, m_pLayer->m_szDataSource);
        FillQueryFieldList((CListBox*)GetDlgItem(IDC_VARIABLES), m_pLayer, m_pLayer->m_szDataSource);
    }
    CListBox* operators = (CListBox*)GetDlgItem(IDC_OPERATORS);
    for (const char* op : SqlOperators)
        operators->AddString(op);
    CListBox* aggregates = (CListBox*)GetDlgItem(IDC_FUNCTIONS);
    for (const char* aggregate : QueryAggregates)
        aggregates->AddString(aggregate);
    SetDlgItemText(IDC_PID_FIELD, m_strPidField);
    SetDlgItemText(IDC_FROM_TABLE, m_strFromTable);
    return TRUE;
}

// The derived message map is searched before the base one, so a double click on a field comes here
// and inserts an SQL name instead of the bracketed form.
void CDbQueryDlg::OnInsertField()
{
    CString name = SelectedText((CListBox*)GetDlgItem(IDC_VARIABLES));
    if (!name.IsEmpty())
        InsertText(QuotedSqlName(name));
}

void CDbQueryDlg::OnInsertTable()
{
    CString table = SelectedText((CListBox*)GetDlgItem(IDC_TABLES));
    if (!table.IsEmpty())
        InsertText(SqlNameInText(table));
}

// The field list follows the selected table; without a selection the name is empty and
// FillQueryFieldList leaves the list cleared.
void CDbQueryDlg::OnTableChanged()
{
    CString table = SelectedText((CListBox*)GetDlgItem(IDC_TABLES));
    FillQueryFieldList((CListBox*)GetDlgItem(IDC_VARIABLES), m_pLayer, table);
}

// While one of the edit fields has the focus it becomes the insert target, and it stays so when
// the focus moves to a list. A double click therefore goes to the field used last.
void CDbQueryDlg::OnTableFocus()
{
    m_pInsertTarget = GetDlgItem(IDC_FROM_TABLE);
}

void CDbQueryDlg::OnPidFieldFocus()
{
    m_pInsertTarget = GetDlgItem(IDC_PID_FIELD);
}

void CDbQueryDlg::DoDataExchange(CDataExchange* pDX)
{
    // The base part throws on a missing type, action or zone, so the checks below run only once
    // those are valid.
    CQueryDlgBase::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    GetDlgItemText(IDC_PID_FIELD, m_strPidField);
    if (IsBlank(m_strPidField))
        FailOn(pDX, IDC_PID_FIELD, IDS_SELECT_FIELD, TRUE);
    GetDlgItemText(IDC_FROM_TABLE, m_strFromTable);
    if (IsBlank(m_strFromTable))
        FailOn(pDX, IDC_FROM_TABLE, IDS_SELECT_TABLE, TRUE);
}

BOOL CDbQueryDlg::RunQuery()
{
    // The initializers follow the member order of DatabaseQueryFields, where neighbours of the
    // same kind, such as the strings, could be swapped without a compile error.
    DatabaseQueryFields fields = { m_wFlags, m_wTypeMask, m_nZone, m_nAction, m_bWhereEmpty, m_strWhere,
                                   m_strFromTable, m_strPidField, m_fill, m_line, m_symbol };
    BOOL done = RunDatabaseQuery(m_pLayer, fields);
    if (done) {
        SetIntSetting(DS_dqFlags, m_wFlags);
        SetIntSetting(DS_dqBndFlags, m_wTypeMask);
        SetIntSetting(DS_dqVerb, m_nAction);
        SetIntSetting(DS_dqRegion, m_nZone);
        SetSettingString(DS_dqFields, m_strPidField);
        SetSettingString(DS_dqTables, m_strFromTable);
        SetSettingString(DS_dqExpr, m_strWhere);
        SetLineSetting(DS_dqLine, &m_line);
        SetFillSetting(DS_dqFill, &m_fill);
        SetSymbolSetting(DS_dqSymbol, &m_symbol);
    }
    RefreshSelectionText();
    return done;
}

// Uses the first used row as the header row, as PrepareExpressionQuery does. It appends without
// clearing the list, so it is meant for a newly created one.
void FillQueryVariableList(CListBox* list, CWksDoc* sheet)
{
    int firstRow, firstColumn, lastRow, lastColumn;
    if (!sheet || !sheet->GetUsedRange(&firstRow, &firstColumn, &lastRow, &lastColumn) || firstRow < 0 ||
        firstColumn < 0)
        return;
    int longest = 0;
    for (int column = firstColumn; column <= lastColumn; column++) {
        CString header = QueryColumnHeader(sheet, firstRow, column);
        list->AddString(header);
        if (header.GetLength() > longest)
            longest = header.GetLength();
    }
    // A list box shows a horizontal scroll bar only when told its content width: a longest header
    // of 30 characters gives 300 pixels.
    list->SendMessage(LB_SETHORIZONTALEXTENT, LIST_CHARACTER_PIXELS * longest);
}

void FillQueryFieldList(CListBox* list, PlotLayer* layer, const char* table)
{
    // Cleared before the checks, so that fields of a previously chosen table don't remain when the
    // new ones can't be read.
    list->ResetContent();
    const DataAccessTable* access = GetDataAccessTable();
    if (!access || !layer || layer->m_dbHandles[0] == 0 || !table || !*table)
        return;
    access->fillFieldNames(GetDataAccessInstance(), layer->m_dbHandles[0], layer->m_dbHandles[1], list->m_hWnd,
                           ZVD_LIST_BOX, table);
    list->SetCurSel(-1);
}

void QueryCommand(CWnd* owner)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = CurrentLayer();
    if (!doc || !layer || !layer->m_pWorksheet)
        return;
    CQueryDlg dialog(owner);
    dialog.m_pLayer = layer;
    // Both option bits fit the range 0 to 3, and the type mask 0 to 255 covers the eight type
    // bits. The default mask 1 selects points.
    GetWordSetting(DS_wqFlags, 0, &dialog.m_wFlags, RANGE_GE_LE, 0, 3);
    GetWordSetting(DS_wqBndFlags, 1, &dialog.m_wTypeMask, RANGE_GE_LE, 0, 255);
    GetIntSetting(DS_wqVerb, QUERY_SELECT, &dialog.m_nAction, RANGE_GE_LE, 0, 2);
    GetIntSetting(DS_wqRegion, QUERY_REGIONS, &dialog.m_nZone, RANGE_GE_LE, 0, 3);
    GetCStringSetting(DS_wqExpr, "", &dialog.m_strWhere);
    GetLineSetting(DS_wqLine, &doc->m_defLine, &dialog.m_line);
    GetFillSetting(DS_wqFill, &doc->m_defFill, &dialog.m_fill);
    GetSymbolSetting(DS_wqSymbol, &doc->m_defSymbol, &dialog.m_symbol);
    SeedTables(dialog, doc);
    // OK closes the window before the query runs. When RunQuery fails, DoModal opens it again on
    // the same object, whose members still hold the input; Cancel ends the loop without a run.
    while (dialog.DoModal() == IDOK)
        if (dialog.RunQuery())
            break;
    RefreshSelectionText();
}

void DatabaseQueryCommand(CWnd* owner)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = CurrentLayer();
    if (!doc || !layer || !GetDataAccessTable() || layer->m_dbHandles[0] == 0)
        return;
    CDbQueryDlg dialog(owner);
    dialog.m_pLayer = layer;
    GetCStringSetting(DS_dqTables, "", &dialog.m_strFromTable);
    // An empty stored table falls back to the layer's data source, and an empty field below to
    // that source's PID field.
    if (dialog.m_strFromTable.IsEmpty())
        dialog.m_strFromTable = layer->m_szDataSource;
    GetCStringSetting(DS_dqFields, "", &dialog.m_strPidField);
    if (dialog.m_strPidField.IsEmpty())
        dialog.m_strPidField = GetLayerPidFieldName(layer, layer->m_szDataSource);
    GetWordSetting(DS_dqFlags, 0, &dialog.m_wFlags, RANGE_GE_LE, 0, 3);
    GetWordSetting(DS_dqBndFlags, 1, &dialog.m_wTypeMask, RANGE_GE_LE, 0, 255);
    GetIntSetting(DS_dqVerb, QUERY_SELECT, &dialog.m_nAction, RANGE_GE_LE, 0, 2);
    GetIntSetting(DS_dqRegion, QUERY_REGIONS, &dialog.m_nZone, RANGE_GE_LE, 0, 3);
    GetCStringSetting(DS_dqExpr, "", &dialog.m_strWhere);
    GetLineSetting(DS_dqLine, &doc->m_defLine, &dialog.m_line);
    GetFillSetting(DS_dqFill, &doc->m_defFill, &dialog.m_fill);
    GetSymbolSetting(DS_dqSymbol, &doc->m_defSymbol, &dialog.m_symbol);
    SeedTables(dialog, doc);
    while (dialog.DoModal() == IDOK)
        if (dialog.RunQuery())
            break;
    RefreshSelectionText();
}
