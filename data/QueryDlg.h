// The query dialogs: the expression "Query" dialog over the layer's worksheet columns, the
// database query dialog over the layer's table, their shared target (types, zone, action,
// options, Where text, the properties to apply), and the commands that run them until a run
// succeeds.
#pragma once

#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/Bundles.h"

#include <afxwin.h>

class CWksDoc;
class PlotLayer;
namespace zvc {
class CFillPatternTable;
class CFontTable;
class CLineStyleTable;
}

enum { IDD_QUERY = 571, IDD_DATABASE_QUERY = 512 };
enum { ID_QUERY_APPLY = 12321 };

// The query types: bit and name.
struct QueryTypeRow {
    WORD bit;
    const char* name;
};
enum { QUERY_TYPE_COUNT = 8 };
extern const QueryTypeRow QueryTypeTable[QUERY_TYPE_COUNT];

class CQueryDlgBase : public CDialog
{
public:
    CQueryDlgBase(UINT templateId, CWnd* parent);

    PlotLayer* m_pLayer;
    WORD m_wFlags;
    WORD m_wTypeMask;
    int m_nZone;
    int m_nAction;
    BYTE m_bWhereEmpty;
    CString m_strWhere;
    FILLBUNDLE m_fill;
    LINEBUNDLE m_line;
    SymbolSpec m_symbol;
    zvc::CFillPatternTable* m_pFillTable;
    zvc::CLineStyleTable* m_pLineTable;
    zvc::CFontTable* m_pFontTable;

    BOOL OnInitDialog() override;
    // FALSE keeps the dialog for another try.
    virtual BOOL RunQuery() = 0;

    void OnActionChanged();
    void OnZoneChanged();
    void OnTypesChanged();
    void OnInsertVariable();
    void OnInsertOperator();
    void OnInsertFunction();
    void OnWhereFocus();
    void OnLineFill();
    void OnSymbol();
    void OnApply();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Replaces the target's selection and gives it the focus; the caret then moved back.
    void InsertText(const char* text, int caretBack = 0);
    void FillOperators(BOOL withSql);

    CWnd* m_pInsertTarget;

    DECLARE_MESSAGE_MAP()
};

class CQueryDlg : public CQueryDlgBase
{
public:
    explicit CQueryDlg(CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    BOOL RunQuery() override;
    void OnFunctionChanged();
    void OnClearWhere();

protected:
    DECLARE_MESSAGE_MAP()
};

class CDbQueryDlg : public CQueryDlgBase
{
public:
    explicit CDbQueryDlg(CWnd* parent = NULL);

    CString m_strFromTable;
    CString m_strPidField;

    BOOL OnInitDialog() override;
    BOOL RunQuery() override;
    void OnInsertField();
    void OnInsertTable();
    void OnTableChanged();
    void OnTableFocus();
    void OnPidFieldFocus();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// The Query dialog's variable list: each used column's header text, or "Column " and its
// letters.
void FillQueryVariableList(CListBox* list, CWksDoc* sheet);
// The field names of the table into a list box, nothing selected.
void FillQueryFieldList(CListBox* list, PlotLayer* layer, const char* table);
// The operator and aggregate lists of the dialogs.
extern const char* const QueryOperators[13];
extern const char* const SqlOperators[2];
extern const char* const QueryAggregates[7];

// Commands 1120 and 1121.
void QueryCommand(CWnd* owner);
void DatabaseQueryCommand(CWnd* owner);
