// The boundary text file (.bln) filter library's entry.
#include "BlnReader.h"
#include "BlnWriter.h"

#include "libs/filters/common/ExportFiles.h"
#include "libs/filters/common/FilterEntry.h"
#include "libs/filters/common/RecordSink.h"

namespace {

// Connects the .bln reader and writer to the filter interface. An import by path loads the whole
// file and then takes the same route as an import from memory: the bytes are parsed into a
// BoundaryFile, which is delivered only if parsing succeeded. Export passes WriteBlnFile on as the
// formatter.
int RunBytes(ImportRequest* request, const uint8_t* bytes, size_t size)
{
    BoundaryFile file;
    int result = ReadBlnFile(bytes, size, file);
    return result == ZVI_RESULT_OK ? DeliverBoundaryFile(file, request) : result;
}

int RunFile(ImportRequest* request, FilterSession&)
{
    std::vector<uint8_t> bytes;
    int result = ReadWholeFile(request->path, bytes);
    return result == ZVI_RESULT_OK ? RunBytes(request, bytes.data(), bytes.size()) : result;
}

int ExportFile(ExportRequest* request)
{
    return ExportWholeFile(request, WriteBlnFile);
}

const FilterDescriptor kBlnFilter = { ZVI_INFO_NO_PROJECTION, RunFile, RunBytes, ExportFile };

} // namespace

extern "C" int WINAPI ZVI_INFO(const uint16_t version[3], ImportFilterTable* table)
{
    return FillFilterTable(version, table, &kBlnFilter);
}
