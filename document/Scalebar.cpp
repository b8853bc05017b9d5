/*
 * Implements the scale bar object of the map document: a row of alternately filled boxes with
 * distance labels and up to three lines of text. A new bar takes its fields from LoadDefaults, and
 * AddScaleBar then centres it and puts it into a list. Layout measures the texts into m_layout, in
 * the bar's own coordinates, and Recalc maps that through the transform to the page rectangle
 * m_rect. It must therefore follow a change to a field that affects size. Drawing runs the same
 * text placement again with drawing switched on, so measured and drawn positions agree.
 */
#include "Scalebar.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "PlotDoc.h"
#include "ScaleBarMeasure.h"
#include "ThemeTable.h"
#include "UNITS.h"
#include "UndoEntries.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/ObjectHost.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/settings/AttribDocument.h"
#include "core/settings/defset.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "libs/dozizur2/ImaTypes.h"
#include <algorithm>
#include <atomic>
#include <cmath>

// The schema number is versionable, but Serialize does not look at it; a new stored field needs a
// higher number and a branch on it when loading.
IMPLEMENT_SERIAL(DL_Scale, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

// Counts each DL_Scale object in the process, in a layer or not, from constructor to destructor.
// DrawLayerScaleBars relies on 0 meaning that no layer can hold a bar.
std::atomic<int> g_liveBars{0};

// Counts beyond this (a damaged file) are not drawn in full.
const int32_t kMaxDrawnCount = 1000;

int DrawnCount(int32_t n)
{
    // -3 gives 0 and 5000 gives 1000. The stored count itself stays as it is.
    return std::max(0, std::min<int32_t>(n, kMaxDrawnCount));
}
const double kPi = 3.14159265358979323846;

// The flag settings, each holding its bit or 0.
const struct {
    // The stored value is the bit itself and not 1, because LoadDefaults ORs it straight into the
    // flags.
    int setting;
    WORD bit;
    WORD byDefault;
} kFlagSettings[] = {
    {DS_sbShowStdParallel, SBF_NOTE, SBF_NOTE},
    {DS_sbShowStdParallelAbove, SBF_NOTE_ABOVE, 0},
    {DS_sbShowLabelAbove, SBF_LABELS_ABOVE, 0},
    {DS_sbShowUnitNameAbove, SBF_UNIT_ABOVE, 0},
    {DS_sbShowDescAbove, SBF_DESCRIPTION_ABOVE, SBF_DESCRIPTION_ABOVE},
    {DS_sbShowSubdivision, SBF_SUBDIVIDED, SBF_SUBDIVIDED},
};

double BarHeight()
{
    // A tenth of an inch in page units: 100 at 1000 units per inch. The text gap is half of that.
    return CAppSettings::GetLogPerInch() / 10.0;
}

double TextGap()
{
    return CAppSettings::GetLogPerInch() / 20.0;
}

zvc::ZvcDC* Zvc(CGDC* dc)
{
    // The cast is unchecked, so a context passed to the drawing functions here must be a ZvcDC.
    return static_cast<zvc::ZvcDC*>(dc);
}

void Invalidate(const RECT& r)
{
    // A rectangle with left beyond right is taken as empty and skipped, and the view callback may
    // be unset.
    if (r.left <= r.right && GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(&r);
}

// Every field that an update or an edit changes, saved for undo.
void SaveBarForUndo(DL_Scale* bar, BOOL withAttributes)
{
    UndoSaveObjectRect(bar);
    // The matrix is saved by content, since ApplySettings resets it in place.
    if (bar->m_pTransform)
        UndoSaveBytes(bar->m_pTransform, sizeof(GMAT2));
    UndoSaveBytes(&bar->m_wScaleFlags, sizeof bar->m_wScaleFlags);
    UndoSaveBytes(&bar->m_nCycles, sizeof bar->m_nCycles);
    UndoSaveBytes(&bar->m_nSubdivisions, sizeof bar->m_nSubdivisions);
    UndoSaveBytes(&bar->m_position, sizeof bar->m_position);
    // UpdateFromMapScale passes FALSE because it leaves line, font and label format alone.
    if (withAttributes) {
        UndoSaveBytes(&bar->m_line, sizeof bar->m_line);
        UndoSaveBytes(&bar->m_font, sizeof bar->m_font);
        UndoSaveBytes(&bar->m_labelFormat, sizeof bar->m_labelFormat);
    }
    UndoSaveBytes(&bar->m_nLabelAngle, sizeof bar->m_nLabelAngle);
    UndoSaveBytes(&bar->m_layout, sizeof bar->m_layout);
    UndoSaveBytes(&bar->m_dCycleSpacing, sizeof bar->m_dCycleSpacing);
    UndoSaveBytes(&bar->m_nUnit, sizeof bar->m_nUnit);
    UndoSaveBytes(&bar->m_dScale, sizeof bar->m_dScale);
    UndoSaveBytes(&bar->m_dTrueScaleLatitude, sizeof bar->m_dTrueScaleLatitude);
    // A CString holds only a pointer to its characters, so saving its bytes would not keep the old
    // text.
    UndoSaveString(&bar->m_strDescription);
    UndoSaveString(&bar->m_strUnitName);
}

void ForEachScaleBar(CPlotDoc* doc, void (*fn)(DL_Scale* bar, void* context), void* context)
{
    for (POSITION lpos = doc->m_layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(lpos);
        // The layer stays current while its objects are visited, and the guard ends with each pass
        // of the loop.
        CCurrentLayerGuard current(&doc->m_layers, layer);
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            // pos moves on before fn is called, so the callback works on an object the walk has
            // already passed.
            DisplayObject* object = list->GetNextObject(pos);
            // The runtime class is checked as well as the type, which is what makes the
            // static_cast to DL_Scale valid.
            if (object->IsScaleBar() && object->IsKindOf(RUNTIME_CLASS(DL_Scale)))
                fn(static_cast<DL_Scale*>(object), context);
        }
    }
}

// The settings of the last edited bar become the defaults of the next new one. Scale, latitude,
// description and unit name are left out, since LoadDefaults works them out for the map at hand.
void StoreSettingsAsDefaults(const ScaleBarSettings& s)
{
    SetIntSetting(DS_sbNCycle, s.cycles);
    SetIntSetting(DS_sbNSubdiv, s.subdivisions);
    SetIntSetting(DS_sbLabAng, s.labelAngle);
    SetIntSetting(DS_sbUnitType, s.unit);
    SetLineSetting(DS_sbLine, &s.line);
    SetFontSetting(DS_sbFont, &s.font);
    SetDoubleSetting(DS_sbCycleSp, s.cycleSpacing);
    SetLabelFormatSetting(DS_sbLabFmt, &s.labelFormat);
    for (const auto& f : kFlagSettings)
        SetIntSetting(f.setting, s.flags & f.bit);
}

} // namespace

