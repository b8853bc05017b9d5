// The metafile filter library's entry: enhanced and Windows metafiles, from a file or from
// memory (the break-apart of a pasted metafile).
#include "MetafileConvert.h"
#include "MetafileSource.h"

#include "libs/filters/common/FilterEntry.h"

namespace {

int RunBytes(ImportRequest* request, const uint8_t* bytes, size_t size)
{
    HENHMETAFILE metafile = MetafileFromBytes(bytes, size);
    if (metafile == NULL)
        return ZVI_RESULT_BAD_FORMAT;
    const int result = DeliverMetafile(metafile, request);
    DeleteEnhMetaFile(metafile);
    return result;
}

int RunFile(ImportRequest* request, FilterSession&)
{
    std::vector<uint8_t> bytes;
    int result = ReadWholeFile(request->path, bytes);
    return result == ZVI_RESULT_OK ? RunBytes(request, bytes.data(), bytes.size()) : result;
}

const FilterDescriptor kMetafileFilter = { ZVI_INFO_NO_PROJECTION, RunFile, RunBytes, NULL };

} // namespace

extern "C" int WINAPI ZVI_INFO(const uint16_t version[3], ImportFilterTable* table)
{
    return FillFilterTable(version, table, &kMetafileFilter);
}
