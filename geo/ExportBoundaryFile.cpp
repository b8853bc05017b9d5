// The Export command.
#include "ExportBoundaryFile.h"
#include "ExportObjects.h"
#include "ExportProgress.h"
#include "ImportProgressLink.h"
#include "ImportSystem.h"
#include "core/objects/ProgressReport.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/WorksheetLinks.h"
#include "libs/zviload/ExportTable.h"
#include "ui/FileDialog.h"
#include <afxexcept.h>
#include <afxwin.h>
#include <cstring>

namespace {

// Exports the boundaries of the current map layer through a filter library chosen by file format.
// ExportBoundaryFile gathers the objects, asks for format and path, and passes the result to
// ExportObjectsToFile, which loads the library, adds the worksheet rows, runs the filter and
// unloads the library. The request given to the filter only points to the gathered objects and
// rows, so both must live until the run is over. The format chosen is remembered and proposed at
// the next export.
const DWORD SAVE_FLAGS = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;

// The format chosen last, by its description, for the next export of the session.
CString g_lastFormat;

std::vector<ImportFilterEntry> ExportEntries(HZVILOAD loader)
{
    std::vector<ImportFilterEntry> entries, listed;
    ReadImportFilterTable(loader, IDS_ZVX_FILTER_SECTION, entries);
    for (const ImportFilterEntry& e : entries)
        if (strcmp(e.extension, "???") != 0 && *e.extension)
            listed.push_back(e);
    return listed;
}

// The proposed name: the map's file name (or title) with the format's extension.
CString ProposedName(CPlotDoc* doc, const ImportFilterEntry& entry)
{
    CString name = doc->GetPathName();
    if (name.IsEmpty())
        name = doc->GetTitle();
    name = GetFileNamePart(name);
    ForceExtension(name, CString(".") + entry.extension, TRUE);
    return name;
}

// The save dialog; the chosen entry's index, -1 when cancelled.
int ChooseExportFile(CPlotDoc* doc, const std::vector<ImportFilterEntry>& entries, const CString& title,
                     CString& path)
{
    // The first entry is proposed when no description matches the remembered one. The list must
    // not be empty, because entries[initial] is read without a check; ExportBoundaryFile sees to
    // that.
    size_t initial = 0;
    for (size_t i = 0; i < entries.size(); i++)
        if (g_lastFormat == entries[i].description)
            initial = i;
    // The filter is passed on as one C string, which would end at the first NUL, so the NULs
    // become bars before the call.
    std::string filter = BuildExportFilterString(entries);
    for (char& c : filter)
        if (c == 0)
            c = '|';
    filter += '|';
    const CString name = ProposedName(doc, entries[initial]);
    CMySaveFileDialog dialog(entries[initial].extension, name, SAVE_FLAGS, filter.c_str(), AfxGetMainWnd());
    // The dialog keeps only this pointer, so the title has to outlive DoModal; the caller's string
    // does.
    dialog.m_ofn.lpstrTitle = title;
    // The dialog counts its filters from 1: entry 0 is filter 1, and a returned filter 3 is entry
    // 2.
    dialog.m_ofn.nFilterIndex = (DWORD)initial + 1;
    if (dialog.DoModal() != IDOK)
        return -1;
    path = dialog.GetPathName();
    int chosen = (int)dialog.m_ofn.nFilterIndex - 1;
    // An index of 0 from the dialog becomes -1 here, and the proposed entry is then used.
    if (chosen < 0 || chosen >= (int)entries.size())
        chosen = (int)initial;
    g_lastFormat = entries[chosen].description;
    return chosen;
}

// The filter's run with the export state; a gauge the filter left open is closed.
int RunExportFilter(ImportFilterTable& table, HZVILOAD loader, ExportRequest& request, const char* path)
{
    // Zeroed, the state starts without a gauge and with a last text tick of 0. It lives in this
    // call only, so the filter may use the pointer to it only during the run.
    ExportProgressState state = {};
    lstrcpynA(state.path, path, sizeof state.path);
    request.progress = OnExportProgress;
    request.progressState = &state;
    const int result = table.exportFile(loader->filter, &request);
    // OnExportProgress sets the pointer to NULL when it closes the gauge, and deleting NULL does
    // nothing, so the gauge is deleted once at most.
    delete state.gauge;
    return result;
}

// "Unable to export to <path>", then the cause in the words of a file error, naming the file the
// filter could not write or replace.
CString ExportFailureText(const ExportRequest& request, const char* path)
{
    CString format, text;
    if (!format.LoadString(IDS_EXPORT_FAILED))
        format = "Unable to export to %s";
    text.Format((LPCSTR)format, path);
    // A path that fills the whole array has no ending NUL, so the length is bounded by the array's
    // size.
    std::string file(request.errorPath, strnlen(request.errorPath, sizeof request.errorPath));
    if (file.empty())
        file = path;
    return text + ".  " + AfxFileErrorText((LONG)request.systemError, file.c_str());
}

} // namespace