// The scale starts at 1 so that GetCycleLength can divide before anything has been measured.
DL_Scale::DL_Scale()
    : DisplayObject(DO_SCALEBAR), m_wScaleFlags(SBF_NOTE | SBF_DESCRIPTION_ABOVE | SBF_SUBDIVIDED), m_nCycles(4),
      m_nSubdivisions(5), m_position{0, 0}, m_line{0, 0, 0, 0}, m_font{0, 0, 12.0, 0, 0, 0xFFFFFF},
      m_nLabelAngle(0), m_layout{0, 0, 0, 0}, m_dCycleSpacing(1.0), m_nUnit(1), m_dScale(1.0),
      m_dTrueScaleLatitude(0.0)
{
    ++g_liveBars;
}

DL_Scale::~DL_Scale()
{
    --g_liveBars;
}

int DL_Scale::LiveCount()
{
    return g_liveBars;
}

// The order matters: the unit is read before measuring, which may change it; the cycle count is
// needed for the spacing; and the unit name must be set before the description that contains it.
// Error 5000 is thrown when the map cannot be measured.
void DL_Scale::LoadDefaults()
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    int cycles = 4;
    GetIntSetting(DS_sbNCycle, 4, &cycles, RANGE_ANY, 0, 0);
    // A stored count the dialog could never give would make every new bar fail.
    m_nCycles = cycles >= 1 && cycles <= 10 ? cycles : 4;
    int value = 5;
    GetIntSetting(DS_sbNSubdiv, 5, &value, RANGE_GE_LE, 1, 10);
    m_nSubdivisions = value;
    value = 0;
    GetIntSetting(DS_sbLabAng, 0, &value, RANGE_ANY, 0, 0);
    m_nLabelAngle = value;
    value = DIST_MILES;
    GetIntSetting(DS_sbUnitType, DIST_MILES, &value, RANGE_GE_LE, 1, 14);
    m_nUnit = value;
    GetLineSetting(DS_sbLine, &doc->m_defLine, &m_line);
    GetFontSetting(DS_sbFont, &doc->m_defFont, &m_font);

    int unit = m_nUnit;
    double total = 0;
    ComputeScaleBarScale(&unit, &m_dTrueScaleLatitude, &m_dScale, &total);
    m_nUnit = unit;
    // Twice the cycle count makes the bar at least half as wide as the map: 1000 miles and 4
    // cycles give 1000 / 8 = 125, rounded up to 200, so the bar covers 800 miles.
    const double computed = ChooseCycleSpacing(std::fabs(total), 2 * m_nCycles, m_dScale);
    // A spacing of 0 or less would draw a bar of no length.
    GetDoubleSetting(DS_sbCycleSp, computed, &m_dCycleSpacing, RANGE_GT, 0, 0);
    const RECT& extent = doc->m_mapSettings.extent;
    // x is the middle of the bar for now; AddScaleBar moves it to the left end once the length is
    // known.
    m_position.x = MidpointInt(extent.left, extent.right);
    // Page y grows downwards, so this lies half an inch below the map.
    m_position.y = extent.bottom + CAppSettings::GetLogPerInch() / 2;
    const LabelFormat fallback;
    GetLabelFormatSetting(DS_sbLabFmt, &fallback, &m_labelFormat);
    GetDistanceUnitName(&m_strUnitName, m_nUnit);
    SetDescription(doc->GetPageUnits(), m_dScale, m_strUnitName);
    // The constructor's flags are dropped first; otherwise a setting stored as 0 could not switch
    // its bit off.
    m_wScaleFlags = 0;
    for (const auto& f : kFlagSettings) {
        WORD bit = f.byDefault;
        GetWordSetting(f.setting, f.byDefault, &bit, RANGE_GE_LE, 0, 65535);
        m_wScaleFlags |= bit;
    }
}

