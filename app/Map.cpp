/*
 * Starts the program, hooks into its message loop, shuts it down, and gives other modules their
 * callbacks into it. The constructor installs those callbacks. InitInstance then creates the frame
 * and starts the subsystems, later steps using what earlier ones set up, and ExitInstance takes
 * them down, guided by the flags and handles left behind. In between, messages from the
 * framework's loop and from PumpMessages go through the same PreTranslateMessage. The active view
 * with its kind, the message filter and the palette are the state these parts share.
 */
#include "Map.h"

#include <algorithm>

#include <cstdlib>
#include <shlobj.h>
#include <exception>
#include <vector>

#include "view/AppPalette.h"
#include "view/AttribDialogs.h"
#include "view/Clipboard.h"
#include "core/services/AppSettings.h"
#include "core/settings/Attrib.h"
#include "view/CurrentDocGuard.h"
#include "view/GdcVariants.h"
#include "view/ImagingTable.h"
#include "MainFrm.h"
#include "MainWindowState.h"
#include "MapPalette.h"
#include "AboutDlg.h"
#include "SplashWnd.h"
#include "FileAssociations.h"
#include "document/ConvertProjection.h"
#include "document/DocumentShell.h"
#include "core/objects/ObjectShell.h"
#include "document/ObjectListHost.h"
#include "document/PlotDoc.h"
#include "geo/ImportCallbacks.h"
#include "geo/ImportSystem.h"
#include "ImportShell.h"
#include "geo/ProjectionDlg.h"
#include "document/SaveFilePrompt.h"
#include "ui/EditListCtrl.h"
#include "ui/FileDialog.h"
#include "MainFrameHelpers.h"
#include "view/PlotView.h"
#include "view/PlotViewShell.h"
#include "ProgressGauge.h"
#include "ProgressShell.h"
#include "QNDocTemplate.h"
#include "DataLinkShell.h"
#include "data/QNWksDoc.h"
#include "data/QNWksView.h"
#include "data/WorksheetHost.h"
#include "worksheet/WksDocTemplate.h"
#include "view/Ruler.h"
#include "view/Tracker.h"
#include "view/PolylineInput.h"
#include "SiblingLibraries.h"
#include "calibration/DigitEditWindow.h"
#include "thematic/MapTypes.h"
#include "ThemeShell.h"
#include "ViewShell.h"
#include "UserAbort.h"
#include "core/settings/defset.h"
#include "view/handle.h"
#include "view/select.h"
#include "core/services/error.h"
#include "mdichild.h"
#include "core/services/utility.h"
#include "libs/zvlibw/zvlibw.h"

