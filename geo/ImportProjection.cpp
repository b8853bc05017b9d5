// Deciding the projection of an imported file.
#include "ImportProjection.h"
#include "ImportOptions.h"
#include "ProjectionDlg.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DatumConverter.h"
#include "document/PlotDoc.h"
#include "libs/zvproj/zvproj.h"
#include "core/services/utility.h"
#include <cfloat>

namespace {

// Settles how a file's coordinates relate to the map before its data are placed.
// DecideImportProjection clears what the context held, takes a datum, then a projection from the
// header or from the dialog. After that the map either adopts the result or, for appended data, a
// datum shift is prepared. The append option is shared state: adopting rewrites it, and the last
// step reads it to set reproject. FALSE from a step ends the decision. Two statics outlive a call:
// the last dialog answer and the recorded extents.
const char* const QUESTION_TITLE = "What projection info does the import file contain?";
const char* const QUESTION_NOTE2 = "Please manually assign one.";

enum { UTM_TYPE = 4, STATE_PLANE_TYPE = 9, STATE_PLANE_FEET_TYPE = 10 };

// Type and parameters are copied as a pair, so the code never describes a different datum from the
// one stored beside it.
void TakeDocumentDatum(CProjection* projection, const CProjection& doc)
{
    projection->m_datumType = doc.m_datumType;
    projection->m_datum = doc.m_datum;
}

// A library ellipsoid, or a user-defined one with a usable axis and flattening.
bool NamesEllipsoid(const PROJPARAMS& p)
{
    if (p.ellipsoid >= 1 && p.ellipsoid <= ZVProj::ELLIPSOID_COUNT)
        return true;
    // Code 0 counts only with real axes: a sphere (flattening 0) with a positive major axis
    // passes, a record left at zero does not.
    return p.ellipsoid == 0 && p.majorAxis > 0 && p.flattening >= 0 && p.flattening < 1;
}

// The projection the header gives; FALSE for a type the program does not support.
BOOL TakeHeaderProjection(ImportContext* context, const ImportHeaderRecord* header)
{
    const int type = header->projection.type;
    // Refused before the context's parameters are touched; the message carries the library's name
    // for the type.
    if (type >= 26 && type <= 28) {
        char name[ZVProj::PROJ_NAME_LEN] = "";
        ZVProj::ProjGetProjectionInfo(type, name);
        REPORT_ERROR(5149, name);
        return FALSE;
    }
    PROJPARAMS& p = context->projection.m_params;
    ProjDataToProjParams(&header->projection, &p);
    // A copy by value, because p refers into the context's projection and the zone calls below
    // rewrite it.
    const PROJPARAMS named = p;
    // Southern zones are numbered 60 above the northern ones: zone 33 is passed as 33 in the north
    // and as 93 in the south.
    if (p.type == UTM_TYPE)
        context->projection.SetUTMZone(ZVProj::ProjUTMLonToZoneNumber(p.centralMeridian) + (p.utmSouth ? 60 : 0));
    else if (p.type == STATE_PLANE_TYPE || p.type == STATE_PLANE_FEET_TYPE)
        context->projection.SetStatePlaneZone(p.stateZone);
    else
        return TRUE;
    // The zone set-up gives its own ellipsoid; a header that gives one, by code or by its axes, keeps it
    // whether or not it names the datum.
    if (NamesEllipsoid(named)) {
        p.ellipsoid = named.ellipsoid;
        p.majorAxis = named.majorAxis;
        p.flattening = named.flattening;
    }
    return TRUE;
}

// The question for a file without projection; FALSE for Cancel.
BOOL AskImportProjection(ImportContext* context, CPlotDoc* doc)
{
    LastImportProjection& last = GetLastImportProjection();
    // Seeded from a document only once; after that the question opens with the previous answer,
    // even for another map.
    if (!last.set) {
        last.projection = doc->m_mapSettings.projection;
        last.set = TRUE;
    }
    CPlotDocPin pin(doc);
    CProjectionDlg dialog;
    dialog.m_title = QUESTION_TITLE;
    dialog.m_note1 = CString("No projection is found in ") + GetFileNamePart(context->path) + ".";
    dialog.m_note2 = QUESTION_NOTE2;
    dialog.m_hideApply = TRUE;
    dialog.m_hideSettings = TRUE;
    dialog.m_allowUnknown = TRUE;
    dialog.m_projection = last.projection;
    dialog.m_applyDatumConversion = last.applyDatumConversion;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    context->projection = dialog.m_projection;
    // With the map's datum copied in, the datum types are equal and PrepareAppendConversion builds
    // no shift. The remembered projection below still keeps the datum chosen in the dialog.
    if (!dialog.m_applyDatumConversion)
        TakeDocumentDatum(&context->projection, doc->m_mapSettings.projection);
    last.projection = dialog.m_projection;
    last.applyDatumConversion = dialog.m_applyDatumConversion;
    return TRUE;
}

// An empty map (or one without projection and limits) takes the file's projection.
BOOL AdoptImportProjection(ImportContext* context, const ImportHeaderRecord* header, CPlotDoc* doc, BOOL hasObjects)
{
    const CProjection& file = context->projection;
    // Latitudes end at 90 degrees, so a lat/lon file whose header states 91 needs the user's
    // consent, while exactly 90 passes unasked. Without extents in the header there is nothing to
    // test.
    if (file.m_params.IsLatLon() && (header->headerFlags & ZVI_HDR_EXTENTS) &&
        (header->extents[1] > 90 || header->extents[3] < -90) && REPORT_WARNING(5126) != 1)
        return FALSE;
    CProjection& mine = doc->m_mapSettings.projection;
    // Saved before the assignment below, which replaces the map's datum along with its projection.
    const int32_t datumType = mine.m_datumType;
    const DATUMPARAMS datum = mine.m_datum;
    mine = file;
    // A file datum that cannot be converted back is not adopted; the map keeps its own datum under
    // the file's projection.
    if (file.m_datumType != 0 && !ZVProj::DatReversible(file.m_datumType)) {
        mine.m_datumType = datumType;
        mine.m_datum = datum;
    }
    ImportOptions& options = GetImportOptions();
    // Here existing objects have neither projection nor limits. If the file has no projection
    // either, the data are appended beside them; otherwise append drops to 0, which also keeps
    // reproject at 0. The option is program-wide, so the change outlasts this file.
    if (hasObjects && !IsProjectionDefined(&file.m_params)) {
        doc->SetLimitsValid();
        options.append = 1;
    } else {
        doc->ClearLimitsValid();
        options.append = 0;
    }
    return TRUE;
}

// Data appended to a map with its own projection: the warnings and the datum shift.
BOOL PrepareAppendConversion(ImportContext* context, CPlotDoc* doc)
{
    CProjection& mine = doc->m_mapSettings.projection;
    const BOOL fileKnown = IsProjectionDefined(&context->projection.m_params);
    const BOOL mapKnown = IsProjectionDefined(&mine.m_params);
    // Asked only when exactly one side has a projection; an answer other than 1 abandons the file.
    if (fileKnown != mapKnown && REPORT_WARNING(5144, (LPCSTR)(CString(" with ") + GetFileNamePart(context->path))) != 1)
        return FALSE;
    if (context->projection.m_datumType == mine.m_datumType)
        return TRUE;
    // A map datum that cannot be reversed is no target for a shift, so the user may go on without
    // one; datumShift stays NULL.
    if (mine.m_datumType != 0 && !ZVProj::DatReversible(mine.m_datumType))
        return REPORT_WARNING(5145) == 1;
    CDatumConverter* shift = new CDatumConverter;
    if (SetupDatumConverter(shift, &context->projection, &mine)) {
        // The context owns the converter from here on; the next DecideImportProjection on it
        // deletes it.
        context->datumShift = shift;
        return TRUE;
    }
    delete shift;
    return REPORT_WARNING(5121) == 1;
}

} // namespace

