// The page layout of map documents.
#include "PageLayout.h"
#include "PlotView.h"
#include "Ruler.h"
#include "CurrentDocGuard.h"
#include "core/services/AppSettings.h"
#include "core/services/utility.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include <cmath>
#include <cstdlib>

namespace {

// FindPaperSize returns the first match, and the page setup list uses the same indices, so order
// matters. Tabloid and Ledger are one sheet turned: 11000 x 17000 finds the first, 17000 x 11000
// the second.
const PaperSize PAPERS[] = {{"Letter", 8500, 11000}, {"Tabloid", 11000, 17000}, {"Ledger", 17000, 11000},
                            {"Legal", 8500, 14000},  {"Executive", 7250, 10500}, {"A3", 11693, 16535},
                            {"A4", 8268, 11693},     {"A5", 5827, 8268},         {"B4", 9843, 13937},
                            {"B5", 7165, 10118},     {"Other", 0, 0}};
const int PAPER_COUNT = sizeof PAPERS / sizeof PAPERS[0];

// Converting a double outside the int range is undefined, so such values stop at the nearest
// limit.
int SaturateInt(double v)
{
    return v > 2147483647.0 ? 2147483647 : v < -2147483648.0 ? (-2147483647 - 1) : (int)v;
}

}  // namespace

const PaperSize* GetPaperSizes(int* count)
{
    *count = PAPER_COUNT;
    return PAPERS;
}

int FindPaperSize(int width, int height)
{
    // Leaves out "Other", whose 0 x 0 is no real size. The tolerance absorbs two-decimal entry:
    // 8270 x 11690 is still A4.
    for (int i = 0; i < PAPER_COUNT - 1; ++i)
        if (std::abs(PAPERS[i].width - width) <= 9 && std::abs(PAPERS[i].height - height) <= 9)
            return i;
    return PAPER_COUNT - 1;
}

int LogicalToThousandths(int logical)
{
    int perInch = CAppSettings::GetLogPerInch();
    // Half the divisor is added before the cast truncates. At 300 units per inch, 200 gives 200150
    // / 300 = 667.2, so 667.
    return SaturateInt(((double)logical * 1000 + perInch / 2) / perInch);
}

int ThousandthsToLogical(double thousandths)
{
    return SaturateInt(RoundHalfAway(thousandths * CAppSettings::GetLogPerInch() / 1000.0));
}

int GetLargestPageSide()
{
    // Subtracts in double, where the span between two extreme coordinates cannot overflow.
    double range = ((double)CAppSettings::GetMaxCoord() - CAppSettings::GetMinCoord()) * 1000.0 /
                   CAppSettings::GetLogPerInch();
    int side = SaturateInt(std::floor(range));
    return side - side % 10;
}

void GetDefaultPageLayout(PageLayoutRec* layout)
{
    int largest = GetLargestPageSide();
    int x, y;
    BOOL landscape;
    GetIntSetting(DS_xPageSize, 8500, &x, RANGE_GE_LE, 2000, largest);
    GetIntSetting(DS_yPageSize, 11000, &y, RANGE_GE_LE, 2000, largest);
    GetChoiceSettingBool(DS_psLandscape, FALSE, &landscape, 0);
    layout->nWidth = ThousandthsToLogical(x);
    layout->nHeight = ThousandthsToLogical(y);
    layout->bLandscape = landscape ? 1 : 0;
}

void ApplyPageLayout(const PageLayoutRec* layout, BOOL storeDefaults)
{
    if (storeDefaults) {
        int perInch = CAppSettings::GetLogPerInch();
        // The defaults are kept in thousandths, the form GetDefaultPageLayout reads, so they do
        // not depend on the logical unit.
        SetIntSetting(DS_xPageSize, SaturateInt(RoundHalfAway((double)layout->nWidth * 1000 / perInch)));
        SetIntSetting(DS_yPageSize, SaturateInt(RoundHalfAway((double)layout->nHeight * 1000 / perInch)));
        SetIntSetting(DS_psLandscape, layout->bLandscape ? 1 : 0);
    }
    CPlotDoc* doc = GetCurrentPlotDoc();
    doc->m_rcPage.left = -(layout->nWidth / 2);
    doc->m_rcPage.top = -(layout->nHeight / 2);
    // Right and bottom are derived from left and top, so an odd size is kept in full: a width of
    // 2551 runs from -1275 to 1276.
    doc->m_rcPage.right = doc->m_rcPage.left + layout->nWidth;
    doc->m_rcPage.bottom = doc->m_rcPage.top + layout->nHeight;
    doc->m_bLandscape = layout->bLandscape ? 1 : 0;
    CView* view = GetCurrentPlotView(TRUE);
    // The page is set even without a view window; only the repaint and the rulers depend on one.
    if (view != NULL && ::IsWindow(view->m_hWnd)) {
        view->Invalidate(TRUE);
        UpdateRulerOrigins();
    }
}
