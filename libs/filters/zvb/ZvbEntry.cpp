// The Orrelin boundary file (.zvb) filter library's entry.
#include "ZvbFormat.h"

#include "libs/filters/common/ExportFiles.h"
#include "libs/filters/common/FilterEntry.h"
#include "libs/filters/common/RecordSink.h"

namespace {

// Connects the .zvb reader and writer to the shared filter table. Importing from a path loads the
// whole file and then takes the same route as importing from memory: parse into a BoundaryFile,
// complete its extents, deliver it to the request. Export hands the writer to the shared
// whole-file routine.
int RunBytes(ImportRequest* request, const uint8_t* bytes, size_t size)
{
    BoundaryFile file;
    int result = ReadZvbFile(bytes, size, file);
    if (result != ZVI_RESULT_OK)
        return result;
    // Extents not stored: taken from the objects.
    if (!file.header.hasExtents)
        for (const BoundaryObject& o : file.objects)
            ExtendExtents(file.header, o.points);
    return DeliverBoundaryFile(file, request);
}

int RunFile(ImportRequest* request, FilterSession&)
{
    std::vector<uint8_t> bytes;
    int result = ReadWholeFile(request->path, bytes);
    // When loading fails, its own result code goes back unchanged.
    return result == ZVI_RESULT_OK ? RunBytes(request, bytes.data(), bytes.size()) : result;
}

int ExportFile(ExportRequest* request)
{
    return ExportWholeFile(request, WriteZvbFile);
}

const FilterDescriptor kZvbFilter = { 0, RunFile, RunBytes, ExportFile };

} // namespace

extern "C" int WINAPI ZVI_INFO(const uint16_t version[3], ImportFilterTable* table)
{
    return FillFilterTable(version, table, &kZvbFilter);
}
