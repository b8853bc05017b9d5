// The "Density Map" dialog (513): edits a working density block (dot line and fill, radius,
// maximum number of dots, dot value, negative values, global data) with the data range of the
// chosen column, and stores it into the layer on OK or Apply.
#pragma once
#include <afxwin.h>
#include "ThemeLifecycle.h"
#include "core/settings/Attrib.h"
#include "document/ThematicBlock.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "ui/FileNameEdit.h"

namespace zvc {
class CFillPatternTable;
class CLineStyleTable;
}

const UINT IDD_DENSITY_MAP = 513;
enum {
    IDC_DENSITY_VARIABLE = 100,
    IDC_DENSITY_LINE_FILL = 101,
    IDC_DENSITY_GLOBAL = 102,
    IDC_DENSITY_RADIUS = 103,
    IDC_DENSITY_RADIUS_SPIN = 104,
    IDC_DENSITY_MAX_DOTS_SPIN = 105,
    IDC_DENSITY_DOT_VALUE = 106,
    IDC_DENSITY_MAX_DOTS = 107,
    IDC_DENSITY_MINIMUM = 108,
    IDC_DENSITY_MAXIMUM = 109,
    IDC_DENSITY_IGNORE_NEGATIVE = 110,
    IDC_DENSITY_ABSOLUTE = 111,
    IDC_DENSITY_PID = 302,
    IDC_DENSITY_SOURCE = 400
};

class CDensityMapDlg : public CThemeDialog
{
public:
    explicit CDensityMapDlg(PlotLayer* layer);
    ~CDensityMapDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The data range of the current choices, the dot value proposed from it; 5021 (the dialog
    // stays) when no usable positive data is found.
    void ComputeStatistics();
    void UpdateOkState();
    // Stores the choices as defaults and the working block into the layer.
    BOOL ApplyToLayer();
    BOOL ApplyTheme() override { return ApplyToLayer(); }

    // Set by the caller before DoModal; both required.
    zvc::CFillPatternTable* m_pFillTable;
    zvc::CLineStyleTable* m_pLineTable;

    ThematicBlock m_block;
    double m_dMinimum, m_dMaximum;

    void OnVariableChange();
    void OnPidChange();
    void OnSourceOpen();
    void OnGlobal();
    void OnIgnoreNegative();
    void OnAbsolute();
    void OnLineFill();
    void OnMaxDotsChange();
    void OnDotValueChange();
    void OnRadiusChange();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFileNameEdit m_sourceEdit;
    zvc::CSpinIntCtrl m_maxDotsSpin;
    zvc::CSpinDoubleCtrl m_radiusSpin;
    BOOL m_bUpdating;

    DensityBlock* B() const { return m_block.Density(); }
    void InitBlock();
    void FillColumnCombos();
    void ShowDotValue();
    BOOL StatisticsUsable() const;
    void ReportUnusable() const;
};
