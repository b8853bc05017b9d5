// The Atlas boundary (.bna) filter library's entry.
#include "BnaReader.h"
#include "BnaWriter.h"

#include "libs/filters/common/ExportFiles.h"
#include "libs/filters/common/FilterEntry.h"
#include "libs/filters/common/RecordSink.h"

namespace {

// Connects the .bna reader and writer to the filter interface. Import has two stages: the bytes
// become raw records, and only if all of them parse are these converted to boundary objects and
// delivered. An import by path first loads the whole file and then joins the same route; export
// passes WriteBnaFile on as the formatter.
int RunBytes(ImportRequest* request, const uint8_t* bytes, size_t size)
{
    std::vector<BnaRecord> records;
    int result = ReadBnaRecords(bytes, size, records);
    if (result != ZVI_RESULT_OK)
        return result;
    return DeliverBoundaryFile(ConvertBnaRecords(records), request);
}

int RunFile(ImportRequest* request, FilterSession&)
{
    std::vector<uint8_t> bytes;
    int result = ReadWholeFile(request->path, bytes);
    return result == ZVI_RESULT_OK ? RunBytes(request, bytes.data(), bytes.size()) : result;
}

int ExportFile(ExportRequest* request)
{
    return ExportWholeFile(request, WriteBnaFile);
}

const FilterDescriptor kBnaFilter = { ZVI_INFO_NO_PROJECTION, RunFile, RunBytes, ExportFile };

} // namespace

extern "C" int WINAPI ZVI_INFO(const uint16_t version[3], ImportFilterTable* table)
{
    return FillFilterTable(version, table, &kBnaFilter);
}
