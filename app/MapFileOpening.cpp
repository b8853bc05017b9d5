// CMapApp: opening files by type, the File Open command, the association check and the length of
// the recent-file list.
#include "Map.h"

#include "FileAssocDlg.h"
#include "FileAssociations.h"
#include "HelpContextGuard.h"
#include "SplashWnd.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/settings/defset.h"
#include "data/DataFileOpen.h"
#include "data/DataFileTypes.h"
#include "data/QNWksDoc.h"
#include "data/QNWksView.h"
#include "document/LayerList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportSystem.h"
#include "libs/zviload/zviload.h"
#include "ui/FileDialog.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksOpen.h"

#include <vector>

namespace {

const char kSettings[] = "4\\Settings";
const int SETTING_FILE_OPEN_ZVM = 0;   // "foZVM"
const UINT IDS_UNDO_DATA_FILE = 7365;

const char kOpenFilter[] = "Orrelin Files (*.zvm)|*.zvm|"
                           "Corvane Software Boundary Files (*.zvb)|*.zvb|"
                           "Corvane Software Interchange Files (*.zvi)|*.zvi|"
                           "Excel Spreadsheet (*.xls)|*.xls|"
                           "Microsoft SYLK (*.slk)|*.slk|"
                           "Lotus 123 (*.wk1, *.wk3, *.wk4, *.wks)|*.wk1;*.wk3;*.wk4;*.wks|"
                           "Lotus Symphony (*.wrk, *.wr1)|*.wrk;*.wr1|"
                           "Text Data Files (*.dat, *.csv)|*.dat;*.csv|"
                           "Atlas Boundary (*.bna)|*.bna|"
                           "Corvane Software Boundary (*.bln)|*.bln|"
                           "dBase Files (*.dbf)|*.dbf|"
                           "All Files (*.*)|*.*||";

// Boundary and interchange files: ".zvb", ".zvi" and every extension an import filter takes.
BOOL IsImportFileExtension(const CString& ext)
{
    if (HasFileExtension(ext, ".zvb") || HasFileExtension(ext, ".zvi"))
        return TRUE;
    HZVILOAD loader = GetImportLoader();
    if (loader == NULL || ext.GetLength() < 2)
        return FALSE;
    std::vector<ImportFilterEntry> filters;
    if (ReadImportFilterTable(loader, IDS_IMPORT_FILTER_SECTION, filters) == 0)
        return FALSE;
    return FindFilterByExtension(loader, filters, (LPCSTR)ext + 1) >= 0;
}

// The first recent-file item gets its own text back and the items after it go.
void RestoreRecentFileItems(HMENU menu, const CString& original, int oldSize)
{
    if (menu == NULL)
        return;
    for (int i = 1; i < oldSize; ++i)
        ::DeleteMenu(menu, ID_FILE_MRU_FILE1 + (UINT)i, MF_BYCOMMAND);
    if (!original.IsEmpty())
        ::ModifyMenuA(menu, ID_FILE_MRU_FILE1, MF_BYCOMMAND | MF_STRING, ID_FILE_MRU_FILE1, original);
}

} // namespace

CDocument* CMapApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (lpszFileName == NULL || GetFileAttributesA(lpszFileName) == INVALID_FILE_ATTRIBUTES) {
        REPORT_ERROR(5015, lpszFileName != NULL ? lpszFileName : "");
        return NULL;
    }
    LPCSTR extPart = GetExtensionPart(lpszFileName);
    CString ext = extPart != NULL ? CString(extPart) : CString();
    if (!ext.IsEmpty() && IsImportFileExtension(ext))
        return ImportIntoNewMap(lpszFileName);
    // A map under a worksheet name is still a map: map files are known by their content.
    CDocTemplate* maps = FindMapTemplate();
    CDocument* open = NULL;
    const BOOL mapContent = maps != NULL && maps->MatchDocType(lpszFileName, open) >= CDocTemplate::yesAttemptNative;
    // A map file whose content is no map (damaged, or another file renamed) is refused, not
    // opened as a worksheet of its bytes.
    if (!mapContent && HasFileExtension(lpszFileName, ".zvm")) {
        REPORT_ERROR(5025, lpszFileName, AfxGetAppName());
        return NULL;
    }
    if (!mapContent && GetWorksheetTemplate() != NULL && IsWorksheetFileExtension(lpszFileName)) {
        // Asks for the sheet, options or file type; the user's own worksheet keeps a link of its own.
        CDocument* doc = OpenWorksheetDocument(GetWorksheetTemplate(), lpszFileName, NULL,
                                               WKS_OPEN_REUSE | WKS_OPEN_RECENT | WKS_OPEN_ASK);
        if (QNWksDoc* sheet = dynamic_cast<QNWksDoc*>(doc))
            sheet->AddLink();
        return doc;
    }
    return CWinApp::OpenDocumentFile(lpszFileName);
}

