// CDocManager: the application's document templates, and opening, saving and closing documents
// across them.
#pragma once
#include "afxlist.h"
#include "afxstr.h"

class CDocTemplate;
class CDocument;

class CDocManager
{
public:
    CDocManager() = default;
    // Deletes the templates.
    virtual ~CDocManager();

    void AddDocTemplate(CDocTemplate* pTemplate) { m_templateList.AddTail(pTemplate); }
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& rPos) const { return (CDocTemplate*)m_templateList.GetNext(rPos); }
    int GetOpenDocumentCount();

    // An already open document is activated; otherwise the template with the best MatchDocType
    // opens the file. No match: "Failed to open document." and NULL.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // A new document of the first template.
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    void RegisterShellFileTypes(BOOL bCompat);

private:
    CPtrList m_templateList;
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;
};
