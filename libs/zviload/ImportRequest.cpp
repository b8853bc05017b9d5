// The requests handed to a filter's run functions.
#include "zviload.h"

// Asks a filter for its information code and prepares the requests for its run functions. A table
// without an info function gives code 0, which leaves the projection flag set in a file request.
// The requests hold path, table and context as plain pointers, so these must outlive the run.
uint16_t QueryImportFilterInfo(ImportFilterTable* table)
{
    ImportFilterInfo info = {};
    info.version = ZVI_INTERFACE_VERSION;
    if (table == NULL || table->info == NULL)
        return 0;
    table->info(&info, 0);
    return info.code;
}

ImportRequest MakeImportFileRequest(ImportFilterTable* table, void* context, const char* path, uint16_t infoCode,
                                    bool firstRun, bool options)
{
    ImportRequest request = {};
    request.flags = ZVI_REQ_DELIVER | ZVI_REQ_PROJECTION;
    // A first run ends up with 0x0143 with options and 0x0107 without; a later run keeps 0x0102
    // and carries neither option flag.
    if (firstRun)
        request.flags |= ZVI_REQ_FIRST_RUN | (options ? ZVI_REQ_OPTIONS : ZVI_REQ_NO_OPTIONS);
    if (infoCode == ZVI_INFO_NO_PROJECTION)
        request.flags &= ~ZVI_REQ_PROJECTION;
    request.path = path;
    request.table = table;
    request.context = context;
    return request;
}

ImportRequest MakeImportMemoryRequest(ImportFilterTable* table, void* context)
{
    ImportRequest request = {};
    request.flags = ZVI_REQ_FIRST_RUN | ZVI_REQ_DELIVER;
    request.path = "";
    request.table = table;
    request.context = context;
    return request;
}
