/*
 * Holds the list of document templates and spreads application-wide document commands over it.
 * Opening a file asks the templates how well they match, then either activates the document
 * already open or lets the best template load it. Saving and closing go through the templates in
 * list order, and each template handles its own documents. The same strings that describe a
 * template also build the file dialog's filters and the shell registration.
 */
#include "afxdocmgr.h"
#include "afxapp.h"
#include "afxdoc.h"
#include "afxdoctempl.h"
#include "afxfiledlg.h"
#include "afxframe.h"
#include "afxprompt.h"
#include "afxview.h"

// The list owns its templates, so a template passed to AddDocTemplate must be allocated with new
// and not be deleted elsewhere.
CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL)
        delete (CDocTemplate*)m_templateList.GetNext(pos);
}

int CDocManager::GetOpenDocumentCount()
{
    int nCount = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION posDoc = pTemplate->GetFirstDocPosition();
        while (posDoc != NULL) {
            // Called only to advance posDoc; the document itself is not needed.
            pTemplate->GetNextDoc(posDoc);
            ++nCount;
        }
    }
    return nCount;
}

CDocument* CDocManager::OpenDocumentFile(LPCSTR lpszFileName)
{
    CDocTemplate* pBestTemplate = NULL;
    CDocument* pOpenDocument = NULL;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pOpen = NULL;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(lpszFileName, pOpen);
        // Only a strictly better match replaces the current one, so the earlier template wins a
        // tie. A template answering noAttempt is never chosen, since that is the starting value.
        // If the first answers yesAttemptForeign and the second yesAttemptNative, the second opens
        // the file.
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
            pOpenDocument = pOpen;
        }
        // No better answer exists, so the remaining templates are not asked.
        if (match == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (bestMatch == CDocTemplate::yesAlreadyOpen && pOpenDocument != NULL) {
        POSITION posView = pOpenDocument->GetFirstViewPosition();
        // A document without a view has no frame to activate but is still returned, and the file
        // is not loaded a second time.
        if (posView != NULL) {
            CFrameWnd* pFrame = pOpenDocument->GetNextView(posView)->GetParentFrame();
            if (pFrame != NULL)
                pFrame->ActivateFrame();
        }
        return pOpenDocument;
    }
    if (pBestTemplate == NULL) {
        AfxMessageBox("Failed to open document.", MB_ICONEXCLAMATION);
        return NULL;
    }
    return pBestTemplate->OpenDocumentFile(lpszFileName);
}

// Stops at the first template that reports FALSE; the documents of later templates are then not
// asked about.
BOOL CDocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL)
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CDocManager::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    // The first template in the list serves as the default, so the order of AddDocTemplate calls
    // matters. With no templates nothing happens.
    if (pos != NULL)
        GetNextDocTemplate(pos)->OpenDocumentFile(NULL);
}

void CDocManager::OnFileOpen()
{
    CString fileName;
    if (!DoPromptFileName(fileName, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, NULL))
        return;
    // Goes through the application object and not directly to this class's OpenDocumentFile, so an
    // override there takes part.
    AfxGetApp()->OpenDocumentFile(fileName);
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate)
{
    // A filter per template (just pTemplate when given), then all files.
    CString filter;
    // Taken from the first template that supplies both filter strings.
    CString defaultExt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        CDocTemplate* p = GetNextDocTemplate(pos);
        if (pTemplate != NULL && p != pTemplate)
            continue;
        CString name, ext;
        if (p->GetDocString(name, CDocTemplate::filterName) && p->GetDocString(ext, CDocTemplate::filterExt)) {
            // The extension string includes its dot: name "Maps" and extension ".map" add
            // "Maps|*.map|". Mid(1) below drops the dot, as the dialog expects a default extension
            // without one.
            filter += name + "|*" + ext + "|";
            if (defaultExt.IsEmpty())
                defaultExt = ext.Mid(1);
        }
    }
    filter += "All Files (*.*)|*.*||";
    CFileDialog dlg(bOpenFileDialog, defaultExt.IsEmpty() ? NULL : (LPCSTR)defaultExt, fileName, lFlags, filter);
    // The dialog structure only points to this text, so the string has to live until DoModal
    // returns.
    CString title;
    if (nIDSTitle != 0 && title.LoadString(nIDSTitle))
        dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // fileName is written only after OK; cancelling leaves the caller's value alone.
    fileName = dlg.GetPathName();
    return TRUE;
}

void CDocManager::RegisterShellFileTypes(BOOL)
{
    char szModule[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, szModule, sizeof szModule);
    // A result as large as the buffer means the path was cut off, and a shortened path must not be
    // registered.
    if (n == 0 || n >= sizeof szModule)
        return;
    // The quotes keep a program path or a document path with spaces in one piece; the shell
    // replaces %1 by the document.
    CString openCommand = CString("\"") + szModule + "\" \"%1\"";
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString typeId, typeName, ext;
        // A template without a type id takes no part in the registration.
        if (!pTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId))
            continue;
        pTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
        // Writes the default value of a key, creating the key if needed. The size includes the
        // terminating null, as REG_SZ requires. A key that cannot be opened is passed over without
        // a message.
        auto setValue = [](LPCSTR lpszKey, LPCSTR lpszValue) {
            HKEY hKey = NULL;
            if (RegCreateKeyExA(HKEY_CLASSES_ROOT, lpszKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) == ERROR_SUCCESS) {
                RegSetValueExA(hKey, NULL, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)lstrlenA(lpszValue) + 1);
                RegCloseKey(hKey);
            }
        };
        setValue(typeId, typeName);
        setValue(typeId + "\\shell\\open\\command", openCommand);
        // An extension that belongs to another program keeps its type.
        if (pTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
            char szType[256] = "";
            LONG cb = sizeof szType;
            if (RegQueryValueA(HKEY_CLASSES_ROOT, ext, szType, &cb) != ERROR_SUCCESS || szType[0] == 0 ||
                lstrcmpiA(szType, typeId) == 0)
                setValue(ext, typeId);
        }
    }
}
