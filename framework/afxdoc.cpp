#include "afxdoc.h"
#include "afxarchive.h"
#include "afxexcept.h"
#include "afxfile.h"
#include "afxprompt.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// The folder part of a path, with its separator; "" for a bare name.
CString FolderOf(LPCSTR lpszPath)
{
    CString path(lpszPath);
    int n = path.ReverseFind('\\');
    if (path.ReverseFind('/') > n)
        n = path.ReverseFind('/');
    if (n < 0 && path.GetLength() >= 2 && path[1] == ':')
        n = 1;
    return path.Left(n + 1);
}

} // namespace

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(NULL), m_bModified(FALSE)
{
}

CDocument::~CDocument() = default;

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    (void)bAddToMRU;
    char szFull[MAX_PATH];
    LPSTR pszFilePart = NULL;
    DWORD n = GetFullPathNameA(lpszPathName, sizeof szFull, szFull, &pszFilePart);
    if (n == 0 || n >= sizeof szFull) {
        m_strPathName = lpszPathName;
        SetTitle(lpszPathName);
    } else {
        m_strPathName = szFull;
        SetTitle(pszFilePart != NULL ? pszFilePart : szFull);
    }
}

void CDocument::OnChangedViewList()
{
}

void CDocument::DeleteContents()
{
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    CFile* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return NULL;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (bAbort) {
        pFile->Abort();
        delete pFile;
        return;
    }
    struct Deleter {
        CFile* p;
        ~Deleter() { delete p; }
    } deleter{ pFile };
    pFile->Close();
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == NULL) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(); // dirty while it is half read
    try {
        CArchive ar(pFile, CArchive::load);
        ar.m_pDocument = this;
        if (pFile->GetLength() != 0)
            Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    ReleaseFile(pFile, FALSE);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    CString folder = FolderOf(lpszPathName);
    char szTemp[MAX_PATH];
    if (GetTempFileNameA(folder.IsEmpty() ? "." : (LPCSTR)folder, "ZVS", 0, szTemp) == 0) {
        LONG lError = (LONG)GetLastError();
        CFileException fe(CFileException::OsErrorToException(lError), lError, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    CFileException fe;
    CFile* pFile = GetFile(szTemp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (pFile == NULL) {
        DeleteFileA(szTemp);
        fe.m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    try {
        CArchive ar(pFile, CArchive::store);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        CFile* pClosing = pFile;
        pFile = NULL;
        ReleaseFile(pClosing, FALSE);
    } catch (CException* e) {
        if (pFile != NULL)
            ReleaseFile(pFile, TRUE);
        DeleteFileA(szTemp);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    if (!MoveFileExA(szTemp, lpszPathName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        LONG lError = (LONG)GetLastError();
        DeleteFileA(szTemp);
        CFileException fe2(CFileException::OsErrorToException(lError), lError, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe2, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    BOOL bAutoDelete = m_bAutoDelete;
    DeleteContents();
    if (bAutoDelete)
        delete this;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return; // already reported
    char szMessage[512];
    if (e != NULL && e->GetErrorMessage(szMessage, sizeof szMessage)) {
        AfxMessageBox(szMessage, MB_ICONEXCLAMATION, nIDPDefault);
        return;
    }
    CString text;
    if (!text.LoadString(nIDPDefault))
        text.Format(bSaving ? "Failed to save document %s." : "Failed to open document %s.",
                    lpszPathName ? lpszPathName : "");
    AfxMessageBox(text, MB_ICONEXCLAMATION, nIDPDefault);
}
