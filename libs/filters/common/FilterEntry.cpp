// The filter table entries every filter library shares.
#include "FilterEntry.h"

#include <new>
#include <stdexcept>

namespace {

// Connects the system's filter table with one format's descriptor. FillFilterTable must run first:
// it stores the descriptor here and fills the slots, after which OpenFilter makes an instance
// holding the descriptor and its own session. The run and export entries check their arguments,
// call the descriptor's function and turn exceptions into result codes, so that none of the
// standard ones leaves the library. ReadWholeFile serves the formats that work on a file's bytes
// in memory.
const FilterDescriptor* g_descriptor;

struct FilterInstance
{
    const FilterDescriptor* descriptor;
    FilterSession session;
};

ImportFilterInstance OpenFilter(const uint16_t* version)
{
    if (version == NULL || *version != ZVI_INTERFACE_VERSION || g_descriptor == NULL)
        return 0;
    // Allocation without exceptions: when memory runs out the caller gets 0, the same answer as
    // for a wrong version.
    FilterInstance* instance = new (std::nothrow) FilterInstance{ g_descriptor, FilterSession() };
    return (ImportFilterInstance)instance;
}

void CloseFilter(ImportFilterInstance filter)
{
    delete (FilterInstance*)filter;
}

int FilterInfo(ImportFilterInfo* info, UINT_PTR)
{
    if (info == NULL || g_descriptor == NULL)
        return 0;
    info->code = g_descriptor->infoCode;
    return 1;
}

int RunFilter(ImportFilterInstance filter, ImportRequest* request)
{
    if (filter == 0 || request == NULL || request->path == NULL)
        return ZVI_RESULT_FAILED;
    // bad_alloc derives from std::exception, so it has to be caught first or running out of memory
    // would be reported as a plain failure.
    try {
        FilterInstance* instance = (FilterInstance*)filter;
        return instance->descriptor->runFile(request, instance->session);
    } catch (const std::bad_alloc&) {
        return ZVI_RESULT_NO_MEMORY;
    } catch (const std::exception&) {
        return ZVI_RESULT_FAILED;
    }
}

int RunFilterFromMemory(ImportFilterInstance filter, ImportRequest* request, const void* bytes, uint32_t size)
{
    // A null pointer is accepted for a size of 0, so an empty block reaches the format's own
    // reader.
    if (filter == 0 || request == NULL || (bytes == NULL && size != 0))
        return ZVI_RESULT_FAILED;
    try {
        return ((FilterInstance*)filter)->descriptor->runMemory(request, (const uint8_t*)bytes, size);
    } catch (const std::bad_alloc&) {
        return ZVI_RESULT_NO_MEMORY;
    } catch (const std::exception&) {
        return ZVI_RESULT_FAILED;
    }
}

int ExportFilter(ImportFilterInstance filter, ExportRequest* request)
{
    if (filter == 0 || request == NULL || request->path == NULL || (request->objects == NULL && request->objectCount))
        return ZVI_RESULT_FAILED;
    try {
        return ((FilterInstance*)filter)->descriptor->exportFile(request);
    } catch (const std::bad_alloc&) {
        return ZVI_RESULT_NO_MEMORY;
    } catch (const std::exception&) {
        return ZVI_RESULT_FAILED;
    }
}

} // namespace

int FillFilterTable(const uint16_t version[3], ImportFilterTable* table, const FilterDescriptor* descriptor)
{
    if (version == NULL || version[0] != ZVI_INTERFACE_VERSION || table == NULL || descriptor == NULL)
        return 0;
    g_descriptor = descriptor;
    table->open = OpenFilter;
    table->close = CloseFilter;
    table->info = FilterInfo;
    table->run = RunFilter;
    // A NULL slot tells that the format lacks this way of running; the entry functions call the
    // descriptor's pointer without testing it, so they must not be set for a NULL one.
    table->runFromMemory = descriptor->runMemory != NULL ? RunFilterFromMemory : NULL;
    table->exportFile = descriptor->exportFile != NULL ? ExportFilter : NULL;
    table->progress = NULL;
    return 1;
}

int ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ZVI_RESULT_FAILED;
    LARGE_INTEGER size;
    int result = ZVI_RESULT_FAILED;
    // The size must fit the DWORD that ReadFile takes; files of 2 GiB - 1 bytes or more are
    // refused.
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < 0x7FFFFFFF) {
        // Caught here and not further out, so that the file handle is still closed below.
        try {
            bytes.resize((size_t)size.QuadPart);
            DWORD read = 0;
            if (bytes.empty() || (ReadFile(file, bytes.data(), (DWORD)bytes.size(), &read, NULL) && read == bytes.size()))
                result = ZVI_RESULT_OK;
        } catch (const std::bad_alloc&) {
            result = ZVI_RESULT_NO_MEMORY;
        }
    }
    CloseHandle(file);
    return result;
}
