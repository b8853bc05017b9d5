// Merging a source map document into a target: the frame taken over by an empty target, the
// projection and datum questions, the refit of the target around the union, the layers copied
// with their graticule, and the new layers' coordinates converted into the target's map.
#include "DocumentMerge.h"
#include "MapFitState.h"
#include "CurrentDoc.h"
#include "DatumConverter.h"
#include "Layer.h"
#include "LayerList.h"
#include "LayerUndo.h"
#include "PlotDoc.h"
#include "ProjectMap.h"
#include "ThemeTable.h"
#include "UNITS.h"
#include "UndoEntries.h"
#include "WorldFit.h"
#include "undo.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "libs/zvproj/zvproj.h"
#include <afxwin.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char* const COPYING_CAPTION = "Copying document...";
const char* const REFIT_CAPTION = "Projecting existing coordinates";
const char* const SOURCE_CAPTION = "Projecting source coordinates";
const char* const DROPPED_TEXT = "Some vertices are unprojectable, and have been removed.";

// The merge's gauge: one caption at a time.
class CMergeGauge
{
public:
    explicit CMergeGauge(const char* caption) { Begin(caption); }
    ~CMergeGauge() { End(); }
    void Restart(const char* caption)
    {
        End();
        Begin(caption);
    }

private:
    void Begin(const char* caption)
    {
        if (GetProgressReport().beginProgress) {
            GetProgressReport().beginProgress(caption);
            m_open = true;
        }
    }
    void End()
    {
        // Only a gauge that this object opened is closed. Clearing m_open makes a second End
        // harmless, which matters because Restart and the destructor both call it.
        if (m_open && GetProgressReport().endProgress)
            GetProgressReport().endProgress();
        m_open = false;
    }
    bool m_open = false;
};

// Ties ResumeUndo to the end of a scope, so early returns and exceptions cannot leave undo
// suspended.
class CUndoSuspension
{
public:
    CUndoSuspension() { SuspendUndo(); }
    ~CUndoSuspension() { ResumeUndo(); }
};

// Decides whether coordinates pass through a projection at all; where it is FALSE, the Inverse,
// Forward and CreateHandle steps are skipped.
BOOL IsRealProjection(const CProjection& p)
{
    return IsProjectionTypeSet(&p.m_params);
}

// The indices are rewritten in place from the source's tables to the target's. Run this once on a
// freshly copied axis: a second run would look up a target index in the source's table.
void RemapAxis(CPlotDoc* target, CPlotDoc* source, GraticuleAxis* axis)
{
    target->RemapLineStyleIndex(&source->m_lineStyleTable, &axis->line);
    target->RemapFontIndex(&source->m_fontTable, &axis->font);
}

// The source's graticule record in the target, its bundles pointing into the target's tables.
void TakeGraticule(CPlotDoc* target, CPlotDoc* source)
{
    target->m_mapSettings.graticule = source->m_mapSettings.graticule;
    RemapAxis(target, source, &target->m_mapSettings.graticule.lon);
    RemapAxis(target, source, &target->m_mapSettings.graticule.lat);
}

void CopyAffix(char* target, const char* source, size_t size)
{
    // A prefix or suffix the target already has wins. strncpy writes no terminator when the text
    // fills the space, so the last byte is set by hand: a field of 8 bytes keeps at most 7
    // characters.
    if (target[0] == 0) {
        strncpy(target, source, size - 1);
        target[size - 1] = 0;
    }
}

// Widens the target's range to hold both and takes the smaller step: -10 to 10 by 5 merged with 0
// to 30 by 2 gives -10 to 30 by 2. Line and font stay the target's own, so no index needs
// remapping.
void MergeAxis(GraticuleAxis* t, const GraticuleAxis& s)
{
    t->labelFlags |= s.labelFlags;
    t->start = std::min(t->start, s.start);
    t->increment = std::min(t->increment, s.increment);
    t->end = std::max(t->end, s.end);
    t->labelFrequency = std::min(t->labelFrequency, s.labelFrequency);
    t->labelOffset = std::max(t->labelOffset, s.labelOffset);
    CopyAffix(t->format.prefix, s.format.prefix, sizeof t->format.prefix);
    CopyAffix(t->format.suffix, s.format.suffix, sizeof t->format.suffix);
}

