// The worksheet calls of map layers over QNWksDoc.
#include "LayerWorksheetLinks.h"

#include "ExportRows.h"
#include "QNWksDoc.h"
#include "QNWksView.h"

#include "document/WorksheetLinks.h"

namespace {

// Static storage starts every entry at NULL and keeps the table valid for as long as the pointer
// given to SetWorksheetLinks is in use.
WorksheetLinks g_links;

QNWksDoc* Create() { return CreateWorksheetDocument(); }
void AddLink(QNWksDoc* sheet) { sheet->AddLink(); }
void Release(QNWksDoc* sheet) { sheet->Release(); }
void Show(QNWksDoc* sheet) { sheet->ShowWindow(); }

BOOL IsShown(QNWksDoc* sheet)
{
    // Only the first view is asked; a sheet with no view, or a view outside a frame, counts as not
    // shown.
    POSITION pos = sheet->GetFirstViewPosition();
    CFrameWnd* frame = pos ? sheet->GetNextView(pos)->GetParentFrame() : NULL;
    return frame && ::IsWindowVisible(frame->m_hWnd);
}

BOOL SavePrompt(QNWksDoc* sheet, HWND owner, UINT buttons) { return sheet->SaveModifiedPrompt(owner, buttons); }
void SheetPath(QNWksDoc* sheet, char* out, int size) { sheet->GetSheetFileName(out, size); }
void SheetName(QNWksDoc* sheet, char* out, int size) { sheet->GetWorkbookSheetName(out, size); }

void CloseFrames(QNWksDoc* sheet) { sheet->CloseFramesKeepingDocument(); }

} // namespace

void InstallLayerWorksheetLinks()
{
    // openDataSource is left alone here, since SetLayerDataSourceOpener fills it. Both functions
    // write to the same table, so they may run in either order.
    g_links.create = Create;
    g_links.addLink = AddLink;
    g_links.release = Release;
    g_links.show = Show;
    g_links.isShown = IsShown;
    g_links.saveModifiedPrompt = SavePrompt;
    g_links.getSheetPath = SheetPath;
    g_links.getSheetName = SheetName;
    g_links.closeFrames = CloseFrames;
    g_links.exportRows = FillExportRows;
    SetWorksheetLinks(&g_links);
}

void SetLayerDataSourceOpener(BOOL (*open)(PlotLayer*, HWND, const char*, const char*, BOOL))
{
    // The table is handed over again, so the opener takes effect even if nothing was installed
    // before.
    g_links.openDataSource = open;
    SetWorksheetLinks(&g_links);
}
