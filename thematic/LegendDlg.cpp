// The Legend dialog: the settings of a layer's legend, with the options of the layer's kind; the
// Legend command that opens it and builds the legend.
#include "LegendDlg.h"
#include "MapTypes.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "ui/LabelFormatDlg.h"
#include "view/AttribDialogs.h"
#include "view/AttribSample.h"
#include "view/TextProperties.h"

namespace {

// Runs the Legend command: EditLayerLegend loads the settings into the dialog, shows it, stores
// the accepted values as defaults and has the legend built. The dialog works on its own
// m_settings, so cancelling changes neither the defaults nor the layer. Some flags are spread over
// radio and check members before the first data exchange and put back in DoDataExchange, the two
// spacing flags in OnOK. The fill pattern and line style tables must be set before the dialog is
// shown.
const int kMinSamples = 2;
const int kMaxSamples = 100;

// A prism layer shows the sample count only for interpolated colours (or before it has a block).
BOOL PrismUsesSamples(PlotLayer* layer)
{
    // The null test has to stay first, since the block is read right after it.
    return !layer->m_pThematic || layer->m_pThematic->Prism()->colorMethod == 2;
}

} // namespace

BEGIN_MESSAGE_MAP(CLegendDlg, CDialog)
    ON_BN_CLICKED(IDC_LEGEND_LINE_FILL, OnLineAndFill)
    ON_BN_CLICKED(IDC_LEGEND_FONT, OnFont)
    ON_BN_CLICKED(IDC_LEGEND_FORMAT, OnFormat)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CLegendDlg::CLegendDlg(PlotLayer* layer)
    : CDialog(IDD_LEGEND, NULL), m_pFillPatterns(NULL), m_pLineStyles(NULL), m_bDefaultSize(0), m_bFormatChosen(FALSE),
      m_pLayer(layer),
      m_nOrder(-1), m_nFrame(-1), m_nUnlink(0)
{
    m_settings.flags = 0;
    m_settings.samples = 3;
}

BOOL CLegendDlg::OnInitDialog()
{
    // The line and fill sample is drawn with both tables, so the dialog refuses to open without
    // them.
    if (!m_pFillPatterns || !m_pLineStyles)
        THROW_ERROR(5000);
    const WORD flags = m_settings.flags;
    // The radio values are positions in the group: 0 is the ascending button, 1 the descending
    // one. They must be set before CDialog::OnInitDialog, which copies the members to the controls
    // through DoDataExchange.
    m_nOrder = (flags & LEGF_ASCENDING) ? 0 : 1;
    m_nFrame = (flags & LEGF_RECT_FRAME) ? 0 : 1;
    m_nUnlink = (flags & LEGF_UNLINK) ? 1 : 0;
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_LEGEND_DEFAULT_SIZE, BST_UNCHECKED);
    SetDlgItemInt(IDC_LEGEND_SAMPLES, m_settings.samples, TRUE);
    ShowKindOptions();
    return TRUE;
}

void CLegendDlg::ShowControls(std::initializer_list<int> ids, BOOL show)
{
    // Controls are disabled as well as hidden, because a hidden control that is still enabled can
    // be reached by its keyboard mnemonic.
    for (int id : ids) {
        ::EnableWindow(::GetDlgItem(m_hWnd, id), show);
        ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOW : SW_HIDE);
    }
}

void CLegendDlg::ShowKindOptions()
{
    // Without a layer the kind counts as MAP_BASE, which shows the order but neither spacing nor
    // samples.
    const WORD type = m_pLayer ? m_pLayer->m_wMapType : MAP_BASE;
    const BOOL spacing = type == MAP_HATCH || type == MAP_PRISM;
    const BOOL order = type != MAP_DENSITY && type != MAP_LINEGRAPH;
    const BOOL samples = type == MAP_PIE || type == MAP_BAR || type == MAP_SYMBOL || type == MAP_FLOW ||
                         (type == MAP_PRISM && PrismUsesSamples(m_pLayer));
    // For kinds without spacing options the boxes are left unchecked, so OnOK clears both flags
    // for them.
    CheckDlgButton(IDC_LEGEND_NO_SPACE, spacing && (m_settings.flags & LEGF_NO_SPACE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LEGEND_NO_EDGE, spacing && (m_settings.flags & LEGF_NO_EDGE) ? BST_CHECKED : BST_UNCHECKED);
    ShowControls({IDC_LEGEND_NO_SPACE, IDC_LEGEND_NO_EDGE}, spacing);
    ShowControls({IDC_LEGEND_ORDER, IDC_LEGEND_ASCENDING, IDC_LEGEND_DESCENDING}, order);
    ShowControls({IDC_LEGEND_SAMPLES_LABEL, IDC_LEGEND_SAMPLES, IDC_LEGEND_SAMPLES_SPIN}, samples);
}

void CLegendDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_LEGEND_ASCENDING, m_nOrder);
    DDX_Radio(pDX, IDC_LEGEND_RECTANGLE, m_nFrame);
    DDX_Text(pDX, IDC_LEGEND_TITLE, m_settings.title);
    DDX_Text(pDX, IDC_LEGEND_SUBTITLE, m_settings.subtitle);
    DDX_Check(pDX, IDC_LEGEND_UNLINK, m_nUnlink);
    zvc::DDX_Spin(pDX, IDC_LEGEND_SAMPLES_SPIN, m_samplesSpin, kMinSamples, kMaxSamples, 1, zvc::WRAP_STOP);
    // The rest applies only when reading the controls back; on the way in, OnInitDialog has
    // already split the flags.
    if (!pDX->m_bSaveAndValidate)
        return;
    WORD& flags = m_settings.flags;
    // Each line changes one bit and keeps the others, so flags the dialog does not show pass
    // through.
    flags = (WORD)(m_nOrder == 0 ? flags | LEGF_ASCENDING : flags & ~LEGF_ASCENDING);
    flags = (WORD)(m_nFrame == 0 ? flags | LEGF_RECT_FRAME : flags & ~LEGF_RECT_FRAME);
    flags = (WORD)(m_nUnlink ? flags | LEGF_UNLINK : flags & ~LEGF_UNLINK);
    m_bDefaultSize = IsDlgButtonChecked(IDC_LEGEND_DEFAULT_SIZE) == BST_CHECKED;
}