namespace {

const char kSettings[] = "4\\Settings";
const UINT IDR_MAINFRAME_MENU = 100;
const UINT IDR_MAPTYPE = 101;
const UINT IDR_WKSTYPE = 102;

// A filter's options dialog edits a line through the Line And Fill dialog's line page.
BOOL RunImportLineDialog(LINEBUNDLE* bundle, zvc::CLineStyleTable&)
{
    WORD mask = 0;
    return RunLineFillDialog(bundle, &mask, NULL, NULL);
}

// While the splash window is up this gives the splash's palette, whereas ApplicationPalette keeps
// giving the application's own, or NULL. Once the splash is gone both return the same handle.
HPALETTE CurrentPalette()
{
    CMapApp* app = GetMapApp();
    return app != NULL ? app->GetPalette() : NULL;
}

HPALETTE ApplicationPalette()
{
    CMapApp* app = GetMapApp();
    return app != NULL ? app->GetPaletteInUse() : NULL;
}

const AppPaletteSource kPaletteSource = { CurrentPalette, ApplicationPalette };

BOOL ApplicationAbortTest()
{
    CMapApp* app = GetMapApp();
    return app != NULL && app->CheckUserAbort();
}

BOOL AppPreTranslate(MSG* msg)
{
    return GetMapApp()->PreTranslateMessage(msg);
}

// The utility library's messages go to the program's reporter.
int UtilityMessage(ZVMESSAGE* m)
{
    // The initializer is positional, so the order here must follow the member order of
    // ErrorMessage; a member added or moved there has to be matched here.
    ErrorMessage message = { m->style, m->id, m->reserved0, m->reserved1, m->module, m->programName,
                             m->sourceFile, m->sourceLine, m->text, m->helpFile };
    return ErrorBox(&message);
}

// A message goes up without the splash window, with the main frame's help context its own.
std::vector<DWORD> g_savedHelpContexts;

HWND SplashWindow()
{
    CSplashWnd* splash = CSplashWnd::GetInstance();
    return splash != NULL ? splash->GetSafeHwnd() : NULL;
}

// Begin and End work as a stack, so messages can nest. With a frame context of 5, a message with
// context 10 pushes 5, and a second one with 20 pushes 10; the two End calls then restore 10 and
// 5. Begin pushes an entry even without a frame, which keeps the pairs matched.
void BeginMessageHelp(DWORD helpContext)
{
    CSplashWnd::HideSplashScreen();
    CMapApp* app = GetMapApp();
    CMainFrame* frame = app != NULL ? app->GetMainFrame() : NULL;
    g_savedHelpContexts.push_back(frame != NULL ? frame->m_dwPromptContext : 0);
    if (frame != NULL)
        frame->m_dwPromptContext = helpContext;
}

void EndMessageHelp()
{
    if (g_savedHelpContexts.empty())
        return;
    DWORD saved = g_savedHelpContexts.back();
    g_savedHelpContexts.pop_back();
    CMapApp* app = GetMapApp();
    CMainFrame* frame = app != NULL ? app->GetMainFrame() : NULL;
    if (frame != NULL)
        frame->m_dwPromptContext = saved;
}

void EditListCell(CEditListCtrl* list, int row, int column)
{
    if (list != NULL && list->GetSafeHwnd() != NULL)
        list->EditCell(row, column);
}

const MessageShell kMessageShell = { SplashWindow, BeginMessageHelp, EndMessageHelp, EditListCell };

// A terminate handler must not return, so abort follows the report. The process ends there without
// ExitInstance, and no settings are saved.
void TerminateHandler()
{
    ErrorState::SetSource("Map", 151);
    ReportError(-1);
    abort();
}

void Trace(int id, LPCSTR text)
{
    // The threshold is exclusive: level 3 reports nothing, level 4 does. InitInstance tests the
    // same limit for its two opening diagnostics.
    if (ErrorState::GetLevel() > 3)
        ReportDiagnostic(id, text);
}

// 0 started, 3 incompatible version, 4 start-up failed.
int StartImagingLibrary(const IMAINITINFO* init)
{
    // The installed library is asked for the version the caller wants before anything is
    // initialized, so a mismatch comes back as 3 and is told apart from a failed start.
    // InitImagingLibrary turns 3 into message 5019 and other failures into 5018.
    IMAINFO info = { sizeof info, init->version, 0 };
    if (!ImaGetInfo(&info))
        return 3;
    if (!ImaInit(init, &GetImagingTable()))
        return 4;
    return 0;
}

void StopImagingLibrary()
{
    ImaTerm();
}

} // namespace

// OnFileOpen and OnAppAbout are this class's own handlers; the others named here are inherited
// from CWinApp.
BEGIN_MESSAGE_MAP(CMapApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_HELP_INDEX, OnHelpFinder)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
    ON_COMMAND(ID_HELP_USING, OnHelpUsing)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CMapApp* GetMapApp()
{
    return dynamic_cast<CMapApp*>(AfxGetApp());
}

CMapApp::CMapApp()
    : MaxView("MaxView", TRUE), SimulateHatch("SimulateHatch", FALSE), DisableAssocDlg("DisableAssocDlg", FALSE), m_bStartupFinished(FALSE),
      m_pMessageFilter(NULL), m_pMapTemplate(NULL),
      m_pActiveView(NULL), m_bPaletteInUse(FALSE), m_hPalette(NULL), m_nActiveViewKind(ACTIVE_VIEW_NONE),
      m_pStartupGDC(NULL), m_bUtilityStarted(FALSE), m_bImagingStarted(FALSE), m_hDataAccess(NULL),
      m_pDeferredPainter(NULL)
{
    // The application title names the registry key.
    CString title;
    if (title.LoadString(AFX_IDS_APP_TITLE)) {
        // CWinApp releases this string with free, so the replacement must come from the C heap
        // through strdup; a literal or a CString buffer would break its destructor.
        free((void*)m_pszAppName);
        m_pszAppName = strdup(title);
    }
    // The callbacks go in during construction, ahead of InitInstance, so the frame, the import
    // system and a document opened from the command line find them in place.
    InstallPlotViewShell();
    InstallPlotViewServices();
    InstallObjectListHost();
    InstallDocumentShell();
    InstallThematicMaps();
    InstallThemeServices();
    InstallAttribDialogs();
    SetImportLineDialog(RunImportLineDialog);
    InstallImportShell();
    SetSaveFilePrompt(PromptForSaveFile);
    SetMapProjectionForm(RunMapProjectionForm);
    InstallPidEditListener();
    InstallDataLinkShell();
    // The lambda captures nothing and can therefore serve as a plain function pointer. It looks
    // the application up at each call, and SetMessageFilter's limit of one filter applies to it
    // too.
    SetDigitMessageFilterHost([](DigitMessageFilter filter) { GetMapApp()->SetMessageFilter(filter); });
    SetAppPaletteSource(&kPaletteSource);
    CProgressGauge::SetAbortTest(ApplicationAbortTest);
    InstallProgressShell();
    SetMessageShell(&kMessageShell);
}

