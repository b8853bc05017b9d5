// The "Hatch Map" dialog (522): edits a working copy of a layer's hatch block, reclassing it as
// the choices change, and stores it into the layer on OK or Apply.
#pragma once
#include <afxwin.h>
#include "HatchRangeTable.h"
#include "ThemeLifecycle.h"
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "ui/FileNameEdit.h"

class PlotLayer;
class QNWksDoc;
class ThematicBlock;

const UINT IDD_HATCH_MAP = 522;
enum {
    IDC_HATCH_VARIABLE = 100,
    IDC_HATCH_RANGES_SPIN = 101,
    IDC_HATCH_RANGES = 103,
    IDC_HATCH_GLOBAL = 104,
    IDC_HATCH_NO_DATA = 105,
    IDC_HATCH_OTHERS = 106,
    IDC_HATCH_TABLE = 108,
    IDC_HATCH_MINIMUM = 109,
    IDC_HATCH_MAXIMUM = 110,
    IDC_HATCH_WIDTH_LABEL = 111,
    IDC_HATCH_WIDTH = 112,
    IDC_HATCH_WIDTH_SPIN = 113,
    IDC_HATCH_DRAW_TYPE = 114,
    IDC_HATCH_RANGE_TYPE = 115,
    IDC_HATCH_USER_LIMITS = 116,
    IDC_HATCH_MINIMUM_LABEL = 117,
    IDC_HATCH_MAXIMUM_LABEL = 118,
    IDC_HATCH_PID = 302,
    IDC_HATCH_SOURCE = 400,
    IDC_HATCH_APPLY = 12321
};

class CHatchMapDlg : public CThemeDialog
{
public:
    explicit CHatchMapDlg(PlotLayer* layer);
    ~CHatchMapDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The working block prepared: the layer's own copy or a new one from the defaults (reclass:
    // only reclassed again). 1 when the classing succeeded, 0 when it found no data, -1 when no
    // block could be made.
    int PrepareWorkingBlock(BOOL reclass);
    // The table resized to n ranges and the wanted special records (-1 keep): 1 when reclassed,
    // 0 when refused or no data, -1 out of memory.
    int SetRangeCount(int n, int noData, int others, BOOL quiet);
    // Reclasses when a classing input changed since the last time; TRUE when that succeeded.
    BOOL RecomputeIfChanged(BOOL quiet);
    // The last k ranges recoloured along the spectrum.
    void ApplySpectrum(int k);
    BOOL ApplyRangeCount();
    BOOL ValidateUserRanges();
    // Stores the choices as defaults and the working block into the layer.
    BOOL ApplyToLayer();
    BOOL ApplyTheme() override { return ApplyToLayer(); }

    // Set by the caller before DoModal.
    CFillPatternTable* m_pFillTable;

    ThematicBlock* m_pBlock;
    double m_dLower, m_dUpper;
    BYTE m_bChanged;

    void OnVariableChange();
    void OnPidChange();
    void OnDrawTypeChange();
    void OnRangeTypeChange();
    void OnRangeCountChange();
    void OnNoData();
    void OnOthers();
    void OnGlobal();
    void OnUserLimits();
    void OnMinimumKillFocus();
    void OnMaximumKillFocus();
    void OnTableDoubleClick();
    void OnTableHeaderClick();
    void OnSourceOpen();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFileNameEdit m_sourceEdit;
    zvc::CSpinIntCtrl m_rangeSpin;
    zvc::CSpinDoubleCtrl m_widthSpin;
    CHatchRangeTable m_table;
    BOOL m_bInCountChange;

    void ReplaceBlock(ThematicBlock* block);
    void EnableRangeCount(BOOL enable);
    void EnableWidth();
    void EnableLimits();
    void FillColumnCombos();
    // Reads one limit edit quietly; TRUE when it parsed and differed (the limit then changed).
    BOOL ReadLimit(int id, double* limit, BOOL lower);
    void SwitchToUserDefined();
    void EditLimit(int row, BOOL minimum);
    BOOL HasLinkedAreas();
    void StoreDefaults();
};