void CLegendDlg::OnOK()
{
    WORD& flags = m_settings.flags;
    // The spacing boxes have no data exchange entry and are read here; the remaining flags follow
    // when CDialog::OnOK runs DoDataExchange.
    flags = (WORD)(IsDlgButtonChecked(IDC_LEGEND_NO_SPACE) == BST_CHECKED ? flags | LEGF_NO_SPACE
                                                                          : flags & ~LEGF_NO_SPACE);
    flags = (WORD)(IsDlgButtonChecked(IDC_LEGEND_NO_EDGE) == BST_CHECKED ? flags | LEGF_NO_EDGE
                                                                         : flags & ~LEGF_NO_EDGE);
    BOOL number = FALSE;
    // Read as signed, so -5 arrives as -5 and fails the range test; an empty or non-numeric field
    // leaves number FALSE.
    const int samples = (int)::GetDlgItemInt(m_hWnd, IDC_LEGEND_SAMPLES, &number, TRUE);
    if (!number || samples < kMinSamples || samples > kMaxSamples) {
        ReportDialogFieldError(m_hWnd, IDC_LEGEND_SAMPLES, 5051, (double)kMinSamples, (double)kMaxSamples);
        // Returning without the base call keeps the dialog open for a correction.
        return;
    }
    m_settings.samples = (DWORD)samples;
    CDialog::OnOK();
}

void CLegendDlg::OnLineAndFill()
{
    WORD lineMask = 0, fillMask = 0;
    // The sample button is repainted only after an accepted change, which brings OnDrawItem back
    // with the new settings.
    if (RunLineFillDialog(&m_settings.line, &lineMask, &m_settings.fill, &fillMask))
        ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_LEGEND_LINE_FILL), NULL, TRUE);
}

void CLegendDlg::OnFont()
{
    EditFontBundle(&m_settings.font, &GetCurrentPlotDoc()->m_fontTable, NULL);
}

void CLegendDlg::OnFormat()
{
    if (EditLabelFormat(&m_settings.format, FALSE)) {
        // Accepting the format dialog counts as a choice even if nothing was altered in it;
        // EditLayerLegend then stores the format and leaves its decimals alone.
        m_bFormatChosen = TRUE;
        Invalidate();
    }
}

LRESULT CLegendDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    if (id != IDC_LEGEND_LINE_FILL)
        return FALSE;
    DrawFillSample((DRAWITEMSTRUCT*)item, &m_settings.line, m_pLineStyles, &m_settings.fill, m_pFillPatterns);
    return TRUE;
}

BOOL EditLayerLegend(PlotLayer* layer)
{
    CPlotDoc* doc = layer->GetDocument() ? layer->GetDocument() : GetCurrentPlotDoc();
    CLegendDlg dialog(layer);
    dialog.m_pFillPatterns = &doc->m_fillPatternTable;
    dialog.m_pLineStyles = &doc->m_lineStyleTable;
    if (!LoadLegendSettings(layer, &dialog.m_settings))
        return FALSE;
    // Noted before the build, which sets m_pLegend and would make every legend look like an
    // existing one.
    const BOOL isNew = layer->m_pLegend == NULL;
    const LabelFormat builtIn;
    LabelFormat stored;
    // Only the return value matters here. It must be asked for before the format is stored below,
    // since storing it would make the answer TRUE.
    const BOOL formatStored = GetLabelFormatSetting(DS_legFormat, &builtIn, &stored);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    LegendSettings s = dialog.m_settings;
    SetIntSetting(DS_legFlags, s.flags);
    // Only a format the user chose becomes the default of later legends.
    const BOOL formatChosen = formatStored || dialog.m_bFormatChosen;
    if (formatChosen)
        SetLabelFormatSetting(DS_legFormat, &s.format);
    SetFillSetting(DS_legFill, &s.fill);
    SetLineSetting(DS_legLine, &s.line);
    SetSettingString(DS_legTit, s.title);
    SetSettingString(DS_legSubTit, s.subtitle);
    SetFontSetting(DS_legFont, &s.font);
    SetIntSetting(DS_legNSamples, (int)s.samples);
    // The widening comes after the settings are stored, so the extra decimals belong to this
    // legend alone. Class limits 0.12 and 0.14 in a fixed format with one decimal would go to two.
    if (isNew && !formatChosen)
        s.format = FormatTellingApart(s.format, GetThemeClassLimits(layer));
    return CreateOrUpdateLegend(layer, s, dialog.m_bDefaultSize);
}
