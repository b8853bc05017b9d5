/*
 * Opens documents whose data lies in the Contents stream of a compound file. OnOpenDocument leaves
 * the work to CDocument unless m_bCompoundFile is set and the file is a compound one. Otherwise
 * ReadContentsStream checks the file and copies the stream into a CMemFile, from which Serialize
 * loads through an ordinary archive.
 */
#include "afxole.h"
#include "afxarchive.h"
#include "afxcompound.h"
#include "afxexcept.h"
#include "afxmemfile.h"
#include <ole2.h>
#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

namespace {

// Contents streams above this size are taken as damage, not data.
const DWORD kMaxContentsBytes = 0x40000000;
// Compound files above this size are not checked, and so not read.
const DWORD kMostCompoundFileBytes = 0x7FFFFFFF;

std::vector<WCHAR> Widen(LPCSTR psz)
{
    // The length -1 makes n count the terminator: 6 for "a.doc".
    int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
    std::vector<WCHAR> wide((size_t)(n > 0 ? n : 1));
    // On failure the result is a lone zero, which callers detect with wide[0].
    if (n <= 0 || MultiByteToWideChar(CP_ACP, 0, psz, -1, wide.data(), n) != n)
        wide.assign(1, 0);
    return wide;
}

template <class T>
struct ComRelease
{
    T* p = NULL;
    ~ComRelease()
    {
        if (p != NULL)
            p->Release();
    }
};

} // namespace

COleDocument::COleDocument() : m_bCompoundFile(FALSE)
{
}

BOOL COleDocument::IsCompoundFile(LPCSTR lpszPathName)
{
    std::vector<WCHAR> wide = Widen(lpszPathName);
    // StgIsStorageFile answers S_FALSE for other files, which SUCCEEDED would accept.
    return wide[0] != 0 && StgIsStorageFile(wide.data()) == S_OK;
}

BOOL COleDocument::ReadContentsStream(LPCSTR lpszPathName, CMemFile& file, DWORD dwMaxBytes, CFileException* pError)
{
    auto fail = [&](int cause) {
        if (pError != NULL) {
            pError->m_cause = cause;
            pError->m_lOsError = -1;
            pError->m_strFileName = lpszPathName;
        }
        return FALSE;
    };
    std::vector<WCHAR> wide = Widen(lpszPathName);
    if (wide[0] == 0)
        return fail(CFileException::badPath);
    // Tested here so that a missing file isn't reported as a damaged one.
    if (GetFileAttributesA(lpszPathName) == INVALID_FILE_ATTRIBUTES)
        return fail(CFileException::fileNotFound);
    // The storage library follows the file's chains and sizes as they stand: they are checked
    // against the file first, so that no stream it reads is larger than the file.
    if (!AfxIsSoundCompoundFileAt(lpszPathName, kMostCompoundFileBytes))
        return fail(CFileException::invalidFile);
    ComRelease<IStorage> storage;
    HRESULT hr = StgOpenStorage(wide.data(), NULL, STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, NULL, 0,
                                &storage.p);
    if (FAILED(hr) || storage.p == NULL)
        return fail(hr == STG_E_FILENOTFOUND ? CFileException::fileNotFound : CFileException::invalidFile);
    static const WCHAR kContents[] = { 'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0 };
    ComRelease<IStream> stream;
    hr = storage.p->OpenStream(kContents, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream.p);
    if (FAILED(hr) || stream.p == NULL)
        return fail(CFileException::invalidFile);

    // The stated size is not trusted: read until the stream ends or the limit is reached.
    file.SetLength(0);
    BYTE buffer[16384];
    DWORD dwTotal = 0;
    while (dwTotal < dwMaxBytes) {
        // With a limit of 20000, the first pass asks for 16384 bytes and the second for 3616.
        ULONG nWanted = (ULONG)std::min<DWORD>(sizeof buffer, dwMaxBytes - dwTotal);
        ULONG nRead = 0;
        hr = stream.p->Read(buffer, nWanted, &nRead);
        if (FAILED(hr))
            return fail(CFileException::invalidFile);
        if (nRead == 0)
            break;
        // A larger count could make Write read past the end of buffer.
        if (nRead > nWanted)
            return fail(CFileException::invalidFile);
        file.Write(buffer, nRead);
        dwTotal += nRead;
        if (hr == S_FALSE || nRead < nWanted)
            break;
    }
    file.SeekToBegin();
    return TRUE;
}

BOOL COleDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    if (!m_bCompoundFile || !IsCompoundFile(lpszPathName))
        return CDocument::OnOpenDocument(lpszPathName);

    // Lives outside the try block because the archive works on it. It is filled before
    // DeleteContents, so a file that can't be read doesn't cost the user the current contents.
    CMemFile contents;
    CFileException fe;
    if (!ReadContentsStream(lpszPathName, contents, kMaxContentsBytes, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    contents.SetFilePath(lpszPathName);
    DeleteContents();
    SetModifiedFlag();
    try {
        CArchive ar(&contents, CArchive::load);
        ar.m_pDocument = this;
        // An empty stream leaves the document as DeleteContents made it; reading from it would run
        // into the end of the file.
        if (contents.GetLength() != 0)
            Serialize(ar);
        // Closed inside the try block so that an error here is handled like one from Serialize.
        ar.Close();
    } catch (CException* e) {
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Stores a count of zero as a DWORD and accepts only zero on loading, so a file that states 1 or
// more is rejected with badIndex.
void COleDocument::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (DWORD)0;
    } else {
        DWORD dwCount = 0;
        ar >> dwCount;
        if (dwCount != 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFile()->GetFilePath());
    }
}
