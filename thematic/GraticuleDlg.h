// The Graticule command: the "Graticule" dialog (520) with the lines, ranges and placement of both
// axes, and the "Graticule Labels in Map Units" dialog (521) with their labels, each on a copy
// of the document's graticule record.
#pragma once
#include <afxwin.h>
#include "document/GraticuleParams.h"
#include "libs/RuZodOdi3/LineButton.h"
#include "libs/RuZodOdi3/SpinCtrl.h"

class CPlotDoc;

const UINT IDD_GRATICULE = 520;
const UINT IDD_GRATICULE_LABELS = 521;

enum {
    IDC_GRAT_LAT_SHOW = 100,
    IDC_GRAT_LAT_START = 101,
    IDC_GRAT_LAT_END = 102,
    IDC_GRAT_LAT_INCREMENT = 103,
    IDC_GRAT_LAT_LINE = 104,
    IDC_GRAT_LON_SHOW = 105,
    IDC_GRAT_LON_START = 106,
    IDC_GRAT_LON_END = 107,
    IDC_GRAT_LON_INCREMENT = 108,
    IDC_GRAT_LON_LINE = 109,
    IDC_GRAT_UNDER_MAP = 110,
    IDC_GRAT_LABELS = 111,
    IDC_GRAT_CLEAR = 112,
    IDC_GRAT_AUTO = 113,
    IDC_GRAT_DEFAULTS = 114,
    IDC_GRAT_APPLY = 12321,
};

enum {
    IDC_GRATL_LON_START = 100,
    IDC_GRATL_LON_END = 101,
    IDC_GRATL_LON_FREQUENCY = 102,
    IDC_GRATL_LON_OFFSET = 103,
    IDC_GRATL_LON_FONT = 104,
    IDC_GRATL_LON_FORMAT = 105,
    IDC_GRATL_LAT_FREQUENCY = 106,
    IDC_GRATL_LAT_OFFSET = 107,
    IDC_GRATL_LAT_START = 108,
    IDC_GRATL_LAT_END = 109,
    IDC_GRATL_LAT_FONT = 110,
    IDC_GRATL_LAT_FORMAT = 111,
    IDC_GRATL_LON_FREQUENCY_SPIN = 112,
    IDC_GRATL_LAT_FREQUENCY_SPIN = 113,
    IDC_GRATL_LON_OFFSET_SPIN = 114,
    IDC_GRATL_LAT_OFFSET_SPIN = 115,
};

class CGraticuleDlg : public CDialog
{
public:
    explicit CGraticuleDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnApply();
    // The parameters stored into the document in one undo step "Graticule", the current layer
    // made the graticule layer, the settings written back.
    BOOL ApplyToDocument();
    // A font or a label format was edited in the labels dialog.
    BOOL IsChanged() const { return m_fontChanged || m_formatChanged; }

    void OnLonLine();
    void OnLatLine();
    void OnLabels();
    void OnClear();
    void OnDefaults();
    void OnNumberChange();

    zvc::CLineButton m_lonLine, m_latLine;
    GraticuleParams m_params;
    BYTE m_bLonShown, m_bLatShown, m_bUnderMap, m_bAutoRange;
    DWORD m_fontChanged, m_formatChanged;
    CPlotDoc* m_pDoc;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowNumbers();
    // The two increments hold numbers of at least 0.001.
    BOOL CheckIncrements();
};

class CGraticuleLabelsDlg : public CDialog
{
public:
    explicit CGraticuleLabelsDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnLonFont();
    void OnLatFont();
    void OnLonFormat();
    void OnLatFormat();

    GraticuleParams m_params;
    DWORD m_formatChanged, m_fontChanged;
    CPlotDoc* m_pDoc;

protected:
    DECLARE_MESSAGE_MAP()

private:
    zvc::CSpinIntCtrl m_lonFrequencySpin, m_latFrequencySpin;
    zvc::CSpinDoubleCtrl m_lonOffsetSpin, m_latOffsetSpin;
    BYTE m_bLonStart, m_bLonEnd, m_bLatStart, m_bLatEnd;
};

// The map view's Graticule command on the current document: TRUE when the dialog ended with OK
// (or Clear).
BOOL OnGraticuleCommand();