// Takes back callbacks that lead into this object, so that they are not called once it is gone,
// and deletes the palette, which this object owns.
CMapApp::~CMapApp()
{
    SetPlotViewShell(NULL);
    SetObjectShell(NULL);
    SetSaveFilePrompt(NULL);
    SetMapProjectionForm(NULL);
    SetImportLineDialog(NULL);
    RemoveImportShell();
    RemovePidEditListener();
    RemoveDataLinkShell();
    SetAppPaletteSource(NULL);
    CProgressGauge::SetAbortTest(NULL);
    RemoveProgressShell();
    SetMessageShell(NULL);
    if (m_hPalette != NULL)
        DeleteObject(m_hPalette);
}

BOOL CMapApp::InitInstance()
{
    AfxEnableControlContainer();
    SetRegistryKey("Corvane Software");
    std::set_terminate(TerminateHandler);
    ParseCommandLine(m_cmdInfo);
    // A file named relative to the folder the program was started in, which start-up leaves.
    if (!m_cmdInfo.m_strFileName.IsEmpty()) {
        char full[MAX_PATH];
        const DWORD n = ::GetFullPathNameA(m_cmdInfo.m_strFileName, sizeof full, full, NULL);
        // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too short.
        // In both cases the name stays as it was typed.
        if (n > 0 && n < sizeof full)
            m_cmdInfo.m_strFileName = full;
    }
    // Tracing suppresses the splash window even when the command line would show it.
    CSplashWnd::EnableSplashScreen(m_cmdInfo.m_bShowSplash && !m_cmdInfo.m_bTrace);

    WORD platform = CAppSettings::DetectPlatform();
    m_pStartupGDC = NULL;

    char path[MAX_PATH];
    if (!LocateProgramFile("map.ini", path, 256))
        return REPORT_ERROR(5015, "map.ini");
    m_strMapIniPath = path;

    char module[MAX_PATH] = "";
    GetModuleFileNameA(NULL, module, sizeof module);
    // The help file is taken from the program's own folder, not the current directory. If the name
    // part of C:\Prog\map.exe starts at offset 8, the first 8 characters are kept and the result
    // is C:\Prog\map.hlp.
    CString help = module;
    help = help.Left((int)(GetFileNamePart(help) - (LPCSTR)help)) + "map.hlp";
    free((void*)m_pszHelpFilePath);
    m_pszHelpFilePath = strdup(help);
    // Must be set before the SetWorkingDirectory call below, which falls back on this folder when
    // no other path is available.
    m_strProgramFolder = CString(module).Left((int)(GetFileNamePart(module) - module));

    CAppSettings::LoadStartupValues(platform, m_strMapIniPath);
    ErrorState::LoadFlags(m_cmdInfo.m_bTrace);
    if (ErrorState::GetLevel() > 3) {
        ReportDiagnostic(7201, module, 4, 2, 37, __DATE__);
        ReportDiagnostic(7202, (LPCSTR)m_strMapIniPath);
    }
    // Passing FALSE leaves the stored "DefaultPath" alone, so the tests for an empty default path
    // further down still see what the user stored.
    SetWorkingDirectory(GetDefaultPath(), FALSE);
    // Without a default folder of the user's the file dialogs, which start in the current
    // directory, start in the user's documents rather than among the program's own files.
    char documents[MAX_PATH];
    if (GetDefaultPath().IsEmpty() && SHGetFolderPathA(NULL, CSIDL_PERSONAL, NULL, 0, documents) == S_OK)
        ::SetCurrentDirectoryA(documents);
    if (!RegisterWindowClasses(m_hInstance))
        return FALSE;

    Trace(7202, "OLE");
    if (!AfxOleInit())
        return REPORT_ERROR(5018, "OLE");
    LoadStdProfileSettings(GetMRUSize());
    CreateDocTemplates();

    CMainFrame* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        if (frame->m_hWnd == NULL)
            delete frame;
        return FALSE;
    }
    // From here on AfxGetMainWnd finds the frame. InitUtilityLibrary and CreateAppPalette below
    // use its window, so they have to come later.
    m_pMainWnd = frame;
    CSplashWnd::ShowSplashScreen(frame);
    frame->DragAcceptFiles();
    EnableShellOpen();
    // The associations are written only when asked for.
    if (m_cmdInfo.m_bRegServer)
        RegisterUserShellTypes(this, TRUE);

    Trace(7202, "zvlibw subsystem");
    if (!InitUtilityLibrary())
        return FALSE;
    Trace(7202, "zvwks.dll");
    if (!StartWorksheetLibrary())
        return FALSE;
    Trace(7202, "dozizur2.dll");
    if (!InitImagingLibrary())
        return FALSE;
    // The table is set up only after InitImagingLibrary has passed it to the library's start-up,
    // and before InitAttributes receives it.
    tagIMAFNTAB& imaging = GetImagingTable();
    imaging.SetLogPerInch(CAppSettings::GetLogPerInch());
    imaging.SetSimulateHatch(SimulateHatch.Get());
    imaging.SetCompatLevel(2);
    Trace(7202, "zvcomlib");
    // The order within the condition matters: CreateAppPalette must run first, because
    // GetPaletteInUse supplies its result to InitAttributes. On a display without room for a
    // palette the first call succeeds and the second gets NULL.
    if (!CreateAppPalette() || !InitAttributes(&GetImagingTable(), GetPaletteInUse()))
        return FALSE;
    Trace(7202, "handles");
    if (!ComputeHandleSize(TRUE))
        return FALSE;
    InstallSelectionHandles();
    InstallRulers();
    InstallShapeTracker();
    InstallPolylineInput();
    InstallSelectTool();
    RegisterPrivateClipboardFormat();
    if (!InitImportSystem())
        return FALSE;
    Trace(7202, "default value system");
    // The command line's settings file counts only when both the switch and a name were given;
    // otherwise NULL is passed.
    InitDefaultSettings(m_cmdInfo.m_bSettings && !m_cmdInfo.m_strSettingsFile.IsEmpty()
                            ? (LPCSTR)m_cmdInfo.m_strSettingsFile
                            : NULL);
    Trace(7202, "ZV Data Access system");
    m_hDataAccess = LoadDataAccessDll();

    m_pStartupGDC = new CScreenGDC();
    // A registration run ends here. Returning FALSE makes the framework go to ExitInstance instead
    // of the message loop, and since m_bStartupFinished is still FALSE no settings are written.
    if (m_cmdInfo.m_bRegServer)
        return FALSE;

    // Started for embedding or automation, the program opens no document and leaves its window
    // unshown, but start-up counts as finished, so settings are saved at exit.
    if (m_cmdInfo.m_bRunEmbedded || m_cmdInfo.m_bRunAutomated) {
        Trace(7210, NULL);
        m_bStartupFinished = TRUE;
        return TRUE;
    }
    // The map template is called directly because two templates are registered, and the
    // framework's own File New would ask the user to choose between them.
    if (m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
        if (m_pMapTemplate != NULL)
            m_pMapTemplate->OpenDocumentFile(NULL);
    } else if (!ProcessShellCommand(m_cmdInfo)) {
        return FALSE;
    }
    // The file dialogs of a map opened from the shell start beside its file.
    if (m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen && GetDefaultPath().IsEmpty()) {
        CString folder = m_cmdInfo.m_strFileName;
        // Either separator may occur, and the later one ends the folder: in C:\maps/a.map they are
        // found at 2 and 7, so the first 7 characters, C:\maps, are used. ReverseFind gives -1 for
        // a separator that is absent.
        const int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
        if (slash > 0)
            ::SetCurrentDirectoryA(folder.Left(slash));
    }
    // The window is shown only after the document is open, and the associations question comes
    // after that, with the frame already on screen.
    ShowMainWindow(m_nCmdShow);
    CheckFileAssociations();
    Trace(7210, NULL);
    m_bStartupFinished = TRUE;
    return TRUE;
}