// The map template, or the first template of map documents.
CDocTemplate* CMapApp::FindMapTemplate()
{
    CDocTemplate* tmpl = m_pMapTemplate;
    for (POSITION pos = GetFirstDocTemplatePosition(); tmpl == NULL && pos != NULL;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        if (t->m_pDocClass == RUNTIME_CLASS(CPlotDoc))
            tmpl = t;
    }
    return tmpl;
}

// A new untitled map, the file imported into its current layer; the map stays open when the
// import fails (the import tells why).
CDocument* CMapApp::ImportIntoNewMap(LPCSTR path)
{
    CDocTemplate* tmpl = FindMapTemplate();
    if (tmpl == NULL)
        return NULL;
    CDocument* doc = tmpl->OpenDocumentFile(NULL, TRUE);
    if (doc == NULL || !doc->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
        return doc;
    CPlotDoc* map = static_cast<CPlotDoc*>(doc);
    CCurrentDocGuard guard(map, NULL);
    PlotLayer* layer = map->m_layers.m_pCurrent;
    if (layer == NULL)
        return map;
    // One name followed by two terminating zeros.
    std::vector<char> names(path, path + strlen(path));
    names.push_back(0);
    names.push_back(0);
    if (ImportFilesIntoLayer(layer, names.data()) == 1)
        map->SetModifiedFlag(TRUE);
    return map;
}

void CMapApp::OnFileOpen()
{
    if (m_pActiveView != NULL && m_pActiveView->IsKindOf(RUNTIME_CLASS(QNWksView))) {
        OpenIntoActiveWorksheet();
        return;
    }
    CString initial;
    GetPathCStringSetting(SETTING_FILE_OPEN_ZVM, "", "", &initial);
    CMyFileDialog dialog(TRUE, "zvm", initial, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kOpenFilter,
                         AfxGetMainWnd());
    INT_PTR result;
    {
        CHelpContextGuard help(0x20000, 0x23D);
        result = dialog.DoModal();
    }
    if (result != IDOK)
        return;
    CString path = dialog.GetPathName();
    SetSettingString(SETTING_FILE_OPEN_ZVM, path);
    OpenDocumentFile(path);
}

// A data file read into the active worksheet; one "Data File" undo in the map that uses it.
void CMapApp::OpenIntoActiveWorksheet()
{
    QNWksDoc* sheet = dynamic_cast<QNWksDoc*>(m_pActiveView->GetDocument());
    if (sheet == NULL)
        THROW_ERROR(-1);
    const HWND owner = m_pActiveView->m_hWnd;
    LayerList* list = sheet->FindLinkingLayerList();
    if (list == NULL) {
        OpenDataFileIntoWorksheet(sheet, owner);
        return;
    }
    CCurrentDocGuard guard(list->GetDocument(), NULL);
    CUndoScope scope(IDS_UNDO_DATA_FILE);
    scope.End(OpenDataFileIntoWorksheet(sheet, owner));
}

void CMapApp::SetMRUSize(int n)
{
    if (n < 0 || n > 16)
        THROW_ERROR(-1);
    if (n == GetMRUSize())
        return;
    if (m_pRecentFileList != NULL) {
        CString original = m_pRecentFileList->m_strOriginal;
        int oldSize = m_pRecentFileList->GetSize();
        CWnd* main = AfxGetMainWnd();
        if (main != NULL && main->m_hWnd != NULL)
            RestoreRecentFileItems(::GetMenu(main->m_hWnd), original, oldSize);
        for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;) {
            CMultiDocTemplate* tmpl = dynamic_cast<CMultiDocTemplate*>(GetNextDocTemplate(pos));
            if (tmpl != NULL)
                RestoreRecentFileItems(tmpl->m_hMenuShared, original, oldSize);
        }
        CFrameWnd* frame = dynamic_cast<CFrameWnd*>(main);
        if (frame != NULL)
            RestoreRecentFileItems(frame->m_hMenuDefault, original, oldSize);
        m_pRecentFileList->WriteList();
    }
    LoadStdProfileSettings((UINT)n);
    WriteProfileInt(kSettings, "MRUSize", n);
}

void CMapApp::CheckFileAssociations()
{
    CFileAssocDlg dialog(AfxGetMainWnd());
    BOOL needed = FALSE;
    for (CFileAssocDlg::Entry& e : dialog.m_entries) {
        e.flag = !IsExtensionAssociated(e.extension);
        needed |= e.flag;
    }
    if (!needed || DisableAssocDlg.Get())
        return;
    CSplashWnd::HideSplashScreen();
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bDoNotShow)
        DisableAssocDlg.Set(TRUE);
    BOOL typesWritten = FALSE;
    for (const CFileAssocDlg::Entry& e : dialog.m_entries) {
        if (!e.flag)
            continue;
        if (!typesWritten) {
            RegisterUserShellTypes(this, FALSE);
            typesWritten = TRUE;
        }
        TakeExtension(e.extension);
    }
}