void MergeGraticules(GraticuleParams* t, const GraticuleParams& s)
{
    // Bits 0x4 and 0x8 are not taken from the source, so the target keeps its own. Target 0x1 with
    // source 0xE gives 0x1 | 0x2 = 0x3.
    t->flags |= s.flags & 0xFFF3;
    MergeAxis(&t->lon, s.lon);
    MergeAxis(&t->lat, s.lat);
}

// The target takes over the source's frame: fit, map settings, projection and graticule.
void TakeSourceFrame(CPlotDoc* target, CPlotDoc* source)
{
    PutMapFitState(target, TakeMapFitState(source));
    TakeGraticule(target, source);
}

// The document's extent in its own map coordinates (top the largest y); FALSE when empty.
BOOL ExtentInMap(CPlotDoc* doc, tagGRECT* out)
{
    // The pin has to last until PageToMapPoints has run, since that call is given no document.
    CPlotDocPin pin(doc);
    if (!doc->ComputeExtent(FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE))
        return FALSE;
    const RECT& e = doc->m_mapSettings.extent;
    if (e.left > e.right || e.top > e.bottom)
        return FALSE;
    const POINT corners[2] = {{e.left, e.top}, {e.right, e.bottom}};
    tagGPOINT world[2];
    if (!PageToMapPoints(corners, world, 2))
        return FALSE;
    *out = GetWorldBounds(world, 2);
    return TRUE;
}

BOOL IsEmptyWorld(const tagGRECT& r)
{
    // The comparisons are negated so that a NaN edge counts as empty too, as does a rectangle
    // without width or height.
    return !(r.right > r.left) || !(r.top > r.bottom);
}

// The source's extent corners in the target's map coordinates; FALSE when a conversion fails.
BOOL SourceExtentInTarget(CPlotDoc* source, CProjection* src, CProjection* dst, CDatumConverter* converter,
                          tagGRECT* out, BOOL* empty)
{
    CUndoSuspension suspended;
    tagGRECT w;
    // An empty source is a success that leaves *out unset, so the caller must look at *empty
    // before using the rectangle.
    if (!ExtentInMap(source, &w)) {
        *empty = TRUE;
        return TRUE;
    }
    *empty = FALSE;
    tagGPOINT corners[2] = {{w.left, w.top}, {w.right, w.bottom}};
    // The corners are changed in place, in this order: out of the source's projection, across the
    // datums, into the target's projection. With an unprojected target and equal datums only the
    // Inverse step runs.
    if (IsRealProjection(*src) && src->Inverse(corners, 2) != 1)
        return FALSE;
    if (converter && converter->Convert(corners, 2) != 1)
        return FALSE;
    if (IsRealProjection(*dst) && dst->Forward(corners, 2) != 1)
        return FALSE;
    *out = GetWorldBounds(corners, 2);
    return TRUE;
}

// The datum questions; -1 declined, else 1 with the converter made when it could be.
int PrepareDatum(CPlotDoc* target, CPlotDoc* source, std::unique_ptr<CDatumConverter>* converter)
{
    const CProjection& t = target->m_mapSettings.projection;
    const CProjection& s = source->m_mapSettings.projection;
    // Equal datums need no converter, so the pointer stays NULL and later steps take that as no
    // conversion.
    if (t.m_datumType == s.m_datumType)
        return 1;
    // The conversion ends in the target's datum, which therefore has to be reversible. If it is
    // not, the user may go on without a converter.
    if (t.m_datumType != 0 && !ZVProj::DatReversible(t.m_datumType))
        return REPORT_WARNING(5145) == IDOK ? 1 : -1;
    converter->reset(new CDatumConverter);
    if (SetupDatumConverter(converter->get(), &s, &t))
        return 1;
    // A converter that could not be set up is discarded, so that going on means no datum
    // conversion instead of one with a half-prepared object.
    converter->reset();
    return REPORT_WARNING(5121) == IDOK ? 1 : -1;
}

