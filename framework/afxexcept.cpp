/*
 * Turns failures into thrown exception pointers and, on the catching side, into text for the user.
 * The AfxThrow functions throw heap objects, except the memory one, which throws a static object.
 * A catcher asks GetErrorMessage or ReportError for the text and finishes with Delete. For files,
 * OsErrorToException first reduces a Win32 code to a cause, and GetErrorMessage then picks a
 * sentence for that cause and puts the file name in it. The overrides finish in CopyMessage, so
 * they share its rules for buffers and help context.
 */
#include "afxexcept.h"
#include "afxprompt.h"
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Clears the help context before looking at the buffer, so it is set even when FALSE comes back
// for a null or zero-sized buffer. Cutting still counts as success: with nMaxError 5, "Out of
// memory." arrives as "Out " plus the terminator.
BOOL CopyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    // The text goes through "%s" instead of being the format itself, so a percent sign in a file
    // name is copied as it is.
    snprintf(lpszError, nMaxError, "%s", text);
    return TRUE;
}

CString NameOrDefault(const CString& name)
{
    return name.IsEmpty() ? CString("an unnamed file") : name;
}

} // namespace

// The answer for classes without a text, such as CUserException. The outputs are cleared all the
// same, so a caller that ignores the FALSE reads an empty string.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError > 0)
        *lpszError = 0;
    return FALSE;
}

// Tries three sources in order: the exception's own text through the virtual GetErrorMessage, then
// the caller's nMessageID, then a fixed sentence. Some box is therefore requested even for an
// exception without a message.
int CException::ReportError(UINT nType, UINT nMessageID)
{
    char szMessage[512];
    UINT nHelp = 0;
    if (GetErrorMessage(szMessage, sizeof szMessage, &nHelp))
        return AfxMessageBox(szMessage, nType, nHelp);
    if (nMessageID != 0)
        return AfxMessageBox(nMessageID, nType);
    return AfxMessageBox("No error message is available.", nType);
}

void CException::Delete()
{
    // The object may be gone after this call, so the caller must not touch it again. The flag is
    // FALSE for the static memory exception, which has to survive to be thrown again.
    if (m_bAutoDelete)
        delete this;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyMessage("A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyMessage("The operation is not supported.", lpszError, nMaxError, pnHelpContext);
}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

int CFileException::OsErrorToException(LONG lOsError)
{
    // The cast matches the unsigned Win32 constants. The default lOsError of -1 becomes
    // 0xFFFFFFFF, matches no case and ends as generic.
    switch ((DWORD)lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    // A file that exists already shares its cause with a refused access, so the user reads "Access
    // to ... was denied". The raw code in m_lOsError still tells the two apart.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_CRC:
    case ERROR_NOT_READY:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return generic;
    }
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    CString name = NameOrDefault(m_strFileName);
    CString text;
    switch (m_cause) {
    // No error means no text: the base version empties the buffer and returns FALSE, which sends
    // ReportError on to its nMessageID.
    case none: return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
    case fileNotFound: text.Format("The file %s could not be found.", (LPCSTR)name); break;
    case badPath: text.Format("The path of %s is not valid.", (LPCSTR)name); break;
    case tooManyOpenFiles: text.Format("Too many files are open to open %s.", (LPCSTR)name); break;
    case accessDenied: text.Format("Access to %s was denied.", (LPCSTR)name); break;
    case invalidFile: text.Format("The handle of %s is not valid.", (LPCSTR)name); break;
    case removeCurrentDir: text.Format("%s is the current directory and cannot be removed.", (LPCSTR)name); break;
    case directoryFull: text.Format("The directory is full; %s could not be created.", (LPCSTR)name); break;
    case badSeek: text.Format("Positioning failed in %s.", (LPCSTR)name); break;
    case hardIO: text.Format("A device error occurred while accessing %s.", (LPCSTR)name); break;
    case sharingViolation: text.Format("%s is in use by another program.", (LPCSTR)name); break;
    case lockViolation: text.Format("A locked region of %s could not be accessed.", (LPCSTR)name); break;
    case diskFull: text.Format("The disk is full; %s could not be written.", (LPCSTR)name); break;
    case endOfFile: text.Format("%s ended unexpectedly.", (LPCSTR)name); break;
    // The generic cause has no case of its own and lands here together with unknown numbers.
    default: text.Format("An error occurred while accessing %s.", (LPCSTR)name); break;
    }
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

CString AfxFileErrorText(LONG lOsError, LPCSTR lpszFileName)
{
    CFileException e(CFileException::OsErrorToException(lOsError), lOsError, lpszFileName);
    char text[600] = "";
    e.GetErrorMessage(text, sizeof text);
    return text;
}

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

// Works like the CFileException version, but the causes are numbered differently: endOfFile is 3
// here and 14 there, so a cause must not be passed from one class to the other.
BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    CString name = NameOrDefault(m_strFileName);
    CString text;
    switch (m_cause) {
    case none: return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
    case readOnly: text.Format("%s was opened for reading and cannot be written.", (LPCSTR)name); break;
    case endOfFile: text.Format("%s ended unexpectedly.", (LPCSTR)name); break;
    case writeOnly: text.Format("%s was opened for writing and cannot be read.", (LPCSTR)name); break;
    case badIndex: text.Format("%s has an unexpected format.", (LPCSTR)name); break;
    case badClass: text.Format("%s contains an unexpected object.", (LPCSTR)name); break;
    case badSchema: text.Format("%s contains an unsupported version of an object.", (LPCSTR)name); break;
    default: text.Format("An error occurred while reading or writing %s.", (LPCSTR)name); break;
    }
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowUserException()
{
    throw new CUserException;
}

void AfxThrowMemoryException()
{
    // Built with FALSE so that Delete() leaves it alone. Each throw hands out this same object, so
    // nothing specific to one failure can be kept in it.
    static CMemoryException s_memoryException(FALSE);
    throw &s_memoryException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