// Loading must read the fields in exactly the order and types in which they are stored, since the
// archive carries no field names.
void DL_Scale::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wScaleFlags << (LONG)m_nCycles << (LONG)m_nSubdivisions << m_position.x << m_position.y;
        StoreLineBundle(ar, m_line);
        StoreFontBundle(ar, m_font);
        StoreLabelFormat(ar, m_labelFormat);
        ar << (LONG)m_nLabelAngle << m_layout.left << m_layout.top << m_layout.right << m_layout.bottom;
        ar << m_dCycleSpacing << (LONG)m_nUnit << m_dScale << m_dTrueScaleLatitude;
        ar << m_strDescription << m_strUnitName;
        return;
    }
    LONG cycles, subdivisions, angle, unit;
    ar >> m_wScaleFlags >> cycles >> subdivisions >> m_position.x >> m_position.y;
    LoadLineBundle(ar, m_line);
    LoadFontBundle(ar, m_font);
    LoadLabelFormat(ar, m_labelFormat);
    ar >> angle >> m_layout.left >> m_layout.top >> m_layout.right >> m_layout.bottom;
    ar >> m_dCycleSpacing >> unit >> m_dScale >> m_dTrueScaleLatitude;
    ar >> m_strDescription >> m_strUnitName;
    // The counts are taken as read; DrawnCount limits them when the bar is drawn.
    m_nCycles = cycles;
    m_nSubdivisions = subdivisions;
    m_nLabelAngle = angle;
    m_nUnit = unit;
}

// The copy goes into target, is marked as a change to the current document and is registered for
// undo. A new member must be added to this list by hand, or the copy keeps its constructor value.
DisplayObject* DL_Scale::Clone(DisplayList* target)
{
    DL_Scale* copy = new DL_Scale;
    CopyBaseTo(copy);
    copy->m_wScaleFlags = m_wScaleFlags;
    copy->m_nCycles = m_nCycles;
    copy->m_nSubdivisions = m_nSubdivisions;
    copy->m_position = m_position;
    copy->m_line = m_line;
    copy->m_font = m_font;
    copy->m_labelFormat = m_labelFormat;
    copy->m_nLabelAngle = m_nLabelAngle;
    copy->m_layout = m_layout;
    copy->m_dCycleSpacing = m_dCycleSpacing;
    copy->m_nUnit = m_nUnit;
    copy->m_dScale = m_dScale;
    copy->m_dTrueScaleLatitude = m_dTrueScaleLatitude;
    copy->m_strDescription = m_strDescription;
    copy->m_strUnitName = m_strUnitName;
    CPlotDoc* from = GetDocument();
    CPlotDoc* to = target->GetDocument();
    // Line style and font are indexes into the tables of the source document, where the same
    // number may mean something else in the target. Within one document they stay valid.
    if (from && to && from != to) {
        to->RemapLineStyleIndex(&from->m_lineStyleTable, &copy->m_line);
        to->RemapFontIndex(&from->m_fontTable, &copy->m_font);
    }
    target->AddObject(copy);
    GetObjectHost().MarkCurrentDocModified();
    UndoObjectCreated(copy);
    return copy;
}

BOOL DL_Scale::IsTypeVisible()
{
    // A bar without an owning list counts as hidden; otherwise bit DO_SCALEBAR of the list's mask
    // decides.
    return m_pOwner && (GetObjectHost().GetShowMask(m_pOwner) & (1u << DO_SCALEBAR)) != 0;
}

void DL_Scale::Draw(CGDC*)
{
    // Scale bars are drawn by their layer's scale-bar pass.
}

