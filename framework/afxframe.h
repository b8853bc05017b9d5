// CFrameWnd: a window with a menu, accelerators, control bars and views; it routes commands to the
// active view (which passes them to its document), then handles them itself, then the application.
#pragma once
#include "afxwnd.h"
#include "afxbar.h"
#include "afxlist.h"

class CDocTemplate;
class CDocument;
class CView;
class CControlBar;

// What a frame needs to create its view (passed as the creation parameter).
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = NULL;
    CDocument* m_pCurrentDoc = NULL;
    CDocTemplate* m_pNewDocTemplate = NULL;
    CView* m_pLastView = NULL;
    CFrameWnd* m_pCurrentFrame = NULL;
};

// Frame styles: the document's title is added to the frame's (after it with FWS_PREFIXTITLE, before).
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00040000L

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCSTR lpszMenuName = NULL,
                DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Menu, accelerators, icon and title (the first part of the string) of nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

    CView* GetActiveView() const { return m_pViewActive; }
    // The old view's and the new view's OnActivateView are called when bNotify is set.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame that holds the active view: this one, or the active MDI child.
    virtual CFrameWnd* GetActiveFrame() { return this; }

    // Makes the first view active, sends WM_INITIALUPDATE to the views and shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }

    // The status bar (child AFX_IDW_STATUS_BAR) and the prompt texts it shows: the part of string
    // nID before its '\n'.
    virtual CWnd* GetMessageBar();
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);

    // Docking (afxdock.cpp): dock bars along the sides given (CBRS_ALIGN_*), and bars in them.
    void EnableDocking(DWORD dwDockStyle);
    // Into dock bar nDockBarID (0: the first side the bar accepts), at lpRect (screen coordinates:
    // the row it falls in, ordered along the row) or in a new row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    // Into a small window of its own at point (screen coordinates).
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    // Where each bar is (dock bar, row, offset or floating position) and whether it is visible, in
    // the profile sections "<name>-Bar<n>" and "<name>-Summary".
    void SaveBarState(LPCSTR lpszProfileName) const;
    // A state never saved changes nothing.
    void LoadBarState(LPCSTR lpszProfileName);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Frames delete themselves when their window goes.
    void PostNcDestroy() override;

    HACCEL m_hAccelTable;
    HMENU m_hMenuDefault;
    UINT m_nIDHelp;
    DWORD m_dwPromptContext;  // the help context of what is shown (a dialog, a prompt)
    BOOL m_bAutoMenuEnable;   // menu items without handlers are disabled
    CPtrList m_listControlBars;

protected:
    DECLARE_MESSAGE_MAP()

    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID);
    // The frame's creation context from a WM_CREATE (MDI children pass it inside MDICREATESTRUCT).
    static CCreateContext* ContextOf(LPCREATESTRUCT lpcs, BOOL bMDIChild);
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);

public:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    void OnDropFiles(HDROP hDropInfo);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    // Tooltips of bar buttons: the part of the command's string after its '\n'.
    void OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

protected:
    CView* m_pViewActive;
    CString m_strTitle;
    UINT m_nIDTracking;   // the menu item whose prompt is shown
    BOOL m_bInRecalcLayout;
};

// Shows the text (LPARAM) or string (WPARAM) in a frame's status bar.
#define WM_SETMESSAGESTRING 0x0362
