// The line and fill attribute editors: CLinePropPage and CFillPropPage edit a copy of a bundle and
// answer the mask of the fields that changed; CLineFillDlg shows them together (or the line page
// alone) as one modal sheet. The program supplies how lengths are typed and how samples look
// through SetAttribDialogHooks.
#pragma once
#include <afxwin.h>
#include <afxpropsheet.h>
#include "Bundles.h"
#include "ColorButton.h"
#include "SpinCtrl.h"

namespace zvc {

class CLineStyleTable;
class CFillPatternTable;

// Templates of the pages; the sheet is known to the prompt seam as IDD_LINE_FILL.
const UINT IDD_LINE_PAGE = 20536;
const UINT IDD_FILL_PAGE = 20537;
const UINT IDD_LINE_FILL = 20538;

// Controls of the line page.
enum {
    IDC_LINE_COLOR = 1001,
    IDC_LINE_STYLE = 1003,
    IDC_LINE_WIDTH = 1005,
    IDC_LINE_WIDTH_SPIN = 1006,
    IDC_LINE_ENDS_GROUP = 1007,
    IDC_LINE_START = 1009,
    IDC_LINE_END = 1011,
    IDC_LINE_END_SIZE = 1013,
    IDC_LINE_SAMPLE = 1014
};
// Controls of the fill page.
enum {
    IDC_FILL_FOREGROUND = 1021,
    IDC_FILL_BACKGROUND = 1023,
    IDC_FILL_PATTERN = 1025,
    IDC_FILL_OPAQUE = 1026,
    IDC_FILL_SCALE = 1028,
    IDC_FILL_SAMPLE = 1029
};

// Line widths the pages accept, thousandths of an inch.
const int ZVC_MAX_LINE_WIDTH = 1000;

struct AttribDialogHooks {
    // Exchanges a length in thousandths of an inch with the edit id and checks min..max; a
    // refused value fails the exchange with a message on the field.
    void (*exchangeLength)(CDataExchange* pDX, int id, int& thousandths, int min, int max);
    // Exchanges a number with the edit id and checks min..max.
    void (*exchangeNumber)(CDataExchange* pDX, int id, double& value, double min, double max);
    // Sets the spin control id beside a length edit (range in thousandths).
    void (*exchangeLengthSpin)(CDataExchange* pDX, int id, CSpinDoubleCtrl& spin, int min, int max);
    void (*drawLineSample)(DRAWITEMSTRUCT* item, const LINEBUNDLE* line, CLineStyleTable* styles,
                           const LINEENDSTYLE* ends);
    void (*drawFillSample)(DRAWITEMSTRUCT* item, const LINEBUNDLE* line, CLineStyleTable* styles,
                           const FILLBUNDLE* fill, CFillPatternTable* patterns);
};
// Any NULL member keeps the library's own: lengths as whole thousandths, numbers through DDX_Text,
// plain GDI samples.
void SetAttribDialogHooks(const AttribDialogHooks& hooks);

class CLinePropPage : public CPropertyPage
{
public:
    CLinePropPage();

    // The table the style indices refer to, the bundle and (NULL: no line-end controls) the ends.
    void Setup(CLineStyleTable* styles, const LINEBUNDLE& line, const LINEENDSTYLE* ends);

    LINEBUNDLE m_line;
    LINEENDSTYLE m_ends;
    // After OK: ZVC_LM_* of the fields that differ from the start, 0 when unchanged.
    UINT m_mask;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnChange();
    LRESULT OnDrawItem(WPARAM, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CLineStyleTable* m_pStyles;
    LINEBUNDLE m_start;
    LINEENDSTYLE m_startEnds;
    BOOL m_bEnds;
    BOOL m_bLoading;
    CColorButton m_color;
    CSpinDoubleCtrl m_widthSpin;
    // Reads the controls into the bundle without messages, for the sample.
    void ReadQuietly();
};

class CFillPropPage : public CPropertyPage
{
public:
    CFillPropPage();

    // The pattern table, the bundle and the outline the sample shows it with.
    void Setup(CFillPatternTable* patterns, const FILLBUNDLE& fill, CLineStyleTable* styles,
               const LINEBUNDLE& outline);

    FILLBUNDLE m_fill;
    // After OK: ZVC_FM_* of the fields that differ from the start.
    UINT m_mask;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnChange();
    LRESULT OnDrawItem(WPARAM, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFillPatternTable* m_pPatterns;
    CLineStyleTable* m_pStyles;
    LINEBUNDLE m_outline;
    FILLBUNDLE m_start;
    BOOL m_bLoading;
    CColorButton m_foreground;
    CColorButton m_background;
    void ReadQuietly();
};

class CLineFillDlg : public CPropertySheet
{
public:
    // With fill NULL only the line page is shown; with ends the line page shows line ends.
    CLineFillDlg(const char* caption, CLineStyleTable* styles, const LINEBUNDLE& line, const LINEENDSTYLE* ends,
                 CFillPatternTable* patterns, const FILLBUNDLE* fill, CWnd* parent = NULL);

    CLinePropPage m_linePage;
    CFillPropPage m_fillPage;
};

}  // namespace zvc
