// The Graticule command and its two dialogs.
#include "GraticuleDlg.h"
#include "Graticule.h"

#include <cstring>

#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "ui/LabelFormatDlg.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/PlotView.h"
#include "view/TextProperties.h"

namespace {

// Runs the graticule command on copies of the document's settings. OnGraticuleCommand copies the
// record into CGraticuleDlg, fills axes that are not shown from saved defaults and opens the
// dialog; CGraticuleLabelsDlg edits a further copy that comes back only on OK. ApplyToDocument
// writes the copy into the document under one undo step, for both OK and Apply, and saves it as
// the new defaults. OnClear instead changes two flags directly in the document. The document is
// pinned around calls that depend on the current one.
const UINT IDS_UNDO_GRATICULE = 7338;
const double kMinIncrement = 0.001;
const WORD kMaxGraticuleFlags = 27;

// The settings keys of one axis, so that the same load and store code serves longitude and
// latitude.
struct AxisKeys {
    int flags, frequency, offset, line, font, format;
};
const AxisKeys kLonKeys = {DS_lonGratFlags, DS_lonGratFreq, DS_lonGratOffset,
                           DS_lonGratLine,  DS_lonGratFont, DS_lonGratFormat};
const AxisKeys kLatKeys = {DS_latGratFlags, DS_latGratFreq, DS_latGratOffset,
                           DS_latGratLine,  DS_latGratFont, DS_latGratFormat};

// The label settings of an axis from map.set, each keeping its value when the key is absent or
// refused.
void LoadAxisDefaults(GraticuleAxis* axis, const AxisKeys& keys)
{
    // The range 0 to 3 covers the two label bits, 0x01 for the start of a line and 0x02 for its
    // end.
    GetWordSetting(keys.flags, axis->labelFlags, &axis->labelFlags, RANGE_GE_LE, 0, 3);
    GetIntSetting(keys.frequency, axis->labelFrequency, &axis->labelFrequency, RANGE_GE_LE, 1, 20);
    GetIntSetting(keys.offset, axis->labelOffset, &axis->labelOffset, RANGE_GE_LE, -10000, 10000);
    // The old value is copied first, so that the fallback handed to the getter is not the very
    // object it writes to. Font and format below do the same.
    const LINEBUNDLE line = axis->line;
    GetLineSetting(keys.line, &line, &axis->line);
    const FONTBUNDLE font = axis->font;
    GetFontSetting(keys.font, &font, &axis->font);
    const LabelFormat format = axis->format;
    GetLabelFormatSetting(keys.format, &format, &axis->format);
}

// Start, end and increment are left out because they depend on the map; OnGraticuleCommand
// computes them for a new graticule.
void StoreAxisDefaults(const GraticuleAxis& axis, const AxisKeys& keys)
{
    SetIntSetting(keys.flags, axis.labelFlags);
    SetIntSetting(keys.frequency, axis.labelFrequency);
    SetIntSetting(keys.offset, axis.labelOffset);
    SetLineSetting(keys.line, &axis.line);
    SetFontSetting(keys.font, &axis.font);
    SetLabelFormatSetting(keys.format, &axis.format);
}

BOOL SameLine(const LINEBUNDLE& a, const LINEBUNDLE& b)
{
    return a.color == b.color && a.style == b.style && a.width == b.width;
}

// Fonts and label formats are not compared here. The labels dialog reports changes to them through
// m_fontChanged and m_formatChanged.
BOOL AxisChanged(const GraticuleAxis& a, const GraticuleAxis& b)
{
    return a.labelFlags != b.labelFlags || a.labelFrequency != b.labelFrequency || a.labelOffset != b.labelOffset ||
           a.start != b.start || a.end != b.end || a.increment != b.increment || !SameLine(a.line, b.line);
}

// The order must match the values arrays in ShowNumbers and DoDataExchange, which are paired with
// it by index.
const int kNumberFields[6] = {IDC_GRAT_LON_START, IDC_GRAT_LON_END, IDC_GRAT_LON_INCREMENT,
                              IDC_GRAT_LAT_START, IDC_GRAT_LAT_END, IDC_GRAT_LAT_INCREMENT};

} // namespace