void CMapApp::CreateDocTemplates()
{
    m_pMapTemplate = new QNDocTemplate(IDR_MAPTYPE, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd),
                                       RUNTIME_CLASS(CPlotView));
    AddDocTemplate(m_pMapTemplate);
    AddDocTemplate(new CWksDocTemplate(IDR_WKSTYPE, RUNTIME_CLASS(QNWksDoc), RUNTIME_CLASS(QNMDIChildWnd),
                                       RUNTIME_CLASS(QNWksView)));
}

// Also runs after an InitInstance that gave up halfway, so the steps that depend on a start test a
// flag or handle first and reset it afterwards.
int CMapApp::ExitInstance()
{
    delete m_pStartupGDC;
    m_pStartupGDC = NULL;
    // By now no view or document should still be guarded; one that is points to a guard left open,
    // and it is reported without stopping the shut-down.
    if (::GetCurrentPlotView(TRUE) != NULL || GetGuardedPlotDoc() != NULL)
        REPORT_ERROR(-1);
    // Values are saved only after a complete start, so a failed one cannot overwrite the user's
    // settings with half-loaded values.
    if (m_bStartupFinished) {
        const char* settings = GetSettingsFilePath();
        if (settings != NULL && *settings != 0)
            SaveSettingsFile(settings);
        CAppSettings::SaveShutdownValues();
    }
    StopWorksheetLibrary();
    if (m_bImagingStarted) {
        Trace(7205, NULL);
        StopImagingLibrary();
        m_bImagingStarted = FALSE;
    }
    FreeAttributes();
    ComputeHandleSize(FALSE);
    CloseImportSystem();
    FreeDefaultSettings();
    if (m_hDataAccess != NULL) {
        UnloadDataAccessDll(m_hDataAccess);
        m_hDataAccess = NULL;
    }
    if (m_bUtilityStarted) {
        Trace(7206, NULL);
        ZVLIBWTerminate();
        m_bUtilityStarted = FALSE;
    }
    // Done after the subsystems have released their memory, so heap damage they left is reported
    // before the framework's own cleanup.
    if (!HeapValidate(GetProcessHeap(), 0, NULL))
        REPORT_ERROR(-1);
    return CWinApp::ExitInstance();
}

void CMapApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // HELP_QUIT skips the file test: closing help needs no file, and a missing one should not
    // raise an error at exit.
    if (nCmd != HELP_QUIT && (m_pszHelpFilePath == NULL || GetFileAttributesA(m_pszHelpFilePath) == INVALID_FILE_ATTRIBUTES)) {
        REPORT_ERROR(5015, m_pszHelpFilePath != NULL ? m_pszHelpFilePath : "map.hlp");
        return;
    }
    CWinApp::WinHelp(dwData, nCmd);
    CWnd* main = AfxGetMainWnd();
    ::WinHelpA(main != NULL ? main->GetSafeHwnd() : NULL, m_pszHelpFilePath, nCmd, dwData);
}

int CMapApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    CSplashWnd::HideSplashScreen();
    return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
}

HPALETTE CMapApp::GetPalette() const
{
    return CSplashWnd::IsShown() ? CSplashWnd::GetPalette() : GetPaletteInUse();
}

BOOL CMapApp::UsesPalette() const
{
    return !CSplashWnd::IsShown() && m_bPaletteInUse;
}

void CMapApp::OnAppAbout()
{
    CAboutDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void CMapApp::ParkViewAccelerators()
{
    // Without a focus window, or with no map view active, the accelerators stay as they were last
    // parked or restored. The kind and IsPlotView tests must both pass before the cast below.
    if (::GetFocus() == NULL || m_nActiveViewKind != ACTIVE_VIEW_MAP || !IsPlotView(m_pActiveView))
        return;
    CMainFrame* frame = GetMainFrame();
    static_cast<CPlotView*>(m_pActiveView)->ParkAccelerators(frame != NULL && frame->FocusTakesEditingKeys());
}

// The order decides who gets a message: the splash window first, then the layer tree's Delete key,
// then the installed filter, and last the framework with its accelerators and dialog keys. TRUE
// means the message is used up and is not dispatched.
BOOL CMapApp::PreTranslateMessage(MSG* pMsg)
{
    ErrorState::Enable();
    if (CSplashWnd::PreTranslateAppMessage(pMsg))
        return TRUE;
    // Repeated for each message that gets this far, because the focus may have moved since the
    // last one; the accelerators must be right before the framework translates the key.
    ParkViewAccelerators();
    // Delete in the layer tree deletes the layer, before the map view's accelerator sees it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE) {
        CMainFrame* frame = GetMainFrame();
        if (frame != NULL && frame->FocusIsLayerTree())
            return frame->PreTranslateMessage(pMsg);
    }
    if (m_pMessageFilter != NULL) {
        BOOL goOn = TRUE;
        if (m_pMessageFilter(pMsg, &goOn))
            return TRUE;
        // FALSE here skips the framework's translation but still lets the message be dispatched to
        // its window.
        if (!goOn)
            return FALSE;
    }
    return CWinApp::PreTranslateMessage(pMsg);
}

