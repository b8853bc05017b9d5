// The modal dialog 560 "Scale Bar": cycle spacing, cycles and the subdivided first cycle, the
// distance unit, the labels' angle, format and side, the true-scale note, the description, the
// line and the font of a scale bar. Only a unit change measures the map again.
#pragma once
#include <afxwin.h>
#include "document/Scalebar.h"
#include "libs/RuZodOdi3/LineButton.h"
#include "libs/RuZodOdi3/SpinCtrl.h"

const UINT IDD_SCALE_BAR = 560;
enum {
    IDC_SCALE_SPACING = 100,
    IDC_SCALE_CYCLES = 102,
    IDC_SCALE_LINE = 104,
    IDC_SCALE_FONT = 105,
    IDC_SCALE_FORMAT = 106,
    IDC_SCALE_ANGLE = 107,
    IDC_SCALE_ANGLE_SPIN = 108,
    IDC_SCALE_CYCLES_SPIN = 112,
    IDC_SCALE_SHOW_PARALLEL = 117,
    IDC_SCALE_PARALLEL_ABOVE = 118,
    IDC_SCALE_LABELS_ABOVE = 119,
    IDC_SCALE_UNIT_ABOVE = 120,
    IDC_SCALE_UNIT = 121,
    IDC_SCALE_DESCRIPTION = 122,
    IDC_SCALE_SUBDIVIDED = 123,
    IDC_SCALE_DESCRIPTION_ABOVE = 124,
    IDC_SCALE_SUBDIVISIONS = 125,
    IDC_SCALE_SUBDIVISIONS_SPIN = 126,
    IDC_SCALE_SUBDIVISIONS_LABEL = 127,
    IDC_SCALE_DEFAULT_SIZE = 128
};

class CScaleBarDlg : public CDialog
{
public:
    explicit CScaleBarDlg(CWnd* parent = NULL);

    // The dialog's values from the bar's settings, and back after OK.
    void Load(const ScaleBarSettings& settings);
    void Store(ScaleBarSettings* out) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    zvc::CLineButton m_lineButton;
    zvc::CSpinIntCtrl m_cyclesSpin;
    zvc::CSpinIntCtrl m_subdivisionsSpin;
    zvc::CSpinIntCtrl m_angleSpin;
    BYTE m_bShowParallel;
    BYTE m_bParallelAbove;
    BYTE m_bLabelsAbove;
    BYTE m_bUnitAbove;
    BYTE m_bDescriptionAbove;
    BYTE m_bSubdivided;
    int m_nCycles;
    int m_nSubdivisions;
    int m_nLabelAngle;
    LINEBUNDLE m_line;
    FONTBUNDLE m_font;
    LabelFormat m_labelFormat;
    double m_dCycleSpacing;
    double m_dScale;
    double m_dTrueScaleLatitude;
    CString m_strDescription;
    CString m_strUnitName;
    BOOL m_bDefaultSize;
    int m_nUnit;

protected:
    void OnLine();
    void OnFont();
    void OnFormat();
    void OnShowParallel();
    void OnSubdivision();
    void OnUnitTypeChange();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateEnabling();
};

// The dialog on the settings (the seam of DL_Scale::Edit); TRUE on OK.
BOOL RunScaleBarDialog(ScaleBarSettings* settings);
