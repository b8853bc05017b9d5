// The worksheet import system and its filter libraries.
#include "WksImportLoader.h"
#include "WksErrors.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Finds, starts and runs the filter library that imports a worksheet format. CWksImportSystem
// copies the host's settings from the library state into a context; CWksImportFilter asks the
// engine which library serves a format and has LoadImportFilter open it and start an instance.
// Test and Read then both go through Run, which calls the filter's run entry with an option
// string. Loader failures go to ReportLoaderError, and the constructors add a library error of
// their own.
BOOL ReportLoaderError(const WksImportContext* context, UINT id, const char* detail, WORD level)
{
    const WksLibraryState& s = WksLibrary();
    ZVMESSAGEPROC proc = context ? context->messageProc : s.messageProc;
    // The level settles the usual result: WKS_LOADER_ERROR_LEVEL (0x8001) has bit 0x8000 and gives
    // FALSE, WKS_LOADER_LOG_LEVEL (0x0003) gives TRUE.
    BOOL result = (level & 0x8000) ? FALSE : TRUE;
    if (!proc)
        return result;
    ZVMESSAGE query = {};
    query.style = level;
    query.id = (WORD)id;
    query.reserved0 = 50;
    query.reserved1 = 8;
    // The callback is first asked without a text. Answer 1 goes on to the message, 3 returns FALSE
    // whatever the level, and others end here before any string is loaded.
    int answer = proc(&query);
    if (answer == 3)
        return FALSE;
    if (answer != 1)
        return result;
    HINSTANCE instance = context ? context->resourceInstance : s.instance;
    char format[256] = "", text[512];
    // The doubled percent sign leaves a "%s" in the fallback, so the detail is still filled in
    // below.
    if (!instance || LoadStringA(instance, id, format, sizeof format) <= 0)
        snprintf(format, sizeof format, "Worksheet filter loader error %u: %%s", id);
    if (strstr(format, "%s"))
        snprintf(text, sizeof text, format, detail ? detail : "");
    else
        snprintf(text, sizeof text, "%s", format);
    ZVMESSAGE full = query;
    full.style = (WORD)(level | 0x4000);
    full.module = instance;
    full.programName = context ? context->title : s.title;
    full.sourceFile = ErrorLocationFile();
    full.sourceLine = ErrorLocationLine();
    full.text = text;
    full.helpFile = context ? (context->helpText[0] ? context->helpText : NULL) : NULL;
    proc(&full);
    return result;
}

WSIINSTANCE LoadImportFilter(const WksImportContext* system, const char* library, CWksModule& module,
                             WsiFunctionBlock* block)
{
    CWksModule::Status status = module.Open(library, TRUE);
    if (status != CWksModule::OPENED) {
        WKS_HERE();
        ReportLoaderError(system, status == CWksModule::NOT_FOUND ? WKS_LOADER_NOT_FOUND : WKS_LOADER_NOT_LOADABLE,
                          library, WKS_LOADER_ERROR_LEVEL);
        return nullptr;
    }
    auto info = (WSIINFOPROC)module.Export("WSI_INFO");
    if (!info) {
        module.Close();
        WKS_HERE();
        ReportLoaderError(system, WKS_LOADER_NO_INFO, library, WKS_LOADER_ERROR_LEVEL);
        return nullptr;
    }
    // Cleared first, so an entry the library does not fill stays null and fails the check after
    // WSI_INFO.
    memset(block, 0, sizeof *block);
    WsiInfo version = { system->version, 0 };
    if (!info(&version, block) || !block->start || !block->stop || !block->run) {
        module.Close();
        WKS_HERE();
        ReportLoaderError(system, WKS_LOADER_INCOMPATIBLE, library, WKS_LOADER_ERROR_LEVEL);
        return nullptr;
    }
    // The record lasts only for this function, but its title and help text point into the context
    // owned by CWksImportSystem.
    WsiStartRecord start = { system->version, system->resourceInstance, system->title, system->helpText,
                             system->messageProc, system->owner };
    WSIINSTANCE filter = block->start(&start);
    if (!filter) {
        module.Close();
        WKS_HERE();
        ReportLoaderError(system, WKS_LOADER_NO_INSTANCE, library, WKS_LOADER_ERROR_LEVEL);
        return nullptr;
    }
    return filter;
}

CWksImportSystem::CWksImportSystem()
{
    const WksLibraryState& s = WksLibrary();
    // The parentheses zero the context. helpText is not set afterwards, so ReportLoaderError
    // passes a NULL help file.
    m_context = new (std::nothrow) WksImportContext();
    if (!m_context) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, 19012, "worksheet import system");
        return;
    }
    m_context->callerInstance = s.instance;
    m_context->version = WSI_VERSION;
    m_context->resourceInstance = s.instance;
    CopyBounded(m_context->title, s.title, sizeof m_context->title);
    m_context->messageProc = s.messageProc;
    m_context->owner = s.owner;
}

CWksImportSystem::~CWksImportSystem() { delete m_context; }

CWksImportFilter::CWksImportFilter(int format, const CWksImportSystem& system) : m_format(format)
{
    const WksLibraryState& s = WksLibrary();
    // No report here: the system's constructor has already made one.
    if (!system.IsOpen())
        return;
    if (!s.engine || !s.engine->formatInfo(format, &m_info)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return;
    }
    const char* library = m_info.importLibrary;
    char path[MAX_PATH];
    // The path serves only this check, which tells a missing library (19010) from one that is
    // there but does not start (19012).
    if (!FindInProcessLibrary(library) && !LocateProgramLibrary(library, path, sizeof path)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, 19010, library);
        return;
    }
    m_instance = LoadImportFilter(system.GetContext(), library, m_module, &m_block);
    if (!m_instance) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, 19012, library);
    }
}

CWksImportFilter::~CWksImportFilter()
{
    // The stop entry lies in the library's code, so it must run before the module is closed.
    if (m_instance)
        m_block.stop(m_instance);
    m_module.Close();
}

int CWksImportFilter::Run(uint16_t kind, const char* path, const char* options, void* data, HWND owner)
{
    if (!m_instance)
        return 0;
    // Format 5 with options "A=1" gives "FormatId=5;A=1"; with empty options it is just
    // "FormatId=5".
    std::string text = std::string(WSI_OPTION_FORMAT "=") + std::to_string(m_format);
    if (options && *options)
        text += std::string(";") + options;
    // The request borrows the string's buffer, so text must live until run returns.
    WsiRequest request = { kind, 0, owner ? owner : WksLibrary().owner, path, &m_block, data, text.c_str(), 0 };
    return m_block.run(m_instance, &request);
}

int CWksImportFilter::Test(const char* path, HWND owner) { return Run(WSI_REQUEST_TEST, path, NULL, NULL, owner); }

int CWksImportFilter::Read(const char* path, const char* options, WSIRECORDPROC proc, void* data, HWND owner)
{
    // The filter finds the callback through the block the request points to, so it must be set
    // before Run.
    m_block.recordProc = proc;
    return Run(WSI_REQUEST_READ, path, options, data, owner);
}