void CMapApp::SetDeferredPainter(BOOL (*painter)())
{
    m_pDeferredPainter = painter;
}

BOOL CMapApp::OnIdle(LONG lCount)
{
    // Both conditions are needed: the flag says a paint is waiting, and the pointer stays NULL
    // until a painter is installed.
    if ((CAppSettings::GetStateFlags() & PAINT_DEFERRED_PENDING) && m_pDeferredPainter != NULL)
        m_pDeferredPainter();
    return CWinApp::OnIdle(lCount);
}

LRESULT CMapApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    ReportException(e, FALSE);
    if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        ERROR_SOURCE();
        ReportTechSupport(0, "Unhandled CUserException");
    }
    // The result must suit the message that failed: -1 makes window creation fail, and TRUE marks
    // a command as handled. For WM_PAINT the window is validated first, since a region left
    // invalid would bring the same message, and perhaps the same exception, back again.
    switch (pMsg != NULL ? pMsg->message : 0) {
    case WM_CREATE:
        return -1;
    case WM_PAINT:
        ::ValidateRect(pMsg->hwnd, NULL);
        return 0;
    case WM_COMMAND:
        return TRUE;
    default:
        return 0;
    }
}

BOOL CMapApp::CreateAppPalette()
{
    CWnd* main = AfxGetMainWnd();
    HDC dc = ::GetDC(main != NULL ? main->m_hWnd : NULL);
    BOOL room = HasRoomForAppPalette(dc);
    ::ReleaseDC(main != NULL ? main->m_hWnd : NULL, dc);
    // Having no room is no failure: TRUE lets start-up go on, with m_bPaletteInUse still FALSE and
    // GetPaletteInUse giving NULL. FALSE is returned only when the palette was wanted and could
    // not be made.
    if (!room)
        return TRUE;
    if (m_hPalette == NULL)
        m_hPalette = CreateAppPaletteObject();
    m_bPaletteInUse = m_hPalette != NULL;
    return m_bPaletteInUse;
}

void CMapApp::SetWorkingDirectory(LPCSTR path, BOOL save)
{
    if (path == NULL)
        THROW_ERROR(-1);
    if (*path != 0) {
        ::SetCurrentDirectoryA(path);
    } else {
        char local[256];
        CString valuePath;
        valuePath.LoadString(7000);
        if (ReadRegistryPathValue(valuePath, local, sizeof local) > 0)
            ::SetCurrentDirectoryA(local);
        else
            ::SetCurrentDirectoryA(m_strProgramFolder);
    }
    // The path is stored as given, even when empty, rather than the folder that was chosen for it.
    // An empty value thus keeps meaning "use the fallback" on the next start.
    if (save)
        WriteProfileString(kSettings, "DefaultPath", path);
}

CString CMapApp::GetDefaultPath()
{
    return GetProfileString(kSettings, "DefaultPath", "");
}

int CMapApp::GetMRUSize()
{
    return (int)GetProfileInt(kSettings, "MRUSize", 4);
}

BOOL CMapApp::RegisterWindowClasses(HINSTANCE instance)
{
    if (!RegisterRuler(instance))
        return REPORT_ERROR(5038, ZV_RULER_CLASS);
    if (!RegisterGauge(instance))
        return REPORT_ERROR(5038, ZV_GAUGE_CLASS);
    if (!RegisterBitEdit(instance))
        return REPORT_ERROR(5038, ZV_BITEDIT_CLASS);
    return TRUE;
}

