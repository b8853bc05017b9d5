// The worksheet import system: opens a format's import library through WSI_INFO, asks it to
// test a file or read it with an option string, and reports the loader's errors.
#pragma once

#include "WksImportProtocol.h"
#include "WksLibraryModules.h"
#include "WksLibraryState.h"

// Loader message numbers.
enum {
    WKS_LOADER_GLOBAL_MEMORY = 12900,
    WKS_LOADER_LOCAL_MEMORY = 12901,
    WKS_LOADER_STRING = 12902,
    WKS_LOADER_NOT_FOUND = 12903,
    WKS_LOADER_NOT_LOADABLE = 12904,
    WKS_LOADER_NO_INFO = 12905,
    WKS_LOADER_INCOMPATIBLE = 12906,
    WKS_LOADER_NO_INSTANCE = 12907,
    WKS_LOADER_NO_FILTERS = 12908,
    WKS_LOADER_COMMDLG = 12909
};
// Refused filter entries are noted at the technical level: logged, not shown by default.
#define WKS_LOADER_LOG_LEVEL 0x0003
#define WKS_LOADER_ERROR_LEVEL 0x8001

struct WksImportContext {
    HINSTANCE callerInstance;
    uint16_t version;
    HINSTANCE resourceInstance;
    char title[40];
    char helpText[256];
    ZVMESSAGEPROC messageProc;
    HWND owner;
};

// Asks the context's message callback (the library's without a context) and shows the
// message: the string of id with the detail. FALSE when the user cancelled, or for a level
// with bit 0x8000; else TRUE.
BOOL ReportLoaderError(const WksImportContext* context, UINT id, const char* detail, WORD level);

// Loads the library, fills the block through WSI_INFO and starts the filter; the filter
// instance, 0 after a reported failure with the library released.
WSIINSTANCE LoadImportFilter(const WksImportContext* system, const char* library, CWksModule& module,
                             WsiFunctionBlock* block);

class CWksImportSystem {
public:
    // Failure reports 19012 with "worksheet import system".
    CWksImportSystem();
    ~CWksImportSystem();
    BOOL IsOpen() const { return m_context != nullptr; }
    const WksImportContext* GetContext() const { return m_context; }

private:
    WksImportContext* m_context = nullptr;
    CWksImportSystem(const CWksImportSystem&) = delete;
    CWksImportSystem& operator=(const CWksImportSystem&) = delete;
};

class CWksImportFilter {
public:
    // Failures: "Internal Error" without a description, 19010 when the library is not found,
    // 19012 when it cannot be started.
    CWksImportFilter(int format, const CWksImportSystem& system);
    ~CWksImportFilter();
    BOOL IsLoaded() const { return m_instance != nullptr; }
    const WksFormatInfo& GetInfo() const { return m_info; }

    // Request kind 1: 1 yes, 5 no, 7 read error, other answers a failure.
    int Test(const char* path, HWND owner = NULL);
    // Request kind 3 with the options; records go to proc.
    int Read(const char* path, const char* options, WSIRECORDPROC proc, void* data, HWND owner = NULL);

private:
    int Run(uint16_t kind, const char* path, const char* options, void* data, HWND owner);

    int m_format;
    WksFormatInfo m_info = {};
    CWksModule m_module;
    WsiFunctionBlock m_block = {};
    WSIINSTANCE m_instance = nullptr;
    CWksImportFilter(const CWksImportFilter&) = delete;
    CWksImportFilter& operator=(const CWksImportFilter&) = delete;
};