LastImportProjection& GetLastImportProjection()
{
    static LastImportProjection last = {CProjection(), FALSE, 0};
    return last;
}

void ResetLastImportProjection()
{
    LastImportProjection& last = GetLastImportProjection();
    last.projection.ReleaseHandle();
    ResetProjectionParameters(&last.projection);
    // The next question is seeded from its own document again.
    last.set = FALSE;
    last.applyDatumConversion = 0;
}

ImportExtents& GetRecordedImportExtents()
{
    static ImportExtents recorded = {DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX};
    return recorded;
}

BOOL AreImportExtentsEmpty(const ImportExtents& e)
{
    // The comparisons are strict, so the extents of a single point, with left equal to right, are
    // not empty.
    return e.left > e.right && e.bottom > e.top;
}

BOOL DecideImportProjection(ImportContext* context, const ImportHeaderRecord* header)
{
    CPlotDoc* doc = context->GetDocument();
    // The context may still hold an earlier file's handle and shift; both go first, so a return of
    // FALSE leaves no stale shift behind.
    context->projection.ReleaseHandle();
    delete context->datumShift;
    context->datumShift = NULL;
    context->reproject = 0;

    // A reference, so the comparison at the end sees what AdoptImportProjection has written into
    // the map.
    const CProjection& mine = doc->m_mapSettings.projection;
    // The datum is only a starting value when the dialog follows, since its answer replaces the
    // whole projection.
    if (header->headerFlags & ZVI_HDR_DATUM) {
        WGS84ToDatumParams(&header->datum, &context->projection.m_datum);
        context->projection.m_datumType = header->datumType;
    } else {
        TakeDocumentDatum(&context->projection, mine);
    }
    // Compared with the full mask: if the flag spans several bits, a header with only some of them
    // counts as having no projection.
    if ((header->headerFlags & ZVI_HDR_PROJECTION) == ZVI_HDR_PROJECTION) {
        if (!TakeHeaderProjection(context, header))
            return FALSE;
    } else if (!AskImportProjection(context, doc)) {
        return FALSE;
    }

    const BOOL hasObjects = doc->HasObjects(FALSE);
    if (hasObjects && (IsProjectionDefined(&mine.m_params) || doc->IsLimitsValid())) {
        if (GetImportOptions().append && !PrepareAppendConversion(context, doc))
            return FALSE;
    } else if (!AdoptImportProjection(context, header, doc, hasObjects)) {
        return FALSE;
    }
    // Read only now, because AdoptImportProjection may have changed the append option.
    context->reproject = GetImportOptions().append && !IsSameProjection(&context->projection, &mine) ? 1 : 0;
    return TRUE;
}
