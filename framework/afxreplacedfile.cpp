#include "afxreplacedfile.h"
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex g_releaseMutex;
HANDLE g_hReleaseThread = NULL; // the thread letting go of the last replaced file

DWORD WINAPI ReleaseOldFile(LPVOID pParam)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    close((int)(INT_PTR)pParam); // the last reference: the file system frees the file here
    return 0;
}

// Joins the release thread, if one runs; g_releaseMutex is held.
void JoinReleaseThread()
{
    if (g_hReleaseThread == NULL)
        return;
    WaitForSingleObject(g_hReleaseThread, INFINITE);
    CloseHandle(g_hReleaseThread);
    g_hReleaseThread = NULL;
}

} // namespace

CReplacedFile::CReplacedFile(LPCSTR lpszPathName) : m_fd(-1)
{
    WaitForRelease();
    WCHAR szWide[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, lpszPathName, -1, szWide, MAX_PATH) == 0)
        return;
    char* pszUnix = wine_get_unix_file_name(szWide);
    if (pszUnix == NULL)
        return;
    // A handle of the file would make the rename fail, as a file open elsewhere does; a Unix
    // descriptor holds it unseen. O_PATH holds it without reading it, whatever kind of file it is.
    m_fd = open(pszUnix, O_PATH | O_CLOEXEC);
    HeapFree(GetProcessHeap(), 0, pszUnix);
}

CReplacedFile::~CReplacedFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CReplacedFile::ReleaseLater()
{
    if (m_fd < 0)
        return;
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    JoinReleaseThread(); // another save's, handed over since this one waited
    g_hReleaseThread = CreateThread(NULL, 0, ReleaseOldFile, (LPVOID)(INT_PTR)m_fd, 0, NULL);
    if (g_hReleaseThread != NULL)
        m_fd = -1;
}

void CReplacedFile::WaitForRelease()
{
    std::lock_guard<std::mutex> lock(g_releaseMutex);
    JoinReleaseThread();
}
