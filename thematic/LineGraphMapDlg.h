// The "Line Graph Map" dialog (523): edits a working copy of a layer's line graph block (without
// its profile), checks that the layer's objects give usable data as the choices change, and on OK
// or Apply builds the profile into a new block and installs it in the layer.
#pragma once
#include <afxwin.h>
#include "ThemeLifecycle.h"
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "ui/FileNameEdit.h"

class PlotLayer;
class ThematicBlock;
struct LineGraphBlock;

const UINT IDD_LINEGRAPH_MAP = 523;
enum {
    IDC_LINEGRAPH_OFFSET = 104,
    IDC_LINEGRAPH_OFFSET_X_LABEL = 105,
    IDC_LINEGRAPH_OFFSET_X = 106,
    IDC_LINEGRAPH_OFFSET_Y_LABEL = 107,
    IDC_LINEGRAPH_OFFSET_Y = 108,
    IDC_LINEGRAPH_GRAPH_FILL = 109,
    IDC_LINEGRAPH_BASE_HEIGHT = 110,
    IDC_LINEGRAPH_WIDTH = 111,
    IDC_LINEGRAPH_GLOBAL = 112,
    IDC_LINEGRAPH_PROFILE_FILL = 113,
    IDC_LINEGRAPH_GRAPH_HEIGHT = 114,
    IDC_LINEGRAPH_VARIABLE = 115,
    IDC_LINEGRAPH_WIDTH_SPIN = 116,
    IDC_LINEGRAPH_BASE_SPIN = 117,
    IDC_LINEGRAPH_HEIGHT_SPIN = 118,
    IDC_LINEGRAPH_MIN_VALUE = 119,
    IDC_LINEGRAPH_MAX_VALUE = 120,
    IDC_LINEGRAPH_OFFSET_Y_SPIN = 121,
    IDC_LINEGRAPH_OFFSET_X_SPIN = 122,
    IDC_LINEGRAPH_USER_LIMITS = 123,
    IDC_LINEGRAPH_MINIMUM_LABEL = 124,
    IDC_LINEGRAPH_MINIMUM = 125,
    IDC_LINEGRAPH_MAXIMUM_LABEL = 126,
    IDC_LINEGRAPH_MAXIMUM = 127,
    IDC_LINEGRAPH_PID = 302,
    IDC_LINEGRAPH_SOURCE = 400
};

class CHistogramMapDlg : public CThemeDialog
{
public:
    explicit CHistogramMapDlg(PlotLayer* layer);
    ~CHistogramMapDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL ApplyTheme() override { return StoreLineGraphMap(); }

    // The working block: the layer's own copy (its profile dropped), or a new one from the
    // defaults. FALSE when no block could be made.
    BOOL InitLineGraphBlock();
    // The data range of the choices into the block; OK enabled only when some value counts.
    BOOL ValidateRange();
    void ShowDataRange();
    void EnableLimits();
    void EnableOffsets();
    // Both user limits taken when both read as numbers and one changed; TRUE then.
    BOOL ReadLimits();
    // The defaults written, the profile built into a new block and that installed in the layer;
    // FALSE (5120 with fewer than two distinct values) leaves the layer as it was.
    BOOL StoreLineGraphMap();

    // Set by the caller before DoModal.
    CFillPatternTable* m_pFillTable;
    CLineStyleTable* m_pLineTable;

    ThematicBlock* m_pBlock;
    double m_dLower, m_dUpper;

    void OnVariableChange();
    void OnPidChange();
    void OnGlobal();
    void OnUserLimits();
    void OnLimitKillFocus();
    void OnOffsetChange();
    void OnGraphFill();
    void OnProfileFill();
    void OnSourceOpen();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFileNameEdit m_sourceEdit;
    zvc::CSpinDoubleCtrl m_widthSpin, m_heightSpin, m_baseSpin, m_offsetXSpin, m_offsetYSpin;

    LineGraphBlock* B() const;
    void FillColumnCombos();
    void Recheck();
    // The sizes and offsets read; FALSE (the field's message shown) when one is refused.
    BOOL ReadSizes();
    void StoreDefaults();
    void EditFill(LINEBUNDLE* line, FILLBUNDLE* fill, int sample);
};
