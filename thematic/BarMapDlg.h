// The "Bar Map" dialog (503): the variables of the bars, each one's height range, width and fill,
// the offset, outline, shared scale, data scope and shaded faces, on a working copy of the bar
// block stored into the layer on OK or Apply.
#pragma once
#include "PieChartDlg.h"

struct BarBlock;

const UINT IDD_BAR_MAP = 503;
enum {
    IDC_BAR_MIN_HEIGHT = 102,
    IDC_BAR_MIN_SPIN = 103,
    IDC_BAR_MAX_HEIGHT = 104,
    IDC_BAR_MAX_SPIN = 105,
    IDC_BAR_ADD = 107,
    IDC_BAR_REMOVE = 108,
    IDC_BAR_WIDTH = 114,
    IDC_BAR_WIDTH_SPIN = 115,
    IDC_BAR_PROPORTIONAL = 116,
    IDC_BAR_GLOBAL = 117,
    IDC_BAR_VARIABLE_MIN = 118,
    IDC_BAR_VARIABLE_MAX = 119,
    IDC_BAR_OFFSET_X_SPIN = 120,
    IDC_BAR_OFFSET_Y_SPIN = 121,
    IDC_BAR_SHADED = 122,
};

class CBarMapDlg : public CChartMapDlg
{
public:
    explicit CBarMapDlg(PlotLayer* layer);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    BOOL BuildBarBlock(BOOL keep);
    // The size edits into the current variable; report: a bad entry is reported and nothing
    // stored, else the valid entries are stored and the others ignored.
    BOOL ReadVariableSizes(BOOL report = TRUE);
    void ShowVariableSizes(int from);
    BOOL StoreBarMap();
    BOOL ApplyTheme() override { return StoreBarMap(); }

    BarBlock* B() const;
    FILLBUNDLE* CurrentFill() override;
    LINEBUNDLE* Outline() override;
    uint16_t* OffsetType() override;
    void OnFillChanged() override;

    void OnAdd();
    void OnRemove();
    void OnVariableSelect();
    void OnPidChange();
    void OnSourceOpen();
    void OnProportional();
    void OnGlobal();
    void OnShaded();

protected:
    DECLARE_MESSAGE_MAP()

private:
    zvc::CSpinDoubleCtrl m_minSpin, m_maxSpin, m_widthSpin;

    // The block's offset, scope and face choices shown in their controls.
    void ShowBlockChoices();
    // The current variable's range from the data (5098 when it has none) and its texts.
    void RecomputeCurrent();
    void UpdateRangeTexts();
    // Every fill solid while the face is shaded; the box offered only while all fills are solid.
    void ForceShadedFills();
    void UpdateShadedAvailability();
};
