// The module list of System File Information.
#include "SysFileInfoDlg.h"

// Has to stand before psapi.h: with version 2 the header maps EnumProcessModules to the copy in
// kernel32, so psapi.lib need not be linked.
#define PSAPI_VERSION 2
#include <psapi.h>

#include <algorithm>
#include <vector>

#include "core/services/error.h"
#include "core/services/utility.h"

namespace {

const UINT IDC_SYSINFO_LIST = 100;
const UINT IDC_SYSINFO_ALL = 101;
const UINT IDC_SYSINFO_DIRECTORY = 102;
const UINT IDC_SYSINFO_MEMORY = 103;
const UINT IDC_SYSINFO_COPY = 104;

// One list row. Modules are told apart by name alone, so it is lowered once here and compared
// exactly afterwards.
struct ModuleInfo {
    CString name;   // lower case, with its folder
    CString version;
    CString date;
    DWORD size;
};

CString FileVersionText(LPCSTR path)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return CString();
    // The query below returns a pointer into this buffer, so the buffer must live until the text
    // is formatted.
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (!GetFileVersionInfoA(path, 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", (void**)&fixed, &length) || fixed == NULL || length < sizeof *fixed)
        return CString();
    CString text;
    text.Format("%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    return text;
}

// A Winelib module's file carries ".so" after the name the loader gives.
BOOL DescribeFile(LPCSTR path, ModuleInfo* info)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) &&
        !GetFileAttributesExA(CString(path) + ".so", GetFileExInfoStandard, &data))
        return FALSE;
    // A folder can match the search patterns too, if it is named like "x.dll".
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return FALSE;
    // The name stays as passed, without ".so" even when only the second lookup found the file, so
    // both sources give the same name for one module.
    info->name = path;
    info->name.MakeLower();
    info->version = FileVersionText(path);
    FILETIME local;
    SYSTEMTIME t;
    // File times are kept in UTC; the list shows local time.
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &t);
    info->date.Format("%04u-%02u-%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    info->size = data.nFileSizeLow;
    return TRUE;
}

// Appends the module unless its file cannot be described or its name is already there. The first
// entry wins, so the order of the calls is the order of the rows.
void AddModule(std::vector<ModuleInfo>& modules, LPCSTR path)
{
    ModuleInfo info;
    if (!DescribeFile(path, &info))
        return;
    for (const ModuleInfo& m : modules)
        if (m.name == info.name)
            return;
    modules.push_back(info);
}

void ModulesInMemory(std::vector<ModuleInfo>& modules)
{
    HMODULE handles[512];
    DWORD needed = 0;
    if (!EnumProcessModules(GetCurrentProcess(), handles, sizeof handles, &needed))
        return;
    // The byte count covers all modules of the process, even those that did not fit: 600 handles
    // of 8 bytes report 4800, which is cut to the 512 actually filled.
    DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), 512);
    for (DWORD i = 0; i < count; ++i) {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(handles[i], path, sizeof path);
        // Zero means failure, and a length equal to the buffer size means a path cut short;
        // neither names a file.
        if (n > 0 && n < sizeof path)
            AddModule(modules, path);
    }
}