BOOL CMapApp::InitUtilityLibrary()
{
    // Repeated calls are harmless: once started, the library is not initialized again, and the
    // same flag tells ExitInstance to terminate it.
    if (m_bUtilityStarted)
        return TRUE;
    CWnd* main = AfxGetMainWnd();
    _ZVCALLERINFO caller = { AfxGetResourceHandle(), m_pszAppName, m_strMapIniPath, UtilityMessage,
                             main != NULL ? main->m_hWnd : NULL };
    m_bUtilityStarted = ZVLIBWInitialize(&caller);
    return m_bUtilityStarted;
}

BOOL CMapApp::InitImagingLibrary()
{
    if (m_bImagingStarted)
        return TRUE;
    IMAINITINFO init = { sizeof init, IMA_VERSION };
    int status = StartImagingLibrary(&init);
    if (status == 0) {
        m_bImagingStarted = TRUE;
        return TRUE;
    }
    return REPORT_ERROR(status == 3 ? 5019 : 5018, "dozizur2.dll");
}

void CMapApp::SetMessageFilter(MapMessageFilter filter)
{
    // A filter has to be removed with NULL before another is set, even if it is the same function.
    // The check comes before the assignment, so a refused call leaves the first filter working.
    if (filter != NULL && m_pMessageFilter != NULL)
        THROW_ERROR(-1);
    m_pMessageFilter = filter;
}

CPlotDoc* CMapApp::GetCurrentPlotDoc(BOOL)
{
    // The argument is ignored: without a guarded document the result is NULL and no error is
    // raised, whatever the caller passed.
    return GetGuardedPlotDoc();
}

CView* CMapApp::GetCurrentPlotView(BOOL allowNone)
{
    // The scope operator is essential, as an unqualified name would call this method again without
    // end.
    return ::GetCurrentPlotView(allowNone);
}

CMainFrame* CMapApp::GetMainFrame() const
{
    // During start-up and shut-down the main window may be unset or have no window handle, so
    // callers must expect NULL. The class test is what makes the cast below valid.
    if (m_pMainWnd == NULL || m_pMainWnd->m_hWnd == NULL || !m_pMainWnd->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        return NULL;
    return static_cast<CMainFrame*>(m_pMainWnd);
}

void CMapApp::SetActiveView(CView* view, int kind)
{
    m_pActiveView = view;
    // A NULL view forces the kind to ACTIVE_VIEW_NONE, so a cleared view cannot still pass for a
    // map in ParkViewAccelerators or CheckUserAbort.
    m_nActiveViewKind = view != NULL ? kind : ACTIVE_VIEW_NONE;
}

HWND CMapApp::GetActiveChildHwnd() const
{
    CMainFrame* mainFrame = GetMainFrame();
    CMDIChildWnd* child = mainFrame != NULL ? mainFrame->MDIGetActive() : NULL;
    return child != NULL ? child->m_hWnd : NULL;
}

BOOL CMapApp::PumpMessages()
{
    // Messages pumped during long work get the same pre-translation as those of the main loop, so
    // the filter and the layer tree's Delete key keep working.
    return PumpWaitingMessages(AppPreTranslate);
}

BOOL CMapApp::CheckUserAbort()
{
    return TestUserAbort(m_nActiveViewKind == ACTIVE_VIEW_MAP);
}

void CMapApp::ShowMainWindow(int showCmd)
{
    if (m_pMainWnd == NULL)
        return;
    ShowAtStoredPlacement(m_pMainWnd->m_hWnd, showCmd);
    // A map opened before the window showed (a file named on the command line) was activated
    // while the managers were hidden with it, and they took no notice.
    CView* view = GetActiveView();
    // The cast gives NULL for a worksheet's document, and the managers are then left as they are.
    CPlotDoc* doc = view != NULL ? dynamic_cast<CPlotDoc*>(view->GetDocument()) : NULL;
    if (doc != NULL && GetMainFrame() != NULL)
        GetMainFrame()->ShowMapInManagers(doc);
    // Paints the frame at once instead of waiting for the message loop, which has not started yet
    // when InitInstance calls this.
    m_pMainWnd->UpdateWindow();
}
