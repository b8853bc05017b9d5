// The modal dialog 528 "Legend": title, subtitle, frame line and fill, text font, number format,
// order, frame shape, sample spacing and edges, number of samples, unlink; only the options the
// layer's kind uses are shown.
#pragma once
#include <afxwin.h>
#include "Legend.h"
#include "libs/RuZodOdi3/SpinCtrl.h"

namespace zvc {
class CFillPatternTable;
class CLineStyleTable;
}

const UINT IDD_LEGEND = 528;
enum {
    IDC_LEGEND_TITLE = 100,
    IDC_LEGEND_SUBTITLE = 101,
    IDC_LEGEND_RECTANGLE = 102,
    IDC_LEGEND_ROUNDED = 103,
    IDC_LEGEND_ASCENDING = 104,
    IDC_LEGEND_DESCENDING = 105,
    IDC_LEGEND_UNLINK = 106,
    IDC_LEGEND_FONT = 107,
    IDC_LEGEND_LINE_FILL = 108,
    IDC_LEGEND_FORMAT = 109,
    IDC_LEGEND_SAMPLES_LABEL = 110,
    IDC_LEGEND_SAMPLES = 111,
    IDC_LEGEND_SAMPLES_SPIN = 112,
    IDC_LEGEND_NO_SPACE = 113,
    IDC_LEGEND_NO_EDGE = 114,
    IDC_LEGEND_ORDER = 115,
    IDC_LEGEND_DEFAULT_SIZE = 116
};

class CLegendDlg : public CDialog
{
public:
    explicit CLegendDlg(PlotLayer* layer);

    zvc::CFillPatternTable* m_pFillPatterns;   // both set by the caller
    zvc::CLineStyleTable* m_pLineStyles;
    LegendSettings m_settings;                 // loaded by the caller
    BYTE m_bDefaultSize;                       // "Default legend size" at OK
    BOOL m_bFormatChosen;                      // the number format changed through "Format"
    PlotLayer* m_pLayer;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void OnLineAndFill();
    void OnFont();
    void OnFormat();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);
    DECLARE_MESSAGE_MAP()

private:
    // Shows and enables the options of the layer's kind.
    void ShowKindOptions();
    void ShowControls(std::initializer_list<int> ids, BOOL show);

    int m_nOrder;   // 0 ascending, 1 descending
    int m_nFrame;   // 0 rectangle, 1 rounded
    int m_nUnlink;
    zvc::CSpinIntCtrl m_samplesSpin;
};
