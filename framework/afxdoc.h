// CDocument: the data of one open file, its path and title, its modified flag, its views, and
// reading and writing it through a CArchive.
#pragma once
#include "afxcmd.h"
#include "afxstr.h"
#include "afxlist.h"

class CArchive;
class CException;
class CFile;
class CFileException;
class CSafeSave;
class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    // What the frames show for the document: its title, unless a document marks it otherwise.
    virtual CString GetFrameTitle() { return m_strTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    // Takes the full path and, as title, its file name.
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views, in the order they were added.
    virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    virtual CView* GetNextView(POSITION& rPosition) const { return (CView*)m_viewList.GetNext(rPosition); }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);
    // The last view gone closes a document that deletes itself; otherwise the frame titles follow.
    virtual void OnChangedViewList();
    void UpdateFrameCounts();

    // Asks "Save changes to <title>?" (the path without a title) for a modified document;
    // FALSE when the user cancelled or the save failed.
    virtual BOOL SaveModified();
    // The document's last frame may close only when SaveModified agrees.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Saves under lpszPathName, or under a name the user chooses when it is NULL.
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();

    // Routes to the document, then to its template.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Empties the document's data; called before it is filled from a file and when it closes.
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize; FALSE (reported) when it cannot be read, the document then empty.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // Writes the document into a temporary file beside the target (CSafeSave, "ZVS"), which
    // replaces the target only when the whole archive was written; FALSE (reported, naming the
    // target and the cause) on failure, the old file then unchanged.
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    // Destroys the frames of the views, deletes the contents and, when m_bAutoDelete is set, the
    // document itself.
    virtual void OnCloseDocument();
    // Shows the failure (a CUserException is already reported); nIDPDefault is the string used
    // when the exception has no message of its own.
    virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);

    virtual CFile* GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    BOOL m_bAutoDelete;   // OnCloseDocument deletes the document
    BOOL m_bEmbedded;

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

protected:
    DECLARE_MESSAGE_MAP()

    // The reading part of OnOpenDocument on a file it opened the same way (modeRead |
    // shareDenyWrite), positioned at its start; the file is released here.
    BOOL ReadDocumentFile(CFile* pFile, LPCSTR lpszPathName);
    // A failure of the safe save, as a file error of the file it concerns.
    void ReportSaveError(const CSafeSave& save);

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    CPtrList m_viewList;
    BOOL m_bModified;

    friend class CDocTemplate;
};

// Texts for open and save failures without a message of their own.
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF120
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF121
#define AFX_IDP_ASK_TO_SAVE 0xF122