// The source's layers appended to the target; the first new layer's position.
void CopyLayers(CPlotDoc* target, CPlotDoc* source, std::vector<PlotLayer*>* added)
{
    for (POSITION pos = source->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = source->m_layers.GetNextLayer(pos);
        PlotLayer* copy = new PlotLayer(*layer, &target->m_layers);
        target->m_layers.AppendLayer(copy);
        UndoLayerCreated(copy);
        added->push_back(copy);
        if (layer == source->m_layers.m_pCurrent)
            target->m_layers.m_pCurrent = copy;
        if (layer != source->m_layers.m_pGraticule)
            continue;
        // Suspends undo for the graticule work of this pass only. It resumes when the pass ends,
        // so the creation of the next layer is recorded again.
        CUndoSuspension suspended;
        // A target without a graticule layer adopts the copy together with the source's record.
        // Otherwise it keeps its own layer and only the settings are merged.
        if (!target->m_layers.m_pGraticule) {
            target->m_layers.m_pGraticule = copy;
            TakeGraticule(target, source);
        } else {
            MergeGraticules(&target->m_mapSettings.graticule, source->m_mapSettings.graticule);
        }
    }
}

// The new layers' objects converted from the source's map into the target's, with only them in
// the list; the layers before them are put back in front whatever happens.
BOOL ConvertNewLayers(CPlotDoc* target, CPlotDoc* source, CProjection* src, CProjection* dst,
                      CDatumConverter* converter, size_t oldCount, bool* unprojectable)
{
    LayerList& layers = target->m_layers;
    std::vector<PlotLayer*> old;
    // Copies are appended, so the first oldCount layers are the old ones. They are unlinked here,
    // and this vector holds the pointers until they are put back.
    for (size_t i = 0; i < oldCount && !layers.IsEmpty(); ++i) {
        old.push_back((PlotLayer*)layers.GetHead());
        layers.RemoveLayerAt(layers.GetHeadPosition());
    }
    MapSettings& t = target->m_mapSettings;
    const GRECT savedPage = t.pageRef, savedWorld = t.world;
    // The new objects still have page coordinates made with the source's fit, so that fit stands
    // in the settings during the conversion. The target's own fit is passed separately as the
    // destination.
    t.pageRef = source->m_mapSettings.pageRef;
    t.world = source->m_mapSettings.world;
    const tagGRECT world = savedWorld, page = savedPage;
    BOOL ok = FALSE;
    try {
        CUndoSuspension suspended;
        ok = ProjectLayersIntoRect(src, dst, converter, &world, &page, unprojectable);
    } catch (...) {
        t.pageRef = savedPage;
        t.world = savedWorld;
        for (auto it = old.rbegin(); it != old.rend(); ++it)
            layers.InsertLayerBefore(layers.GetHeadPosition(), *it);
        throw;
    }
    t.pageRef = savedPage;
    t.world = savedWorld;
    // Going backwards while inserting at the head restores the order: with A and B old and C new,
    // B goes in first, then A, giving A, B, C.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        layers.InsertLayerBefore(layers.GetHeadPosition(), *it);
    return ok;
}

} // namespace

BOOL SavePasteUndoState(CPlotDoc* doc)
{
    MapSettings& s = doc->m_mapSettings;
    // Stops at the first entry that fails. The two layer pointers are saved as plain bytes, not
    // the layers behind them. MergeMapDocument does not call this, so it has to run before the
    // merge overwrites these values.
    return UndoSaveMapSettings(doc) && UndoSaveBytes(&s.customLimits, sizeof s.customLimits) &&
           UndoSaveProjection(&s.projection) && UndoSaveBytes(&s.graticule, sizeof s.graticule) &&
           UndoSaveBytes(&doc->m_layers.m_pGraticule, sizeof doc->m_layers.m_pGraticule) &&
           UndoSaveBytes(&doc->m_layers.m_pCurrent, sizeof doc->m_layers.m_pCurrent) &&
           UndoSaveBytes(&doc->m_ptPendingRescale, sizeof doc->m_ptPendingRescale);
}