BEGIN_MESSAGE_MAP(CGraticuleDlg, CDialog)
    ON_BN_CLICKED(IDC_GRAT_LON_LINE, OnLonLine)
    ON_BN_CLICKED(IDC_GRAT_LAT_LINE, OnLatLine)
    ON_BN_CLICKED(IDC_GRAT_LABELS, OnLabels)
    ON_BN_CLICKED(IDC_GRAT_CLEAR, OnClear)
    ON_BN_CLICKED(IDC_GRAT_DEFAULTS, OnDefaults)
    ON_BN_CLICKED(IDC_GRAT_APPLY, OnApply)
    ON_EN_CHANGE(IDC_GRAT_LON_START, OnNumberChange)
    ON_EN_CHANGE(IDC_GRAT_LON_END, OnNumberChange)
    ON_EN_CHANGE(IDC_GRAT_LON_INCREMENT, OnNumberChange)
    ON_EN_CHANGE(IDC_GRAT_LAT_START, OnNumberChange)
    ON_EN_CHANGE(IDC_GRAT_LAT_END, OnNumberChange)
    ON_EN_CHANGE(IDC_GRAT_LAT_INCREMENT, OnNumberChange)
END_MESSAGE_MAP()

CGraticuleDlg::CGraticuleDlg(CWnd* parent)
    : CDialog(IDD_GRATICULE, parent), m_bLonShown(0), m_bLatShown(0), m_bUnderMap(0), m_bAutoRange(0),
      m_fontChanged(0), m_formatChanged(0), m_pDoc(NULL)
{
    InitGraticuleParams(&m_params);
}

// Writing a field sends a change notice, and OnNumberChange answers it by clearing the Auto check.
// A caller that wants Auto to stay checked has to set it after this call.
void CGraticuleDlg::ShowNumbers()
{
    const double values[6] = {m_params.lon.start, m_params.lon.end, m_params.lon.increment,
                              m_params.lat.start, m_params.lat.end, m_params.lat.increment};
    for (int i = 0; i < 6; ++i)
        SetDlgItemDouble(m_hWnd, kNumberFields[i], "%.14lG", values[i]);
}

BOOL CGraticuleDlg::OnInitDialog()
{
    // The flag bits are split into separate members before CDialog::OnInitDialog, whose transfer
    // copies those members to the check boxes.
    const WORD flags = m_params.flags;
    m_bLonShown = (flags & GRAT_LON_LINES) != 0;
    m_bLatShown = (flags & GRAT_LAT_LINES) != 0;
    m_bUnderMap = (flags & GRAT_BELOW_MAP) != 0;
    m_bAutoRange = (flags & GRAT_AUTO_RANGE) != 0;
    // Filled before the checks are transferred: their change notices must not clear Auto.
    ShowNumbers();
    // A control can be attached to its window object only once, hence the test of the handle.
    if (!m_lonLine.m_hWnd)
        m_lonLine.SubclassDlgItem(IDC_GRAT_LON_LINE, this);
    if (!m_latLine.m_hWnd)
        m_latLine.SubclassDlgItem(IDC_GRAT_LAT_LINE, this);
    CDialog::OnInitDialog();
    m_lonLine.SetLine(m_params.lon.line, &m_pDoc->GetLineStyleTable());
    m_latLine.SetLine(m_params.lat.line, &m_pDoc->GetLineStyleTable());
    return TRUE;
}

void CGraticuleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CheckByte(pDX, IDC_GRAT_LON_SHOW, m_bLonShown);
    DDX_CheckByte(pDX, IDC_GRAT_LAT_SHOW, m_bLatShown);
    DDX_CheckByte(pDX, IDC_GRAT_UNDER_MAP, m_bUnderMap);
    DDX_CheckByte(pDX, IDC_GRAT_AUTO, m_bAutoRange);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The flags are rebuilt from the four checks alone, and exactly one of the below and above
    // bits is chosen.
    m_params.flags = (WORD)((m_bLonShown ? GRAT_LON_LINES : 0) | (m_bLatShown ? GRAT_LAT_LINES : 0) |
                            (m_bAutoRange ? GRAT_AUTO_RANGE : 0) | (m_bUnderMap ? GRAT_BELOW_MAP : GRAT_ABOVE_MAP));
    double* values[6] = {&m_params.lon.start, &m_params.lon.end, &m_params.lon.increment,
                         &m_params.lat.start, &m_params.lat.end, &m_params.lat.increment};
    for (int i = 0; i < 6; ++i)
        GetDlgItemNumber(m_hWnd, kNumberFields[i], values[i], VALIDATE_NUMBER_SILENT, 0, 0);
    // Equal start and end pass. Fail throws, so only the first error found is reported, and the
    // document is still untouched because the values have gone no further than the dialog's copy.
    if (m_params.lon.start > m_params.lon.end) {
        ReportError(5091, "Longitude (X):");
        pDX->Fail();
    }
    if (m_params.lat.start > m_params.lat.end) {
        ReportError(5091, "Latitude (Y):");
        pDX->Fail();
    }
    // Written as a negated comparison so that a NaN is refused as well; 0.001 itself passes, while
    // 0, negative values and 0.0005 do not.
    if (!(m_params.lon.increment >= kMinIncrement)) {
        ReportDialogFieldError(m_hWnd, IDC_GRAT_LON_INCREMENT, 5045, kMinIncrement);
        pDX->Fail();
    }
    if (!(m_params.lat.increment >= kMinIncrement)) {
        ReportDialogFieldError(m_hWnd, IDC_GRAT_LAT_INCREMENT, 5045, kMinIncrement);
        pDX->Fail();
    }
}