void ModulesInDirectory(std::vector<ModuleInfo>& modules)
{
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    if (n == 0 || n >= sizeof module)
        return;
    // Cut just before the file name, so the closing separator stays and a pattern or a name can be
    // appended directly.
    CString folder = CString(module).Left((int)(GetFileNamePart(module) - module));
    for (const char* pattern : { "*.exe", "*.dll", "*.exe.so", "*.dll.so" }) {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(folder + pattern, &found);
        // No file matches this pattern; the others are still tried.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            CString name = found.cFileName;
            // "map.dll.so" becomes "map.dll", the name under which a loaded module is listed, so
            // that AddModule sees the two as one. DescribeFile finds the file again by adding the
            // ending.
            if (name.Right(3).CompareNoCase(".so") == 0)
                name = name.Left(name.GetLength() - 3);
            AddModule(modules, folder + name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CSysFileInfoDlg, CDialog)
    ON_BN_CLICKED(IDC_SYSINFO_ALL, OnShowAll)
    ON_BN_CLICKED(IDC_SYSINFO_DIRECTORY, OnShowDirectory)
    ON_BN_CLICKED(IDC_SYSINFO_MEMORY, OnShowMemory)
    ON_BN_CLICKED(IDC_SYSINFO_COPY, OnCopyToClipboard)
END_MESSAGE_MAP()

CSysFileInfoDlg::CSysFileInfoDlg(CWnd* pParent) : CDialog(IDD_SYSFILEINFO, pParent)
{
}

// The base call comes first, then the controls are attached, and the columns must exist before
// Fill sets texts in them.
BOOL CSysFileInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_SYSINFO_LIST, this);
    m_allButton.SubclassDlgItem(IDC_SYSINFO_ALL, this);
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 250);
    m_list.InsertColumn(1, "Version", LVCFMT_LEFT, 80);
    m_list.InsertColumn(2, "Date", LVCFMT_LEFT, 120);
    m_list.InsertColumn(3, "Size", LVCFMT_RIGHT, 60);
    // Setting the check sends no click message, so the first filling is asked for separately.
    m_allButton.SetCheck(BST_CHECKED);
    Fill(MODULES_ALL);
    return TRUE;
}

// The mode is a set of bits, and MODULES_ALL (3) holds both. Loaded modules are listed first,
// followed by those of the folder that are not loaded.
void CSysFileInfoDlg::Fill(int mode)
{
    m_list.DeleteAllItems();
    std::vector<ModuleInfo> modules;
    if (mode & MODULES_IN_MEMORY)
        ModulesInMemory(modules);
    if (mode & MODULES_IN_DIRECTORY)
        ModulesInDirectory(modules);
    for (const ModuleInfo& m : modules) {
        // The texts go to the row the control returns, not to the one asked for; a negative row
        // means the insertion failed.
        int row = m_list.InsertItem(m_list.GetItemCount(), m.name);
        if (row < 0)
            continue;
        CString size;
        size.Format("%d", (int)m.size);
        m_list.SetItemText(row, 1, m.version);
        m_list.SetItemText(row, 2, m.date);
        m_list.SetItemText(row, 3, size);
    }
}

// Reads the rows back from the control, so the text is what the list shows at that moment; an
// empty list gives an empty text.
CString CSysFileInfoDlg::GetListText() const
{
    CString text;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        text += m_list.GetItemText(row, 0) + "\t" + m_list.GetItemText(row, 1) + "\t" + m_list.GetItemText(row, 2) +
                "\t" + m_list.GetItemText(row, 3) + "\r\n";
    return text;
}

void CSysFileInfoDlg::OnShowAll()
{
    Fill(MODULES_ALL);
}

void CSysFileInfoDlg::OnShowDirectory()
{
    Fill(MODULES_IN_DIRECTORY);
}

void CSysFileInfoDlg::OnShowMemory()
{
    Fill(MODULES_IN_MEMORY);
}

void CSysFileInfoDlg::OnCopyToClipboard()
{
    CString text = GetListText();
    // The clipboard takes only movable global memory, and CF_TEXT needs the closing zero, hence
    // the extra byte.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)text.GetLength() + 1);
    char* target = memory != NULL ? (char*)GlobalLock(memory) : NULL;
    if (target == NULL) {
        if (memory != NULL)
            GlobalFree(memory);
        REPORT_ERROR(5012, "clipboard");
        return;
    }
    memcpy(target, (LPCSTR)text, (size_t)text.GetLength() + 1);
    GlobalUnlock(memory);
    // The block still belongs to this function here, so it is freed on this way out.
    if (!OpenClipboard()) {
        GlobalFree(memory);
        REPORT_ERROR(5012, "clipboard");
        return;
    }
    // Also makes this dialog the clipboard's owner, which setting data requires.
    EmptyClipboard();
    // Once accepted, the block belongs to the system and must not be freed or written; only a
    // refused one is released here.
    if (SetClipboardData(CF_TEXT, memory) == NULL)
        GlobalFree(memory);
    CloseClipboard();
}