CString* DL_Scale::GetTypeName(CString* out)
{
    *out = "Scale Bar";
    return out;
}

int DL_Scale::GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE*, FONTBUNDLE* font,
                              SymbolSpec*)
{
    // The result tells the caller which output was filled: 0 the text, 1 the line, 4 the font. The
    // text is emptied when a bundle is returned.
    switch (column) {
    case 0:
        GetTypeName(&text);
        return 0;
    case 3:
        *line = m_line;
        text.Empty();
        return 1;
    case 5:
        *font = m_font;
        text.Empty();
        return 4;
    case 6:
        text = "1";
        return 0;
    default:
        text = "NA";
        return 0;
    }
}

void DL_Scale::Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent)
{
    DisplayObject::Recalc(unused, labelPoint, bounds, measures, symbolExtent);
    UndoSaveObjectRect(this);
    // m_layout is in the bar's coordinates before its transform; m_rect is the page rectangle used
    // for clipping and repainting.
    MapRectToPage(&m_rect, &m_layout, m_pTransform);
    // Half the line width, taken in thousandths of an inch: a width of 10 at 1000 units per inch
    // adds 5 units on each side.
    const int half = MulDiv(m_line.width, CAppSettings::GetLogPerInch(), 2000);
    InflateRectClamped(&m_rect, half, half);
}

void DL_Scale::DeselectIfTypeHidden()
{
    if (m_pOwner && !(GetObjectHost().GetShowMask(m_pOwner) & (1u << DO_SCALEBAR)) && IsSelected()) {
        // The flag alone is not enough; the list must also learn that its selection has changed.
        m_flags &= ~DOF_SELECTED;
        GetObjectHost().MarkListStale(m_pOwner, DLS_SELECTION_STALE);
    }
}

BOOL DL_Scale::CollectIfLabelled(RelinkTable*, DWORD)
{
    return TRUE;
}

void DL_Scale::RelinkLabels(RelinkTable*, int*)
{
}

// The one vertex is m_position itself and not a copy, so a write through the pointer moves the
// bar, and Layout is needed afterwards.
int DL_Scale::GetVertices(tagGPOINT** out)
{
    *out = &m_position;
    return 1;
}

BOOL DL_Scale::Edit()
{
    const ThemeTable& themes = GetThemeTable();
    if (!themes.runScaleBarDialog)
        return FALSE;
    CSelectionHandlesGuard handles(TRUE);
    // The dialog works on a copy, so a cancelled edit leaves the bar, the defaults and the undo
    // record untouched.
    ScaleBarSettings settings;
    GetSettings(&settings);
    if (!themes.runScaleBarDialog(&settings))
        return FALSE;
    ApplySettings(settings);
    return TRUE;
}

void DL_Scale::GetSettings(ScaleBarSettings* out) const
{
    out->flags = m_wScaleFlags;
    out->cycles = m_nCycles;
    out->subdivisions = m_nSubdivisions;
    out->labelAngle = m_nLabelAngle;
    out->cycleSpacing = m_dCycleSpacing;
    out->unit = m_nUnit;
    out->scale = m_dScale;
    out->trueScaleLatitude = m_dTrueScaleLatitude;
    out->line = m_line;
    out->font = m_font;
    out->labelFormat = m_labelFormat;
    out->description = m_strDescription;
    out->unitName = m_strUnitName;
    out->defaultSize = FALSE;
}