// The numbers read here are thrown away, since DoDataExchange reads them again. The second field
// is not looked at when the first is refused.
BOOL CGraticuleDlg::CheckIncrements()
{
    double value;
    return GetDlgItemNumber(m_hWnd, IDC_GRAT_LON_INCREMENT, &value, VALIDATE_MIN, kMinIncrement, 0) &&
           GetDlgItemNumber(m_hWnd, IDC_GRAT_LAT_INCREMENT, &value, VALIDATE_MIN, kMinIncrement, 0);
}

void CGraticuleDlg::OnOK()
{
    // UpdateData has already done the transfer, so the dialog is closed with EndDialog rather than
    // CDialog::OnOK, which would run it again. The redraw follows in OnGraticuleCommand.
    if (!CheckIncrements() || !UpdateData(TRUE))
        return;
    ApplyToDocument();
    EndDialog(IDOK);
}

void CGraticuleDlg::OnApply()
{
    if (!CheckIncrements() || !UpdateData(TRUE))
        return;
    // The dialog stays open after Apply, so the redraw cannot wait for the command to finish.
    // InvalidateDocRect is given no document, hence the pin.
    if (ApplyToDocument()) {
        CPlotDocPin pin(m_pDoc);
        InvalidateDocRect(NULL, NULL);
    }
}

BOOL CGraticuleDlg::ApplyToDocument()
{
    CPlotDocPin pin(m_pDoc);
    GraticuleParams& record = m_pDoc->m_mapSettings.graticule;
    LayerList& layers = m_pDoc->m_layers;
    CUndoScope scope(IDS_UNDO_GRATICULE);
    // Undo keeps the raw bytes of the record, so they must be saved before the first change, and
    // the record must not gain members that own memory.
    UndoSaveBytes(&record, sizeof record);
    // Every applied change marks the document, so that Apply then Cancel still asks to save.
    if (record.flags != m_params.flags || AxisChanged(record.lon, m_params.lon) ||
        AxisChanged(record.lat, m_params.lat) || IsChanged() || layers.m_pGraticule != layers.m_pCurrent)
        m_pDoc->SetModifiedFlag(TRUE);
    // The extent is not edited in the dialog, whose copy dates from when it was opened. The
    // document's own value is therefore carried over the assignment.
    const RECT extent = record.extent;
    record = m_params;
    record.extent = extent;
    // The graticule moves to the current layer. The old pointer is saved in the same scope, so a
    // single undo restores the settings and the layer together.
    UndoSaveBytes(&layers.m_pGraticule, sizeof layers.m_pGraticule);
    layers.m_pGraticule = layers.m_pCurrent;
    SetIntSetting(DS_gratFlags, m_params.flags);
    StoreAxisDefaults(m_params.lon, kLonKeys);
    StoreAxisDefaults(m_params.lat, kLatKeys);
    scope.End(TRUE);
    return TRUE;
}

void CGraticuleDlg::OnLonLine()
{
    CPlotDocPin pin(m_pDoc);
    // Only the dialog's copy of the line changes; the sample is refreshed when the editor returns
    // TRUE, and the document waits for OK or Apply.
    if (EditLineBundle(&m_params.lon.line, NULL))
        m_lonLine.SetLine(m_params.lon.line, &m_pDoc->GetLineStyleTable());
}

void CGraticuleDlg::OnLatLine()
{
    CPlotDocPin pin(m_pDoc);
    if (EditLineBundle(&m_params.lat.line, NULL))
        m_latLine.SetLine(m_params.lat.line, &m_pDoc->GetLineStyleTable());
}

void CGraticuleDlg::OnLabels()
{
    CGraticuleLabelsDlg labels(NULL);
    // The labels dialog works on a copy, so its Cancel drops the settings and the change marks
    // together.
    labels.m_params = m_params;
    labels.m_pDoc = m_pDoc;
    if (labels.DoModal() != IDOK)
        return;
    // Replacing the whole record loses nothing typed in this dialog, because DoDataExchange reads
    // the number fields and checks into m_params again later.
    m_params = labels.m_params;
    // The marks are gathered with OR, so opening the labels again without a change does not erase
    // an earlier one.
    m_fontChanged |= labels.m_fontChanged;
    m_formatChanged |= labels.m_formatChanged;
}

