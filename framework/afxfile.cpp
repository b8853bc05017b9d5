/*
 * Wraps a Win32 file handle and turns failed system calls into CFileException. Open translates the
 * flag bits into CreateFileA arguments and reports failure by its return value, while the reading,
 * writing and positioning methods throw. m_hFile and m_bCloseOnDelete together hold the ownership:
 * hFileNull means closed, and the flag is set only for handles that Open obtained. Close and Abort
 * both return the object to the closed state, after which Open can be used again.
 */
#include "afxfile.h"
#include "afxexcept.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

CString FullPath(LPCSTR lpszFileName)
{
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small. In
    // both cases the name is kept as the caller gave it.
    char szPath[MAX_PATH];
    DWORD n = GetFullPathNameA(lpszFileName, sizeof szPath, szPath, NULL);
    if (n == 0 || n >= sizeof szPath)
        return CString(lpszFileName);
    return CString(szPath);
}

[[noreturn]] void ThrowOsError(DWORD dwError, LPCSTR lpszFileName)
{
    AfxThrowFileException(CFileException::OsErrorToException((LONG)dwError), (LONG)dwError, lpszFileName);
}

} // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// Virtual calls in a constructor stay in this class, so CFile::Open runs even while a derived
// object is being built. The error is collected in a local and its fields go into a new heap
// exception, because the thrown pointer must outlive this function.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // Abort is used because Close can throw, and an exception leaving a destructor ends the
    // program. A handle passed to the constructor stays open here.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != hFileNull)
        Abort();
    m_bCloseOnDelete = FALSE;
    // Stored as a full path, so a later change of the current directory does not alter which file
    // the errors name. It is set before the checks and stays after a failed Open.
    m_strFileName = lpszFileName ? FullPath(lpszFileName) : CString();

    DWORD dwAccess;
    // The access mode is the low two bits. 0x0022 gives 2 here (modeReadWrite) and 0x20 in the
    // share mask below (shareDenyWrite). The value 3 is no mode and is refused before the disk is
    // touched.
    switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (pError != NULL) {
            pError->m_cause = CFileException::generic;
            pError->m_lOsError = ERROR_INVALID_PARAMETER;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }

    DWORD dwShare;
    switch (nOpenFlags & 0x70) {
    case shareExclusive: dwShare = 0; break;
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break; // compatibility mode
    }

    // Child processes can inherit the handle unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = { sizeof sa, NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE };

    DWORD dwCreate;
    // With modeCreate, an existing file is emptied unless modeNoTruncate keeps its content.
    // Without modeCreate the file must exist, and modeNoTruncate has no effect.
    if (nOpenFlags & modeCreate)
        dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        dwCreate = OPEN_EXISTING;

    HANDLE h = CreateFileA(lpszFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        // Read at once, since later calls may overwrite the thread's last error.
        DWORD dwError = GetLastError();
        if (pError != NULL) {
            pError->m_lOsError = (LONG)dwError;
            pError->m_cause = CFileException::OsErrorToException((LONG)dwError);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void CFile::ThrowLastError() const
{
    ThrowOsError(GetLastError(), m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD dwRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL))
        ThrowLastError();
    return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD dwWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL))
        ThrowLastError();
    // The system reported success but wrote less than asked. There is no error code to pass on, so
    // the cause is set directly with -1.
    if (dwWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    DWORD dwMethod = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    // An unknown nFrom was mapped to FILE_END above, so this check has to come before the pointer
    // is moved.
    if (nFrom > end)
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    LARGE_INTEGER dist, pos;
    dist.QuadPart = lOff;
    if (!SetFilePointerEx(m_hFile, dist, &pos, dwMethod))
        ThrowLastError();
    return (LONG)pos.QuadPart;
}

DWORD CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return (DWORD)size.QuadPart;
}

DWORD CFile::GetPosition() const
{
    LARGE_INTEGER zero, pos;
    zero.QuadPart = 0;
    // Moving by zero from the current position reports the position without changing it.
    if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT))
        ThrowLastError();
    return (DWORD)pos.QuadPart;
}

void CFile::SetLength(DWORD dwNewLen)
{
    LARGE_INTEGER len;
    len.QuadPart = dwNewLen;
    // SetEndOfFile cuts or extends at the file pointer, so the pointer moves first. It stays at
    // the new end afterwards, and callers must seek before reading on.
    if (!SetFilePointerEx(m_hFile, len, NULL, FILE_BEGIN) || !SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close()
{
    BOOL bOk = TRUE;
    DWORD dwError = 0;
    if (m_hFile != hFileNull) {
        bOk = CloseHandle(m_hFile);
        if (!bOk)
            dwError = GetLastError();
    }
    // The state is reset before any throw, so even a failed Close leaves the object closed and the
    // destructor does not close the handle twice.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (!bOk)
        ThrowOsError(dwError, m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

void CFile::Remove(LPCSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName))
        ThrowOsError(GetLastError(), lpszFileName);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // The error names the old file, also when the new name is the cause.
    if (!MoveFileA(lpszOldName, lpszNewName))
        ThrowOsError(GetLastError(), lpszOldName);
}
