// The metafile break-apart.
#include "MetafileBreakApart.h"
#include "ImportCallbacks.h"
#include "ImportContext.h"
#include "ImportProgressLink.h"
#include "ImportRecords.h"
#include "ImportSystem.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/WorldFit.h"
#include <new>
#include <vector>

namespace {

// The metafile's bytes; FALSE when it has none. Memory shortage throws.
BOOL MetafileBytes(HANDLE metafile, BYTE enhanced, std::vector<BYTE>& bytes)
{
    // The first call, without a buffer, only asks for the size; the second one below copies the
    // bits.
    const UINT size = enhanced ? GetEnhMetaFileBits((HENHMETAFILE)metafile, 0, NULL)
                               : GetMetaFileBitsEx((HMETAFILE)metafile, 0, NULL);
    if (size == 0)
        return FALSE;
    bytes.resize(size);
    const UINT copied = enhanced ? GetEnhMetaFileBits((HENHMETAFILE)metafile, size, bytes.data())
                                 : GetMetaFileBitsEx((HMETAFILE)metafile, size, bytes.data());
    // A short copy counts as failure, so a partly filled buffer is not handed on.
    return copied == size;
}

// The context of a break-apart run: target list, no warnings, no reprojection, the world
// rectangle (0, 0)-(10, 10), objects from the first record on.
void PrepareContext(ImportContext& context, DisplayList* target)
{
    // The context is obtained by reference from GetImportContext, so these fields are set for each
    // run rather than taken as found.
    context.state = IMPORT_RUNNING;
    context.target = target;
    context.badRingWarningsOff = 1;
    context.reproject = 0;
    context.world = ImportExtents{0, 10, 10, 0};
    context.path[0] = '\0';
    context.layerSearch = NULL;
    context.abandoned = FALSE;
}

// One metafile unit on one page unit, y turned over.
BOOL FitMetafileUnits(CPlotDoc* doc)
{
    doc->SetLimitsValid();
    const double perInch = CAppSettings::GetLogPerInch();
    const tagGRECT world = {0, 0, 10, 10};
    const tagGPOINT scale = {perInch, -perInch};
    const tagGPOINT origin = {0, 0};
    return FitWorldRectToPage(&world, NULL, &scale, &origin, FALSE, FALSE);
}

} // namespace

// Chooses and loads the filter, hooks the callbacks into its table, prepares the context, fits the
// page, fetches the bytes and runs the filter. Once the filter is loaded, each way out has to
// unload it, including any return added later.
BOOL BreakApartMetafile(ImportProgressLink* link, HANDLE metafile, BYTE enhanced, DisplayList* target)
{
    HZVILOAD loader = GetImportLoader();
    char library[256];
    if (!loader || !link || !metafile ||
        ChooseImportFilter(loader, IDS_ZVI_FILTER_SECTION, enhanced ? "MF.EMF" : "MF.WMF", library) != 1)
        return FALSE;
    ImportContext& context = GetImportContext();
    const ImportFilterInstance filter = LoadImportFilter(loader, library, &context.table);
    if (!filter)
        return FALSE;
    CPlotDoc* doc = GetCurrentPlotDoc();
    ImportFilterTable& table = context.table;
    // The callbacks go in after the load, which is given this same table, and before the run that
    // uses them.
    InstallImportProgressProxy(&table, link);
    table.document = doc;
    table.record = OnImportRecordSlot;
    InstallImportStyleCallbacks(&table);
    PrepareContext(context, target);
    if (!FitMetafileUnits(doc)) {
        UnloadImportFilter(loader, &table);
        return FALSE;
    }
    ImportRequest request = MakeImportMemoryRequest(&table, &context);
    std::vector<BYTE> bytes;
    // Only the byte buffer's allocation is guarded here; the filter run lies outside this try
    // block.
    try {
        if (!MetafileBytes(metafile, enhanced, bytes)) {
            UnloadImportFilter(loader, &table);
            return FALSE;
        }
    } catch (const std::bad_alloc&) {
        UnloadImportFilter(loader, &table);
        REPORT_ERROR(5001);
        return FALSE;
    }
    context.layerSearch = NULL;
    // Opened only after the bytes are at hand, so the early returns above have no gauge to close.
    link->SetGauge(OpenImportGauge("Breaking apart metafile..."));
    // A filter without a memory entry point counts as a failed run and still goes through the
    // cleanup below.
    const int result = table.runFromMemory ? table.runFromMemory(filter, &request, bytes.data(), (uint32_t)bytes.size())
                                           : ZVI_RESULT_FAILED;
    // Swapping with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<BYTE>().swap(bytes);
    UnloadImportFilter(loader, &table);
    link->CloseGauge();
    return result == ZVI_RESULT_OK;
}