void CGraticuleDlg::OnClear()
{
    GraticuleParams& record = m_pDoc->m_mapSettings.graticule;
    // With neither set of lines shown there is nothing to remove, and no empty undo step is made.
    if (record.flags & (GRAT_LON_LINES | GRAT_LAT_LINES)) {
        CPlotDocPin pin(m_pDoc);
        CUndoScope scope(IDS_UNDO_DELETION);
        UndoSaveBytes(&record.flags, sizeof record.flags);
        record.flags &= (WORD)~(GRAT_LON_LINES | GRAT_LAT_LINES);
        SetIntSetting(DS_gratFlags, record.flags);
        scope.End(TRUE);
    }
    CheckDlgButton(IDC_GRAT_LON_SHOW, BST_UNCHECKED);
    CheckDlgButton(IDC_GRAT_LAT_SHOW, BST_UNCHECKED);
    // Calls the base class and not this class's OnOK, so ApplyToDocument is skipped and other
    // edits in the dialog do not reach the document. The IDOK result still makes the command
    // redraw.
    CDialog::OnOK();
}

void CGraticuleDlg::OnDefaults()
{
    CPlotDocPin pin(m_pDoc);
    // Replaces only start, end and increment of both axes in the dialog's copy. The pin is needed
    // because the computation reads the current document.
    ComputeAutoGraticule(&m_params);
    ShowNumbers();
    // The numbers now shown are fixed values that the user may adjust, so the automatic range is
    // switched off.
    CheckDlgButton(IDC_GRAT_AUTO, BST_UNCHECKED);
}

void CGraticuleDlg::OnNumberChange()
{
    CheckDlgButton(IDC_GRAT_AUTO, BST_UNCHECKED);
}

BEGIN_MESSAGE_MAP(CGraticuleLabelsDlg, CDialog)
    ON_BN_CLICKED(IDC_GRATL_LON_FONT, OnLonFont)
    ON_BN_CLICKED(IDC_GRATL_LAT_FONT, OnLatFont)
    ON_BN_CLICKED(IDC_GRATL_LON_FORMAT, OnLonFormat)
    ON_BN_CLICKED(IDC_GRATL_LAT_FORMAT, OnLatFormat)
END_MESSAGE_MAP()

CGraticuleLabelsDlg::CGraticuleLabelsDlg(CWnd* parent)
    : CDialog(IDD_GRATICULE_LABELS, parent), m_formatChanged(0), m_fontChanged(0), m_pDoc(NULL), m_bLonStart(0),
      m_bLonEnd(0), m_bLatStart(0), m_bLatEnd(0)
{
    InitGraticuleParams(&m_params);
}

BOOL CGraticuleLabelsDlg::OnInitDialog()
{
    // Bit 0x01 labels the start of the lines and 0x02 the end, so a value of 3 checks both boxes.
    // DoDataExchange puts the bits together again.
    m_bLonStart = (m_params.lon.labelFlags & 0x01) != 0;
    m_bLonEnd = (m_params.lon.labelFlags & 0x02) != 0;
    m_bLatStart = (m_params.lat.labelFlags & 0x01) != 0;
    m_bLatEnd = (m_params.lat.labelFlags & 0x02) != 0;
    CPlotDocPin pin(m_pDoc);
    return CDialog::OnInitDialog();
}

