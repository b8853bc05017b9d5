// The Shapefile filter library's entry.
#include "ShapeFiles.h"
#include "ShapeOptions.h"
#include "ShapeProjection.h"
#include "ShapeWriter.h"

#include "libs/filters/common/FilterEntry.h"
#include "libs/filters/common/RecordSink.h"

namespace {

// The identifier fields: asked for on a first run that wants options, else those chosen before
// for this file, else the defaults.
bool ChooseIdFields(ImportRequest* request, FilterSession& session, CShapeSource& source, ShapeIdFields& ids)
{
    ids = source.DefaultIdFields();
    // Choices are kept as pid, then sid; a list of any other length is passed over as if nothing
    // had been chosen.
    if (session.optionsChosen && session.choices.size() == 2) {
        ids.pid = session.choices[0];
        ids.sid = session.choices[1];
        return true;
    }
    // Both flags are needed to ask. A dialog that returns false leaves the session as it was and
    // ends the run as stopped; without the flags the defaults stand and are not stored as a
    // choice.
    if ((request->flags & ZVI_REQ_FIRST_RUN) && (request->flags & ZVI_REQ_OPTIONS)) {
        CShapeIdChoice choice(source.GetFieldNames(), ids);
        if (!RunShapeOptionsDialog(GetActiveWindow(), choice))
            return false;
        ids = choice.GetFields();
        session.optionsChosen = true;
        session.choices = { ids.pid, ids.sid };
    }
    return true;
}

int RunFile(ImportRequest* request, FilterSession& session)
{
    // Declared before the source so that it outlives the file lookups of the whole run, the one
    // for the projection included.
    const HostFolderScope folder;
    CShapeSource source;
    int result = source.Open(request->path);
    if (result != ZVI_RESULT_OK)
        return result;
    ShapeIdFields ids;
    if (!ChooseIdFields(request, session, source, ids))
        return ZVI_RESULT_STOPPED;
    ShapeFile file;
    result = source.ReadAll(ids, file);
    if (result != ZVI_RESULT_OK)
        return result;
    // The index may be negative or past the last field; the header then keeps the pidSource it had
    // after ReadAll.
    if (ids.pid >= 0 && ids.pid < (int)source.GetFieldNames().size())
        file.header.pidSource = source.GetFieldNames()[ids.pid];
    ReadShapeProjection(request->path, file.header);
    return DeliverShapeFile(file, request);
}

const FilterDescriptor kShapeFilter = { 0, RunFile, NULL, ExportShapeFiles };

} // namespace

extern "C" int WINAPI ZVI_INFO(const uint16_t version[3], ImportFilterTable* table)
{
    return FillFilterTable(version, table, &kShapeFilter);
}
