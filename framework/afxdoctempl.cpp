/*
 * Creates documents together with their frames and views from runtime classes, and answers
 * questions about the template's strings and open documents. The base class sets a document's back
 * pointer, while CMultiDocTemplate also lists the documents so that matching, saving and closing
 * can walk them. Opening runs in a fixed order: document, frame with view, content, then the first
 * update that makes the window visible. A failure on the way removes what was already built.
 */
#include "afxdoctempl.h"
#include "afxapp.h"
#include "afxdoc.h"
#include "afxframe.h"
#include "afxprompt.h"
#include "afxres.h"
#include "afxwait.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

// Skips nIndex line breaks, then takes the text up to the next one or the end. For
// "Main\nMap\nNew", docName (1) skips the break at 4 and returns the three characters from 5,
// "Map". Asking for filterName (3) runs out of breaks and returns FALSE with rString empty.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex nIndex) const
{
    rString.Empty();
    int nStart = 0;
    for (int i = 0; i < (int)nIndex; ++i) {
        int nNext = m_strDocStrings.Find('\n', nStart);
        if (nNext < 0)
            return FALSE;
        nStart = nNext + 1;
    }
    int nEnd = m_strDocStrings.Find('\n', nStart);
    rString = nEnd < 0 ? m_strDocStrings.Mid(nStart) : m_strDocStrings.Mid(nStart, nEnd - nStart);
    return !rString.IsEmpty();
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = NULL;
    char szFull[MAX_PATH];
    // Open documents are compared by full path, so a relative name is expanded first. If that
    // fails or does not fit the buffer, the name is used as given.
    DWORD n = GetFullPathNameA(lpszPathName, sizeof szFull, szFull, NULL);
    CString path = (n > 0 && n < sizeof szFull) ? CString(szFull) : CString(lpszPathName);
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc->GetPathName().CompareNoCase(path) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt)) {
        int nDot = path.ReverseFind('.');
        // The dot must come after the last backslash, or a folder name would supply the extension:
        // in "C:\maps.v2\readme" the dot is at 7 and the backslash at 10, so there is none.
        if (nDot >= 0 && nDot > path.ReverseFind('\\') && path.Mid(nDot).CompareNoCase(ext) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = NULL;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* pDoc = m_pDocClass != NULL ? (CDocument*)m_pDocClass->CreateObject() : NULL;
    if (pDoc != NULL)
        AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context travels through LoadFrame so that the frame can create its view on this document
    // while it is being created itself.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CFrameWnd* pFrame = m_pFrameClass != NULL ? (CFrameWnd*)m_pFrameClass->CreateObject() : NULL;
    if (pFrame == NULL)
        return NULL;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL; // the frame deleted itself
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        // The first document that refuses ends the walk, and the caller must then not go on
        // closing.
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        // The position is advanced before the document closes, because closing can take the
        // current entry out of the list.
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(NULL), m_hAccelTable(NULL),
      m_nUntitledCount(0)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    m_hMenuShared = ::LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource));
    m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(nIDResource));
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // A menu that belongs to no window has to be destroyed by hand, whereas Windows frees tables
    // from LoadAccelerators when the program ends.
    if (m_hMenuShared != NULL)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    POSITION pos = m_docList.Find(pDoc);
    // RemoveDocument accepts a document that is not in the list; only its back pointer is then
    // cleared.
    if (pos != NULL)
        m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName))
        name = "Untitled";
    CString title;
    // The counter rises only after OnNewDocument succeeds, so a failed attempt leaves its number
    // for the next one. With the counter at 0 and the name "Map" the title is "Map1".
    title.Format("%s%u", (LPCSTR)name, m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = CreateNewDocument();
    if (pDoc == NULL) {
        AfxMessageBox("Failed to create empty document.", MB_ICONEXCLAMATION);
        return NULL;
    }
    // The flag is restored right after the frame attempt, so later on the document again follows
    // its own setting when its last view goes.
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE; // a failed frame must not take the document with it
    CFrameWnd* pFrame = CreateNewFrame(pDoc, NULL);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL) {
        AfxMessageBox("Failed to create empty document.", MB_ICONEXCLAMATION);
        // With automatic deletion switched off during the attempt, the document still exists here
        // and is deleted explicitly.
        delete pDoc;
        return NULL;
    }
    if (lpszPathName == NULL) {
        // The title is set before OnNewDocument, so that an override can replace it.
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            pFrame->DestroyWindow(); // the last view going closes the document
            return NULL;
        }
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return NULL;
        }
        // The path is recorded only once the file has loaded, so a failed load never sets it.
        pDoc->SetPathName(lpszPathName);
    }
    // Comes last so that the views get their first update with the content already in place.
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
