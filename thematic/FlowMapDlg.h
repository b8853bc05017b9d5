// The "Flow Map" dialog (519): edits a working copy of a layer's flow block, checks that the
// layer's curves give usable data as the choices change, and stores it into the layer on OK or
// Apply.
#pragma once
#include <afxwin.h>
#include "ThemeLifecycle.h"
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "ui/FileNameEdit.h"

class PlotLayer;
class ThematicBlock;
struct FlowBlock;

const UINT IDD_FLOW_MAP = 519;
enum {
    IDC_FLOW_VARIABLE = 101,
    IDC_FLOW_MIN_WIDTH = 102,
    IDC_FLOW_MAX_WIDTH = 103,
    IDC_FLOW_MIN_SPIN = 104,
    IDC_FLOW_MAX_SPIN = 105,
    IDC_FLOW_GLOBAL = 106,
    IDC_FLOW_LINE = 107,
    IDC_FLOW_MAX_VALUE = 108,
    IDC_FLOW_MIN_VALUE = 109,
    IDC_FLOW_USER_LIMITS = 110,
    IDC_FLOW_MINIMUM_LABEL = 111,
    IDC_FLOW_MINIMUM = 112,
    IDC_FLOW_MAXIMUM_LABEL = 113,
    IDC_FLOW_MAXIMUM = 114,
    IDC_FLOW_IGNORE_NEGATIVE = 115,
    IDC_FLOW_ABSOLUTE = 116,
    IDC_FLOW_PID = 302,
    IDC_FLOW_SOURCE = 400
};

class CFlowMapDlg : public CThemeDialog
{
public:
    explicit CFlowMapDlg(PlotLayer* layer);
    ~CFlowMapDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL ApplyTheme() override { return StoreFlowMap(); }

    // The working block: the layer's own copy, or a new one from the defaults. FALSE when no
    // block could be made.
    BOOL InitFlowBlock();
    // The data range of the choices into the block; OK enabled only when some value counts.
    BOOL ValidateRange();
    void ShowDataRange();
    void EnableLimits();
    // Both user limits taken when both read as numbers and one changed; TRUE then.
    BOOL ReadLimits();
    // The working block installed in the layer.
    BOOL StoreFlowMap();

    // Set by the caller before DoModal.
    CLineStyleTable* m_pLineTable;

    ThematicBlock* m_pBlock;
    double m_dLower, m_dUpper;

    void OnVariableChange();
    void OnPidChange();
    void OnGlobal();
    void OnUserLimits();
    void OnIgnoreNegative();
    void OnAbsolute();
    void OnLimitKillFocus();
    void OnLineProperties();
    void OnSourceOpen();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFileNameEdit m_sourceEdit;
    zvc::CSpinDoubleCtrl m_minSpin, m_maxSpin;

    FlowBlock* B() const;
    void FillColumnCombos();
    void Recheck();
    BOOL HasLinkedCurves();
    // The widths read and put in order; FALSE (the field's message shown) when one is refused.
    BOOL ReadWidths();
    void StoreDefaults();
};
