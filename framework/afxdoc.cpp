/*
 * Keeps a document together with its views and its file, from opening through saving to closing.
 * Menu commands lead into DoFileSave, DoSave and OnCloseDocument, and reading and writing both go
 * through Serialize on a CArchive. Saving fills a temporary file, closes it and only then commits
 * it over the target, so the order of those steps matters. The view list also governs lifetime:
 * when the last view leaves and m_bAutoDelete is set, the document closes and deletes itself.
 * Callers must therefore not touch a document after a call that may have removed its last view.
 */
#include "afxdoc.h"
#include "afxarchive.h"
#include "afxexcept.h"
#include "afxfile.h"
#include "afxprompt.h"
#include "afxreplacedfile.h"
#include "afxsafesave.h"
#include "afxapp.h"
#include "afxdoctempl.h"
#include "afxframe.h"
#include "afxres.h"
#include "afxview.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(NULL), m_bModified(FALSE)
{
}

CDocument::~CDocument()
{
    // The program ends after its documents, and so after the release of the files they replaced.
    CReplacedFile::WaitForRelease();
    // Views still attached no longer have a document.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos != NULL)
        ((CView*)m_viewList.GetNext(pos))->m_pDocument = NULL;
    if (m_pDocTemplate != NULL)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    char szFull[MAX_PATH];
    LPSTR pszFilePart = NULL;
    DWORD n = GetFullPathNameA(lpszPathName, sizeof szFull, szFull, &pszFilePart);
    // A result of sizeof szFull or more is the size needed, not a length written, so szFull is
    // unusable then. The name is kept as given and also becomes the title. Otherwise "maps\a.txt"
    // opened from C:\work gives the path "C:\work\maps\a.txt" and the title "a.txt".
    if (n == 0 || n >= sizeof szFull) {
        m_strPathName = lpszPathName;
        SetTitle(lpszPathName);
    } else {
        m_strPathName = szFull;
        // There is no file part when the path ends in a backslash.
        SetTitle(pszFilePart != NULL ? pszFilePart : szFull);
    }
    CWinApp* pApp = AfxGetApp();
    if (bAddToMRU && pApp != NULL)
        pApp->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    // A view that is not in the list is ignored, so a second removal does not notify again.
    POSITION pos = m_viewList.Find(pView);
    if (pos == NULL)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    // Has to be the last statement, because it may delete this document.
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        // May end in delete this, so no member can be used afterwards.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        // Views can be in the list before their window exists or after it has gone, and these have
        // no frame to update.
        CFrameWnd* pFrame = pView->m_hWnd != NULL ? pView->GetParentFrame() : NULL;
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strTitle.IsEmpty() ? m_strPathName : m_strTitle;
    if (name.IsEmpty())
        name = "Untitled";
    CString prompt;
    prompt.Format("Save changes to %s?", (LPCSTR)name);
    // Yes allows closing only if the save succeeds. No allows it without saving and leaves the
    // modified flag set.
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        // Views without a frame do not count as keeping the document open.
        if (pFrame != NULL && pFrame != pFrameArg)
            return TRUE; // another frame stays open
    }
    return SaveModified();
}

BOOL CDocument::DoFileSave()
{
    DWORD dwAttrib = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(m_strPathName);
    // A read-only file cannot be saved in place, so NULL makes DoSave ask for a name, with the
    // current path as the proposal. INVALID_FILE_ATTRIBUTES has every bit set, so it must be
    // excluded before the read-only bit is tested.
    if (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY))
        return DoSave(NULL);
    return DoSave(m_strPathName.IsEmpty() ? NULL : (LPCSTR)m_strPathName);
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (newName.IsEmpty()) {
            newName = m_strTitle;
            CString ext;
            // The template's extension is added only to a title without a dot: with ".txt", "Plan"
            // becomes "Plan.txt" while "Plan.v2" stays as it is.
            if (m_pDocTemplate != NULL && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                newName.Find('.') < 0)
                newName += ext;
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp == NULL || !pApp->DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                                    m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // The path changes only after a successful save. With bReplace FALSE the document keeps its
    // old path and the new file is just a copy.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(NULL);
}

void CDocument::DeleteContents()
{
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // Without a path, the next save asks the user for a name.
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
    // Frees the CFile even if Close throws, so a caller must not release it a second time.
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
    return ReadDocumentFile(pFile, lpszPathName);
}

BOOL CDocument::ReadDocumentFile(CFile* pFile, LPCSTR lpszPathName)
{
    DeleteContents();
    SetModifiedFlag(); // dirty while it is half read
    try {
        CArchive ar(pFile, CArchive::load);
        ar.m_pDocument = this;
        // An empty file never reaches Serialize and opens as an empty document.
        if (pFile->GetLength() != 0)
            Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // The archive is local to the try block, so it is already destroyed when the file beneath
        // it is released here.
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
    CSafeSave save("ZVS");
    std::string temporary;
    if (!save.AddFile(lpszPathName, temporary)) {
        ReportSaveError(save);
        return FALSE;
    }
    // The temporary file is empty, so it is opened without truncating it: on ext4 a file
    // truncated at its open is written out at its close. The rename over an existing map writes it
    // out, which is where the old file's safety needs it.
    CFileException fe;
    CFile* pFile = GetFile(temporary.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                                  CFile::shareExclusive, &fe);
    if (pFile == NULL) {
        fe.m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    try {
        if (pFile->GetLength() != 0)
            pFile->SetLength(0);
        CArchive ar(pFile, CArchive::store);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        CFile* pClosing = pFile;
        // ReleaseFile frees the object even when its Close throws. Clearing pFile beforehand keeps
        // the handler below from releasing it again.
        pFile = NULL;
        ReleaseFile(pClosing, FALSE);
    } catch (CException* e) {
        if (pFile != NULL)
            ReleaseFile(pFile, TRUE);
        // Comes after the release, since the temporary file was opened for exclusive use and has
        // to be closed before it can be removed.
        save.Discard();
        // The user's file, not the temporary one, is what could not be written.
        if (CFileException* pFileError = dynamic_cast<CFileException*>(e))
            pFileError->m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    // The target is replaced only here, once the archive and the file have closed without error.
    // If this fails the modified flag stays as it was, so the user is still asked to save.
    if (!save.Commit()) {
        ReportSaveError(save);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveError(const CSafeSave& save)
{
    // Built on the stack just to carry the message and never thrown, so it needs no Delete.
    CFileException fe(CFileException::OsErrorToException((LONG)save.GetError()), (LONG)save.GetError(),
                      save.GetErrorPath().c_str());
    ReportSaveLoadException(save.GetErrorPath().c_str(), &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
}

void CDocument::OnCloseDocument()
{
    // The document must outlive the closing of its frames.
    BOOL bAutoDelete = m_bAutoDelete;
    // Destroying a frame can remove the last view, and OnChangedViewList would then call this
    // method again and delete the document in the middle of the loop.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = (CView*)m_viewList.GetHead();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL)
            pFrame->DestroyWindow();
        else if (pView->m_hWnd != NULL)
            pView->DestroyWindow();
        // pView may already be deleted, so it is only compared, not dereferenced, until it is
        // found still in the list. Removing it then guarantees that the loop gets shorter each
        // time and ends.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView); // its window would not go
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return; // already reported
    char szMessage[512];
    // The exception's own message is preferred, then the string resource nIDPDefault, then the
    // built-in English text.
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