// Undo data is saved before the first change and Layout runs after the last, since it measures
// with the new font, counts and texts. The new values also become the defaults.
void DL_Scale::ApplySettings(const ScaleBarSettings& s)
{
    const RECT before = m_rect;
    SaveBarForUndo(this, TRUE);
    tagGPOINT scale;
    // Default size drops the transform, but only when its scale differs from 1 by more than
    // 0.00001 on some axis. The bar's origin then moves to the top left of the old page rectangle,
    // because the identity matrix no longer carries any offset.
    if (s.defaultSize && m_rect.left < m_rect.right && m_rect.top < m_rect.bottom && m_pTransform &&
        static_cast<GMAT2*>(m_pTransform)->Decompose(NULL, &scale, NULL, NULL) &&
        (std::fabs(scale.x - 1) > 0.00001 || std::fabs(scale.y - 1) > 0.00001)) {
        static_cast<GMAT2*>(m_pTransform)->SetIdentity();
        m_position = {(double)m_rect.left, (double)m_rect.top};
    }
    m_wScaleFlags = s.flags;
    m_nCycles = s.cycles;
    // At least one part, since the first cycle's length is divided by this count.
    m_nSubdivisions = std::max(s.subdivisions, 1);
    m_nLabelAngle = s.labelAngle;
    m_dCycleSpacing = s.cycleSpacing;
    m_nUnit = s.unit;
    m_dScale = s.scale;
    m_line = s.line;
    m_font = s.font;
    m_labelFormat = s.labelFormat;
    m_strDescription = s.description;
    m_strUnitName = s.unitName;
    StoreSettingsAsDefaults(s);
    Layout();
    // The area covers the old and the new rectangle, so that nothing of the old bar remains on
    // screen.
    RECT dirty = before;
    IncludeRect(&dirty, &m_rect);
    Invalidate(dirty);
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    const DocumentListener& events = GetDocumentEvents();
    if (doc && events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    GetObjectHost().MarkCurrentDocModified();
}

BOOL DL_Scale::SetLineAttrib(const LINEBUNDLE& source, UINT mask)
{
    ModifyObjectLine(this, &m_line, mask, &source);
    return TRUE;
}

BOOL DL_Scale::GetLineAttrib(LINEBUNDLE* out)
{
    *out = m_line;
    return TRUE;
}

// A new font changes the size of the texts, so the layout is saved with the font and built again.
// Recalc, at the end of Layout, saves the page rectangle.
BOOL DL_Scale::SetFontAttrib(const FONTBUNDLE& source, UINT mask)
{
    UndoSaveBytes(&m_font, sizeof m_font);
    UndoSaveBytes(&m_layout, sizeof m_layout);
    GetDrawableHost().CopyFontBundleFields(&m_font, mask, &source);
    Layout();
    GetObjectHost().MarkCurrentDocModified();
    return TRUE;
}

BOOL DL_Scale::GetFontAttrib(FONTBUNDLE* out)
{
    *out = m_font;
    return TRUE;
}

BOOL DL_Scale::ScaleAttribute(int kind, int, const void*)
{
    // Only kind 1 leads to a new layout. The result is FALSE either way, so it does not tell
    // whether anything was done.
    if (kind == 1) {
        const RECT before = m_rect;
        UndoSaveBytes(&m_layout, sizeof m_layout);
        Layout();
        Invalidate(before);
        Invalidate(m_rect);
        GetObjectHost().MarkCurrentDocModified();
    }
    return FALSE;
}

double DL_Scale::GetCycleLength() const
{
    // Distance per cycle over distance per page unit: 200 miles at 0.2 miles per unit give 1000
    // page units. The scale must not be 0.
    return m_dCycleSpacing / m_dScale;
}

tagGRECT DL_Scale::GetBarRect() const
{
    const double x = m_position.x, y = m_position.y;
    // y is the top of the bar, and the rectangle does not yet include the bar's transform.
    return tagGRECT{x, y, x + m_nCycles * GetCycleLength(), y + BarHeight()};
}

// Starts from the bare bar, lets LayOutTexts widen m_layout by each text, then has Recalc derive
// m_rect. The transform goes onto the shared measuring context and must come off again, but only
// if the push succeeded.
void DL_Scale::Layout()
{
    zvc::ZvcDC& measuring = GetTextMeasuringContext();
    const BOOL pushed = PushScaleBarTransform(&measuring, this, TRUE);
    m_layout = GetBarRect();
    LayOutTexts(&measuring, &m_layout, SBT_MEASURE);
    if (pushed)
        PushScaleBarTransform(&measuring, this, FALSE);
    Recalc(TRUE, FALSE, TRUE, FALSE, FALSE);
}

// area enters as the rectangle of the bar and leaves enclosing the texts too. A text that fails
// makes the result FALSE but does not stop the rest.
BOOL DL_Scale::LayOutTexts(CGDC* dc, tagGRECT* area, int mode)
{
    CAttribDocument& doc = GetCurrentAttribDocument();
    // Font height is in points, 72 to the inch: 12 points at 1000 units per inch give about 167
    // units.
    Zvc(dc)->SetFontAttributes(m_font, doc.GetFontTable(), CAppSettings::GetLogPerInch() * m_font.height / 72, 4);
    const double g = TextGap();
    GRECT& R = *static_cast<GRECT*>(area);
    BOOL all = TRUE;
    // Each text is set against R as grown so far, so texts on one side stack outwards in call
    // order: labels, unit name, note, description. With the bottom at 100, a gap of 50 and a
    // height of 160, the first text fills 150 to 310 and the next starts at 360.
    auto place = [&](BOOL above, double x, double angle, const char* text) {
        const tagGPOINT anchor = {x, above ? R.top - g : R.bottom + g};
        tagGRECT rect;
        if (!DrawScaleBarText(dc, anchor, angle, text, m_font, above ? SBA_BOTTOM_ON_ANCHOR : SBA_TOP_ON_ANCHOR,
                              &rect, mode | SBT_MEASURE))
            all = FALSE;
        R.IncludeRect(rect);
    };
    const double L = GetCycleLength();
    const double xm = m_position.x + m_nCycles * L / 2;
    const BOOL labelsAbove = (m_wScaleFlags & SBF_LABELS_ABOVE) != 0;
    // Fixed before the loop, because R grows with each label and the labels would otherwise step
    // away from the bar.
    const double labelY = labelsAbove ? R.top - g : R.bottom + g;
    // One label more than cycles, as both ends are marked: 4 cycles of 200 read 0, 200, 400, 600,
    // 800.
    for (int i = 0; i <= DrawnCount(m_nCycles); ++i) {
        const double value = i * m_dCycleSpacing;
        char text[257];
        FormatLabelValue(&m_labelFormat, &value, text, sizeof text);
        const tagGPOINT anchor = {m_position.x + i * L, labelY};
        tagGRECT rect;
        // SBT_MEASURE is added to whatever mode came in, since rect is needed to grow R.
        if (!DrawScaleBarText(dc, anchor, m_nLabelAngle, text, m_font,
                              labelsAbove ? SBA_BOTTOM_ON_ANCHOR : SBA_TOP_ON_ANCHOR, &rect, mode | SBT_MEASURE))
            all = FALSE;
        R.IncludeRect(rect);
    }
    if (!m_strUnitName.IsEmpty())
        place(m_wScaleFlags & SBF_UNIT_ABOVE, xm, 0, "Scale in " + m_strUnitName);
    if (m_wScaleFlags & SBF_NOTE)
        place(m_wScaleFlags & SBF_NOTE_ABOVE, xm, 0, ScaleBarTrueScaleNote(m_labelFormat, m_dTrueScaleLatitude));
    if (!m_strDescription.IsEmpty())
        place(m_wScaleFlags & SBF_DESCRIPTION_ABOVE, xm, 0, m_strDescription);
    return all;
}

void DL_Scale::DrawScaleBar(CGDC* dc)
{
    if (IsHidden())
        return;
    // An export gets a record naming the layer before the bar's own output; a bar whose layer has
    // no display index is drawn without one.
    if (dc->GetGDCType() == IMA_GDC_EXPORT) {
        if (dc->GetOutputCaps(IMA_CAPS_OBJECTS_ONLY) != 0)
            return;
        PlotLayer* layer = GetDrawableHost().GetListLayer(m_pOwner);
        const int index = layer ? GetDrawableHost().GetLayerDisplayIndex(layer) : -1;
        if (index >= 0) {
            const ObjectShell& shell = GetObjectShell();
            IMAMETAREC record = {index, shell.getLayerName ? shell.getLayerName(layer) : ""};
            dc->Metadata(IMA_META_LAYER, &record);
        }
    }
    const BOOL pushed = PushScaleBarTransform(dc, this, TRUE);
    CAttribDocument& doc = GetCurrentAttribDocument();
    Zvc(dc)->SetLineBundle(m_line, doc.GetLineStyleTable());
    dc->SetFillColor(m_line.color);
    dc->SetFillStyle(IMA_FILL_SOLID);
    const double x = m_position.x, y = m_position.y, h = BarHeight(), L = GetCycleLength();
    const int n = DrawnCount(m_nCycles);
    // The first point is repeated at the end, which closes the outline.
    const tagGPOINT outline[5] = {{x, y + h}, {x, y}, {x + n * L, y}, {x + n * L, y + h}, {x, y + h}};
    dc->Polyline(outline, 5);
    auto box = [&](double from, double to) {
        const tagGPOINT corners[4] = {{from, y + h}, {from, y}, {to, y}, {to, y + h}};
        dc->Polygon(corners, 4);
    };
    // Only even cycles are filled, so 4 cycles show boxes 0 and 2 and leave 1 and 3 open.
    for (int i = 0; i < n; i += 2) {
        if (i == 0 && (m_wScaleFlags & SBF_SUBDIVIDED)) {
            // With an even number of parts the last one stays open, so without this line nothing
            // would mark the end of the first cycle.
            const tagGPOINT divider[2] = {{x + L, y + h}, {x + L, y}};
            dc->Polyline(divider, 2);
            const int parts = std::max(1, DrawnCount(m_nSubdivisions));
            const double s = L / parts;
            // Again every second part: 5 parts of a cycle 1000 units long fill 0-200, 400-600 and
            // 800-1000.
            for (int j = 0; j < parts; j += 2)
                box(x + j * s, x + (j + 1) * s);
        } else {
            box(x + i * L, x + (i + 1) * L);
        }
    }
    // The texts are placed again from the bare bar into a local rectangle, so drawing leaves
    // m_layout alone.
    tagGRECT area = GetBarRect();
    LayOutTexts(dc, &area, SBT_DRAW | SBT_MEASURE);
    if (pushed)
        PushScaleBarTransform(dc, this, FALSE);
}

void DL_Scale::SetDescription(int pageUnits, double scale, const CString& unitName)
{
    m_strDescription = ScaleBarDescription(pageUnits, scale, unitName);
}

// Measures into locals and changes the bar only when that has worked. On FALSE it keeps its old
// scale and no undo data is saved.
BOOL DL_Scale::UpdateFromMapScale()
{
    int unit = m_nUnit;
    double latitude, scale, total;
    if (!MeasureScaleBarScale(&unit, &latitude, &scale, &total))
        return FALSE;
    const BOOL unitChanged = unit != m_nUnit;
    double spacing = m_dCycleSpacing;
    // The spacing is a distance in the old unit, so it is chosen afresh when the unit changes;
    // otherwise it stays and only the bar's length on the page follows the scale.
    if (unitChanged) {
        // ChooseCycleSpacing throws for a total of 0, so that case ends here as a plain failure.
        if (!(total != 0))
            return FALSE;
        spacing = ChooseCycleSpacing(std::fabs(total), 2 * m_nCycles, scale);
    }
    SaveBarForUndo(this, FALSE);
    m_nUnit = unit;
    m_dTrueScaleLatitude = latitude;
    m_dScale = scale;
    m_dCycleSpacing = spacing;
    // With the unit unchanged, a unit name typed by the user survives.
    if (unitChanged)
        GetDistanceUnitName(&m_strUnitName, m_nUnit);
    // A description the user has written in other words is kept as it is.
    if (IsAutomaticScaleBarDescription(m_strDescription))
        SetDescription(GetCurrentPlotDoc()->GetPageUnits(), m_dScale, m_strUnitName);
    Layout();
    return TRUE;
}

// The caller must have set the font on dc already; the font argument only supplies the background.
// out is written only with SBT_MEASURE, and drawing needs SBT_DRAW.
BOOL DrawScaleBarText(CGDC* dc, tagGPOINT anchor, double angle, const char* text, const FONTBUNDLE& font,
                      int alignment, tagGRECT* out, int mode)
{
    tagGRECT reported = {0, 0, 0, 0};
    dc->MTXGetTextBounds(text, reported, NULL);
    // Relative to the anchor in page orientation.
    GRECT box;
    // The reported bounds have y upwards and the page has it downwards: a reported top of 120
    // becomes -120, above the anchor.
    box.SetRect(reported.left, -reported.top, reported.right, -reported.bottom);
    GRECT extents = box;
    GMAT2 turn;
    turn.SetIdentity();
    if (angle != 0) {
        // The same -angle is used for drawing below, so the measured extents fit the turned text.
        turn.Rotate(-angle * kPi / 180);
        tagGPOINT corners[4];
        box.GetCorners(corners);
        turn.TransformPoints(corners, corners, 4);
        extents.SetBounds(corners, 4);
    }
    const double midX = (extents.left + extents.right) / 2, midY = (extents.top + extents.bottom) / 2;
    // Moves the anchor from the requested edge to the text origin. For a bottom edge at 950 with
    // extents reaching 30 below the origin, the origin goes to 920.
    switch (alignment) {
    case SBA_CENTRE:
        anchor.x -= midX;
        anchor.y -= midY;
        break;
    case SBA_RIGHT_ON_ANCHOR:
        anchor.x -= extents.right;
        anchor.y -= midY;
        break;
    case SBA_LEFT_ON_ANCHOR:
        anchor.x -= extents.left;
        anchor.y -= midY;
        break;
    case SBA_BOTTOM_ON_ANCHOR:
        anchor.x -= midX;
        anchor.y -= extents.bottom;
        break;
    case SBA_TOP_ON_ANCHOR:
        anchor.x -= midX;
        anchor.y -= extents.top;
        break;
    default:
        THROW_ERROR(5000);
    }
    if (mode & SBT_MEASURE)
        *out = {anchor.x + extents.left, anchor.y + extents.top, anchor.x + extents.right, anchor.y + extents.bottom};
    // Pure measuring ends before any state of the context is changed.
    if (!(mode & SBT_DRAW))
        return TRUE;
    BOOL pushed = FALSE;
    if (angle != 0) {
        if (!dc->PushCTM())
            return FALSE;
        pushed = TRUE;
        GMAT2 m;
        // Moving the anchor to the origin, turning and moving back turns the text about its own
        // anchor instead of the page origin.
        m.SetIdentity();
        m.Translate(-anchor.x, -anchor.y);
        m.Rotate(-angle * kPi / 180);
        m.Translate(anchor.x, anchor.y);
        dc->SetCTM(m, 1);
    }
    // The box is the unturned one, because the matrix set above already turns it. The fill and
    // line set here are not put back, so a caller that draws shapes afterwards must set its own.
    if (font.attrib & FB_BACKGROUND) {
        CAttribDocument& doc = GetCurrentAttribDocument();
        LINEBUNDLE line;
        FILLBUNDLE fill;
        zvc::InitLineBundle(line, font.bgColor, zvc::ZVC_LS_NULL, 0);
        zvc::InitFillBundle(fill, font.bgColor, font.bgColor, zvc::ZVC_BK_OPAQUE, zvc::ZVC_FP_SOLID, 1.0f);
        Zvc(dc)->SetFillBundle(fill, doc.GetFillPatternTable());
        Zvc(dc)->SetLineBundle(line, doc.GetLineStyleTable());
        dc->Rectangle({anchor.x + box.left, anchor.y + box.top, anchor.x + box.right, anchor.y + box.bottom});
    }
    dc->MTXTextOut(anchor, text, &reported);
    if (pushed)
        dc->PopCTM();
    return TRUE;
}

// A push that returned TRUE needs one matching call with push FALSE; after a failed push there is
// nothing to pop.
BOOL PushScaleBarTransform(CGDC* dc, DL_Scale* bar, BOOL push)
{
    if (!push) {
        dc->PopCTM();
        return TRUE;
    }
    if (!dc->PushCTM())
        return FALSE;
    GMAT2 identity;
    identity.SetIdentity();
    // A bar without a matrix of its own is drawn as if it had the identity.
    dc->SetCTM(bar->m_pTransform ? *bar->m_pTransform : identity, 1);
    return TRUE;
}

DL_Scale* AddScaleBar(DisplayList* list, DL_Scale* bar)
{
    // From middle to left end: x = 5000 with 4 cycles of 1000 units becomes 3000.
    bar->m_position.x -= bar->m_nCycles * bar->GetCycleLength() / 2;
    bar->m_type = DO_SCALEBAR;
    // The pointer must be cleared with the memory, since Layout reads it next. A newly added bar
    // has no transform.
    MemFree(bar->m_pTransform);
    bar->m_pTransform = NULL;
    bar->Layout();
    list->AddObject(bar);
    Invalidate(bar->m_rect);
    UndoObjectCreated(bar);
    GetObjectHost().MarkCurrentDocModified();
    return bar;
}

// Measures the bars of the document again after a change of map scale. The bars measure through
// GetCurrentPlotDoc, so doc has to be the current document meanwhile. dirty may be NULL.
BOOL UpdateScaleBars(CPlotDoc* doc, RECT* dirty)
{
    CPlotDocPin pin(doc);
    if (dirty)
        ResetBoundsRect(dirty);
    ForEachScaleBar(doc,
                    [](DL_Scale* bar, void* context) {
                        RECT* dirty = static_cast<RECT*>(context);
                        // Taken before and after the update, so dirty covers both places. A bar
                        // that cannot be measured keeps its old look, and the walk goes on.
                        if (dirty)
                            IncludeRect(dirty, &bar->m_rect);
                        bar->UpdateFromMapScale();
                        if (dirty)
                            IncludeRect(dirty, &bar->m_rect);
                    },
                    dirty);
    return TRUE;
}

// Writes the description anew for the given page units, whatever text was there, from the scale
// the bar already holds; nothing is measured again.
void UpdateScaleBarDescriptions(CPlotDoc* doc, int pageUnits)
{
    CPlotDocPin pin(doc);
    ForEachScaleBar(doc,
                    [](DL_Scale* bar, void* context) {
                        // Called on both sides of Layout, which replaces m_rect; otherwise a
                        // longer old text would stay on screen.
                        Invalidate(bar->m_rect);
                        bar->SetDescription(*static_cast<int*>(context), bar->m_dScale, bar->m_strUnitName);
                        bar->Layout();
                        Invalidate(bar->m_rect);
                    },
                    &pageUnits);
}

void DrawLayerScaleBars(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    // Without any bar the pass would only read every object of the layer once more.
    if (DL_Scale::LiveCount() == 0)
        return;
    // DrawScaleBar makes the same test for each bar; made here, it spares the walk through the
    // list.
    if (dc->GetGDCType() == IMA_GDC_EXPORT && dc->GetOutputCaps(IMA_CAPS_OBJECTS_ONLY) != 0)
        return;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        // A NULL clip lets all bars through. The overlap test uses m_rect, so a bar changed
        // without a new layout could be left out wrongly.
        if (object->IsScaleBar() && object->IsKindOf(RUNTIME_CLASS(DL_Scale)) &&
            (!clip || RectsOverlap(&object->m_rect, clip)) &&
            !(selectedOnly && !object->IsSelected()))
            static_cast<DL_Scale*>(object)->DrawScaleBar(dc);
    }
}