// The count is used only for a selection: 1 gives "Export 1 Selected Object of", 3 gives "Export 3
// Selected Objects of", each followed by the layer's name.
CString ExportDialogTitle(PlotLayer* layer, size_t count, BOOL selected)
{
    CString title;
    if (selected)
        title.Format("Export %u Selected Object%s of \"%s\"", (unsigned)count, count == 1 ? "" : "s",
                     (const char*)layer->GetName());
    else
        title.Format("Export Layer \"%s\"", (const char*)layer->GetName());
    return title;
}

// The objects must have been gathered before the call, because FillRequest only hands out what
// Gather has stored.
int ExportObjectsToFile(PlotLayer* layer, CExportObjects& objects, const ImportFilterEntry& entry, const char* path)
{
    HZVILOAD loader = GetImportLoader();
    char library[256];
    if (!LocateImportFilterLibrary(entry.library, library, sizeof library)) {
        CString text;
        text.Format("Can't locate Import Filter DLL: %s", entry.library);
        ReportLoaderError(loader, IDS_ZVI_NO_DLL, __LINE__, text);
        return EXPORT_FAILED;
    }
    // Zeroing the table makes the null test of exportFile below meaningful; without that function
    // the result stays ZVI_RESULT_FAILED.
    ImportFilterTable table = {};
    if (!LoadImportFilter(loader, library, &table))
        return EXPORT_FAILED;
    CExportTable rows;
    // The table gets the object count even when no worksheet hook is installed, because
    // FillRequest asks it for a row for each object.
    rows.Reset(objects.GetSources().size());
    if (GetWorksheetLinks().exportRows)
        GetWorksheetLinks().exportRows(layer, objects.GetSources().data(), objects.GetSources().size(), &rows);
    ExportRequest request = {};
    request.path = path;
    objects.FillRequest(request, rows);
    CPlotDoc* doc = layer->GetDocument();
    // OnExportProgress raises this flag when the user stops the run. Clearing it before and after
    // keeps one export's stop from affecting the next.
    doc->m_bExportAbort = 0;
    int result = ZVI_RESULT_FAILED;
    if (table.exportFile != NULL)
        result = RunExportFilter(table, loader, request, path);
    // The library can go before the result is examined, since the error path is an array inside
    // the request and not memory of the filter.
    UnloadImportFilter(loader, &table);
    doc->m_bExportAbort = 0;
    if (result == ZVI_RESULT_OK) {
        if (GetProgressReport().setStatusText) {
            const size_t n = objects.GetSources().size();
            CString done;
            done.Format("Exported %u object%s to %s", (unsigned)n, n == 1 ? "" : "s", path);
            GetProgressReport().setStatusText(0, done);
        }
        return EXPORT_DONE;
    }
    if (result == ZVI_RESULT_STOPPED)
        REPORT_ERROR(IDS_EXPORT_STOPPED, path);
    else if (result == ZVI_RESULT_NO_MEMORY)
        REPORT_ERROR(5001);
    else if (request.systemError == 0)
        REPORT_ERROR(IDS_EXPORT_FAILED, path);
    else
        REPORT_ERROR(5134, (LPCSTR)ExportFailureText(request, path));
    return EXPORT_FAILED;
}

int ExportBoundaryFile()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    HZVILOAD loader = GetImportLoader();
    if (!doc || !doc->m_layers.m_pCurrent || !loader)
        return EXPORT_FAILED;
    CPlotDocPin pin(doc);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    DisplayList* list = layer->GetObjectList();
    // Any selected object limits the export to the selection. If none of the selected objects can
    // be exported, the command ends with message 5067 and does not turn to the whole layer.
    const BOOL selected = list->GetSelectedCount() > 0;
    CExportObjects objects;
    if (objects.Gather(doc, list, selected) == 0) {
        REPORT_ERROR(5067);
        return EXPORT_NOTHING;
    }
    const std::vector<ImportFilterEntry> entries = ExportEntries(loader);
    if (entries.empty()) {
        ReportLoaderError(loader, IDS_ZVX_NO_FILTERS, __LINE__);
        return EXPORT_FAILED;
    }
    CString path;
    // The title counts the gathered objects: with 5 selected, 2 of them of a kind that is not
    // exported, it says 3.
    const int chosen = ChooseExportFile(doc, entries, ExportDialogTitle(layer, objects.GetSources().size(), selected),
                                        path);
    if (chosen < 0)
        return EXPORT_NOTHING;
    return ExportObjectsToFile(layer, objects, entries[chosen], path);
}