// Returns 1 when done or when there is nothing to merge, 0 on failure and -1 when the user
// declines. *changed is only ever set to TRUE, so the caller must clear it first; it can be TRUE
// along with a 0, when a step fails after the target was altered.
int MergeMapDocument(CPlotDoc* target, CPlotDoc* source, BOOL append, BOOL* changed)
{
    if (!source->HasObjects(FALSE))
        return 1;
    CPlotDocPin pin(target);
    CMergeGauge gauge(COPYING_CAPTION);
    const size_t oldCount = (size_t)target->m_layers.GetCount();
    if (!target->HasObjects(FALSE) ||
        (target->m_mapSettings.projection.m_params.type == PROJ_TYPE_NONE && !target->IsLimitsValid())) {
        TakeSourceFrame(target, source);
        // With the source's frame taken over, the copied coordinates already fit, so the
        // questions, the refit and the conversion are all skipped.
        append = FALSE;
    }

    std::unique_ptr<CDatumConverter> converter;
    CProjection src, dst;
    bool unprojectable = false;
    if (append) {
        const BOOL sourceKnown = IsProjectionDefined(&source->m_mapSettings.projection.m_params);
        const BOOL targetKnown = IsProjectionDefined(&target->m_mapSettings.projection.m_params);
        if (sourceKnown != targetKnown &&
            REPORT_WARNING(5144, (LPCSTR)(CString(" with ") + source->GetTitle())) != IDOK)
            return -1;
        if (PrepareDatum(target, source, &converter) < 0)
            return -1;
        // Handles are created on local copies, leaving the projections in both documents' settings
        // as they are.
        dst = target->m_mapSettings.projection;
        src = source->m_mapSettings.projection;
        if ((IsRealProjection(dst) && !dst.CreateHandle()) || (IsRealProjection(src) && !src.CreateHandle()))
            return 0;
        tagGRECT mine, theirs;
        const BOOL hasMine = ExtentInMap(target, &mine);
        BOOL sourceEmpty = FALSE;
        if (!SourceExtentInTarget(source, &src, &dst, converter.get(), &theirs, &sourceEmpty))
            return 0;
        if (sourceEmpty)
            return 1;
        const tagGRECT w = hasMine ? UnionWorldRects(mine, theirs) : theirs;
        if (IsEmptyWorld(w))
            return 1;
        // If the present fit already holds the union, existing objects stay as they are. Otherwise
        // they are refitted before the copying, so that only old objects are touched and
        // ConvertNewLayers then reads the new fit as its destination.
        if (!FitHoldsWorldRect(target, w)) {
            gauge.Restart(REFIT_CAPTION);
            // Set before the refit, so a refit that fails halfway is reported as a change as well.
            if (changed)
                *changed = TRUE;
            if (!RefitExistingObjects(target, w, &unprojectable))
                return 0;
        }
    }

    std::vector<PlotLayer*> added;
    CopyLayers(target, source, &added);
    if (changed && !added.empty())
        *changed = TRUE;
    if (append) {
        gauge.Restart(SOURCE_CAPTION);
        if (!ConvertNewLayers(target, source, &src, &dst, converter.get(), oldCount, &unprojectable))
            return 0;
        // The refit and the conversion share this flag, so one message covers vertices dropped by
        // either.
        if (unprojectable)
            AfxMessageBox(DROPPED_TEXT, MB_OK | MB_ICONINFORMATION);
    }

    CUndoSuspension suspended;
    RecomputeDocumentExtent(target);
    const ThemeTable& themes = GetThemeTable();
    if (themes.updateScaleBars)
        themes.updateScaleBars(target, NULL);
    if (GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(NULL);
    target->SetLimitsValid();
    return 1;
}
