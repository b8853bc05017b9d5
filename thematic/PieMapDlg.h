// The "Pie Map" dialog (539): the variables of the pies, their size range, offset, outline, slice
// fills, percentage labels and negative values, on a working copy of the pie block stored into
// the layer on OK or Apply.
#pragma once
#include "PieChartDlg.h"

struct PieBlock;

const UINT IDD_PIE_MAP = 539;
enum {
    IDC_PIE_MIN_DIAMETER = 102,
    IDC_PIE_MIN_SPIN = 103,
    IDC_PIE_MAX_DIAMETER = 104,
    IDC_PIE_MAX_SPIN = 105,
    IDC_PIE_OFFSET_X_SPIN = 107,
    IDC_PIE_OFFSET_Y_SPIN = 108,
    IDC_PIE_GLOBAL = 114,
    IDC_PIE_ADD = 115,
    IDC_PIE_REMOVE = 116,
    IDC_PIE_VARIABLE_MIN = 119,
    IDC_PIE_VARIABLE_MAX = 120,
    IDC_PIE_SUM_MIN = 121,
    IDC_PIE_SUM_MAX = 122,
    IDC_PIE_PERCENTAGE = 123,
    IDC_PIE_FONT = 124,
    IDC_PIE_PERCENTAGE_GROUP = 125,
    IDC_PIE_IGNORE_NEGATIVE = 126,
    IDC_PIE_ABSOLUTE = 127,
};

class CPieMapDlg : public CChartMapDlg
{
public:
    explicit CPieMapDlg(PlotLayer* layer);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    BOOL BuildPieBlock(BOOL keep);
    BOOL StorePieMap();
    void UpdateRangeTexts();
    BOOL ApplyTheme() override { return StorePieMap(); }

    PieBlock* B() const;
    FILLBUNDLE* CurrentFill() override;
    LINEBUNDLE* Outline() override;
    uint16_t* OffsetType() override;

    void OnAdd();
    void OnRemove();
    void OnVariableSelect();
    void OnPidChange();
    void OnSourceOpen();
    void OnFont();
    void OnPercentage();
    void OnIgnoreNegative();
    void OnAbsolute();
    void OnGlobal();

protected:
    DECLARE_MESSAGE_MAP()

private:
    zvc::CSpinDoubleCtrl m_minSpin, m_maxSpin;

    void Recompute();
    void UpdateButtons();
};
