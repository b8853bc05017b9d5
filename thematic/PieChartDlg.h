// The part the Pie Map and Bar Map dialogs share: the data source, the PID column, the lists of
// available columns and chosen variables with Add, Remove and the Delete key, the centroid offset
// and the line-and-fill sample of the current variable.
#pragma once
#include <afxwin.h>
#include "ThemeLifecycle.h"
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "ui/FileNameEdit.h"

class ThematicBlock;

enum {
    IDC_CHART_VARIABLES = 100,
    IDC_CHART_AVAILABLE = 101,
    IDC_CHART_SAMPLE = 106,
    IDC_CHART_OFFSET = 109,
    IDC_CHART_OFFSET_X_LABEL = 110,
    IDC_CHART_OFFSET_X = 111,
    IDC_CHART_OFFSET_Y_LABEL = 112,
    IDC_CHART_OFFSET_Y = 113,
    IDC_CHART_PID = 302,
    IDC_CHART_SOURCE = 400,
};

// The ids that differ between the two templates.
struct ChartDialogIds {
    int add, remove, offsetXSpin, offsetYSpin;
};

// The variable list: releasing Delete while it has the focus is the Remove button.
class CVariableListBox : public CListBox
{
public:
    int m_nRemoveId = 0;

protected:
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};

class CChartMapDlg : public CThemeDialog
{
public:
    CChartMapDlg(UINT templateId, PlotLayer* layer, const ChartDialogIds& ids);
    ~CChartMapDlg() override;

    // Set by the creator before DoModal (else an internal error, abandoning the command).
    CFillPatternTable* m_pFillTable;
    CLineStyleTable* m_pLineTable;

    WORD m_nVariables;
    WORD m_variables[10];
    ThematicBlock* m_pBlock;
    int m_nCurrent;

    // The current variable's fill in the working block.
    virtual FILLBUNDLE* CurrentFill() = 0;
    virtual LINEBUNDLE* Outline() = 0;
    virtual uint16_t* OffsetType() = 0;
    // After the line and fill dialog changed the current fill.
    virtual void OnFillChanged() {}

protected:
    // The shared start: tables checked, worksheet link, PID combo, column lists and variables.
    // FALSE when there is no variable (OK is then disabled).
    BOOL InitChart();
    void DoChartExchange(CDataExchange* pDX);
    // The selected available columns added (at most ten); the variable list re-read. FALSE when
    // no variable is left (OK disabled).
    BOOL AddSelectedColumns();
    // The selected variable removed from the list; its old index, or -1 when nothing was removed.
    int RemoveSelectedVariable();
    // The list's selection as the current variable; FALSE when there is none.
    BOOL ReadCurrentVariable();
    void UpdateListButtons();
    void FillOffsetCombo(int type);
    void EnableOffsetControls(int type);
    // Offsets of the edits, thousandths of an inch within -10000..10000; FALSE after a message.
    BOOL ReadOffsets(int32_t* x, int32_t* y);
    // Some object of the layer links to a number in the first variable's column, else 5098.
    BOOL CheckLinkedObjects();
    void RepaintSample();
    // After a new data file: combos and lists refilled, the variables still present selected.
    BOOL ReopenDataFile();
    // The new PID column when the combo's choice differs; FALSE otherwise.
    BOOL ReadPidColumn();
    int SheetFirstColumn();

    void OnAvailableDoubleClick();
    void OnAvailableSelect();
    void OnOffsetChange();
    void OnSampleClicked();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);
    DECLARE_MESSAGE_MAP()

    ChartDialogIds m_ids;
    CFileNameEdit m_sourceEdit;
    zvc::CSpinDoubleCtrl m_offsetXSpin, m_offsetYSpin;
    CVariableListBox m_variableList;
};

// The creator's seeding of a pie or bar dialog: the document's tables and the layer's columns.
void SeedChartDialog(CChartMapDlg& dialog, PlotLayer* layer);
