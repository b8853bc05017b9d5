// The application object: start-up and shut-down, message pre-translation and idle work, the
// current map document and view, the active view, the palette and the user-interruption test.
#pragma once

#include <afxwin.h>
#include "core/settings/ProfileBool.h"
#include "MapCommandLineInfo.h"

class CPlotDoc;
class CMainFrame;
class CMapStatusBar;
class CScreenGDC;
class CDocTemplate;

// Active view kinds.
enum {
    ACTIVE_VIEW_NONE = 0,
    ACTIVE_VIEW_WORKSHEET = 1,
    ACTIVE_VIEW_MAP = 2
};

// A message filter: TRUE when it handled the message; clearing *goOn dispatches the message
// without accelerator and dialog translation.
typedef BOOL (*MapMessageFilter)(MSG* msg, BOOL* goOn);

class CMapApp : public CWinApp
{
public:
    CMapApp();
    ~CMapApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle(LONG lCount) override;
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;
    // The help file must exist: a missing one is reported (5015) and nothing opens.
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    // The splash window goes first.
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    // A missing file is reported (5015); other files open by their extension.
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

    // The palette: made by CreateAppPalette only on a palette device with room for it.
    BOOL CreateAppPalette();
    HPALETTE GetPaletteInUse() const { return m_bPaletteInUse ? m_hPalette : NULL; }
    // While the splash window is shown: its palette, and the application palette is not in use.
    HPALETTE GetPalette() const;
    BOOL UsesPalette() const;

    // Empty path: "LocalDir" of the registry key "4" when set, else the program folder. With save,
    // "DefaultPath" becomes the path. A NULL path is an internal error.
    void SetWorkingDirectory(LPCSTR path, BOOL save);
    CString GetDefaultPath();
    int GetMRUSize();
    // 0 to 16 entries (0: no list); anything else is an internal error.
    void SetMRUSize(int n);
    // Offers to associate the program's extensions that are not (dialog 593, "DisableAssocDlg").
    void CheckFileAssociations();
    const CMapCommandLineInfo& GetCommandLineInfo() const { return m_cmdInfo; }
    const CString& GetProgramFolder() const { return m_strProgramFolder; }
    const CString& GetMapIniPath() const { return m_strMapIniPath; }

    // The ruler, gauge and bit-edit classes; the first failure reports 5038 with its name.
    BOOL RegisterWindowClasses(HINSTANCE instance);
    BOOL InitUtilityLibrary();
    BOOL InitImagingLibrary();

    // At most one filter; a second is an internal error (thrown). NULL removes it.
    void SetMessageFilter(MapMessageFilter filter);

    // The guarded document, else the guarded view's; NULL when neither is guarded (see
    // CCurrentDocGuard).
    CPlotDoc* GetCurrentPlotDoc(BOOL allowNone);
    // The guarded view; else (a document guarded) the main frame's active view when it shows the
    // document, else the document's first view.
    CView* GetCurrentPlotView(BOOL allowNone);

    // Written by the views when they are activated.
    void SetActiveView(CView* view, int kind);
    CView* GetActiveView() const { return m_pActiveView; }
    int GetActiveViewKind() const { return m_nActiveViewKind; }
    HWND GetActiveChildHwnd() const;

    // Dispatches every waiting message; FALSE when the quit message was met.
    BOOL PumpMessages();
    // TRUE when the user interrupted and chose Abort.
    BOOL CheckUserAbort();

    // Performs the deferred map-view paints at idle time (the map view installs it).
    void SetDeferredPainter(BOOL (*painter)());

    // The main window when it is the main frame.
    CMainFrame* GetMainFrame() const;
    void ShowMainWindow(int showCmd);
    CDocTemplate* GetMapTemplate() const { return m_pMapTemplate; }

    CProfileBool MaxView;
    CProfileBool SimulateHatch;
    CProfileBool DisableAssocDlg;

protected:
    void OnFileOpen();
    CDocument* ImportIntoNewMap(LPCSTR path);
    void OpenIntoActiveWorksheet();
    CDocTemplate* FindMapTemplate();
    void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    void CreateDocTemplates();
    // Parks the active map view's accelerators while the focus is in a control that takes keys.
    void ParkViewAccelerators();

    BOOL m_bStartupFinished;
    MapMessageFilter m_pMessageFilter;
    CMapCommandLineInfo m_cmdInfo;
    CDocTemplate* m_pMapTemplate;
    CView* m_pActiveView;
    BOOL m_bPaletteInUse;
    HPALETTE m_hPalette;
    int m_nActiveViewKind;
    CString m_strMapIniPath;
    CString m_strProgramFolder;
    CScreenGDC* m_pStartupGDC;
    BOOL m_bUtilityStarted;
    BOOL m_bImagingStarted;
    HINSTANCE m_hDataAccess;
    BOOL (*m_pDeferredPainter)();
};

CMapApp* GetMapApp();