void CGraticuleLabelsDlg::DoDataExchange(CDataExchange* pDX)
{
    CPlotDocPin pin(m_pDoc);
    CDialog::DoDataExchange(pDX);
    DDX_CheckByte(pDX, IDC_GRATL_LON_START, m_bLonStart);
    DDX_CheckByte(pDX, IDC_GRATL_LON_END, m_bLonEnd);
    DDX_CheckByte(pDX, IDC_GRATL_LAT_START, m_bLatStart);
    DDX_CheckByte(pDX, IDC_GRATL_LAT_END, m_bLatEnd);
    zvc::DDX_Spin(pDX, IDC_GRATL_LON_FREQUENCY_SPIN, m_lonFrequencySpin, 1, 20, 1, zvc::WRAP_STOP);
    zvc::DDX_Spin(pDX, IDC_GRATL_LAT_FREQUENCY_SPIN, m_latFrequencySpin, 1, 20, 1, zvc::WRAP_STOP);
    // The spin range -10.0 to 10.0 matches the stored -10000 to 10000 checked below, which is also
    // what LoadAxisDefaults accepts; keep all three in step.
    zvc::DDX_SpinPageUnits(pDX, IDC_GRATL_LON_OFFSET_SPIN, m_lonOffsetSpin, -10.0, 10.0, 0.1, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_GRATL_LAT_OFFSET_SPIN, m_latOffsetSpin, -10.0, 10.0, 0.1, 2, zvc::WRAP_STOP);
    // Each range check directly follows the transfer of its own field, because MFC validation
    // reports on the control that was exchanged last.
    DDX_Integer(pDX, IDC_GRATL_LON_FREQUENCY, m_params.lon.labelFrequency);
    DDV_IntegerRange(pDX, m_params.lon.labelFrequency, VALIDATE_RANGE, 1, 20);
    DDX_Integer(pDX, IDC_GRATL_LAT_FREQUENCY, m_params.lat.labelFrequency);
    DDV_IntegerRange(pDX, m_params.lat.labelFrequency, VALIDATE_RANGE, 1, 20);
    DDX_PageLength(pDX, IDC_GRATL_LON_OFFSET, m_params.lon.labelOffset, 2);
    DDV_PageLengthRange(pDX, m_params.lon.labelOffset, VALIDATE_RANGE, -10000, 10000);
    DDX_PageLength(pDX, IDC_GRATL_LAT_OFFSET, m_params.lat.labelOffset, 2);
    DDV_PageLengthRange(pDX, m_params.lat.labelOffset, VALIDATE_RANGE, -10000, 10000);
    if (!pDX->m_bSaveAndValidate)
        return;
    // Reached only when every field has passed, since a failed check throws.
    m_params.lon.labelFlags = (WORD)((m_bLonStart ? 0x01 : 0) | (m_bLonEnd ? 0x02 : 0));
    m_params.lat.labelFlags = (WORD)((m_bLatStart ? 0x01 : 0) | (m_bLatEnd ? 0x02 : 0));
}

void CGraticuleLabelsDlg::OnLonFont()
{
    // The editor is on the right of the OR, so it opens even when an earlier font change is
    // already marked.
    m_fontChanged |= EditFontBundle(&m_params.lon.font, &m_pDoc->GetFontTable(), NULL);
    GetDlgItem(IDC_GRATL_LON_FONT)->Invalidate();
}

void CGraticuleLabelsDlg::OnLatFont()
{
    m_fontChanged |= EditFontBundle(&m_params.lat.font, &m_pDoc->GetFontTable(), NULL);
    GetDlgItem(IDC_GRATL_LAT_FONT)->Invalidate();
}

void CGraticuleLabelsDlg::OnLonFormat()
{
    m_formatChanged |= EditLabelFormat(&m_params.lon.format, FALSE);
}

void CGraticuleLabelsDlg::OnLatFormat()
{
    m_formatChanged |= EditLabelFormat(&m_params.lat.format, FALSE);
}

BOOL OnGraticuleCommand()
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    CPlotDocPin pin(doc);
    CGraticuleDlg dialog(NULL);
    dialog.m_pDoc = doc;
    // From here on p refers to the dialog's copy, so Cancel discards the defaults loaded below and
    // the document's record stays as it was.
    dialog.m_params = doc->m_mapSettings.graticule;
    GraticuleParams& p = dialog.m_params;
    // An axis that is already shown keeps the document's settings; a hidden one starts from the
    // saved defaults. With longitude shown and latitude hidden, only latitude is loaded, and both
    // ranges stay.
    if (!(p.flags & GRAT_LON_LINES))
        LoadAxisDefaults(&p.lon, kLonKeys);
    if (!(p.flags & GRAT_LAT_LINES))
        LoadAxisDefaults(&p.lat, kLatKeys);
    // Only a map with no graticule lines at all gets a computed range. ComputeExtent comes first
    // because ComputeAutoGraticule starts from the extent held in the map settings.
    if (!(p.flags & (GRAT_LON_LINES | GRAT_LAT_LINES))) {
        CWaitCursor wait;
        doc->ComputeExtent(FALSE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE);
        ComputeAutoGraticule(&p);
        // Read after the test above, so the saved flags decide only which boxes start checked, not
        // whether the range is computed.
        GetWordSetting(DS_gratFlags, p.flags, &p.flags, RANGE_GE_LE, 0, kMaxGraticuleFlags);
    }
    // Cancel skips the marking and redraw below; changes made earlier with Apply remain, as
    // OnApply has already dealt with both.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Covers Clear too, which ends with IDOK but does not mark the document itself.
    doc->SetModifiedFlag(TRUE);
    InvalidateDocRect(NULL, NULL);
    return TRUE;
}
