// The map clipboard's format table, Copy, the rendering asked for by the clipboard, Paste in the
// first suitable format and the Paste Special choice.
#include "Clipboard.h"
#include "ClipboardParts.h"
#include "PlotView.h"
#include "PlotViewShell.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"
#include "document/undo.h"
#include "ui/ClipboardFormatsDlg.h"
#include "ui/PasteDocumentsDlg.h"
#include <vector>

namespace {

// Copy, paste and rendering on request all work from the table g_rows. A copy of the selection
// places the native data at once, and every copy announces the picture formats without data;
// RenderClipboardFormat supplies those later, as long as the kept copy exists. A paste settles on
// a row, fetches the data in that row's format and hands it to the row's paste function or, for
// the apart choices, to PasteMetafileAsObjects. RegisterPrivateClipboardFormat has to run first,
// since the native format id is 0 until then.
HANDLE RenderNativeRow(HWND window)
{
    return RenderNativeFormat(window);
}

// The rows must stand in the order of the CLIP_ROW constants, which index them. The last row has
// no functions and only lends its name to the Paste Special list, so the searches for a format
// stop before it.
ClipboardFormatRow g_rows[CLIP_ROW_COUNT] = {
    {0, "Orrelin Object", RenderNativeRow, PasteNative, CLIPF_PASTE | CLIPF_COPY},
    {CF_TEXT, "Text", NULL, PasteText, CLIPF_PASTE},
    {CF_ENHMETAFILE, "Enhanced Metafile", RenderEnhMetafile, PasteEnhMetafile, CLIPF_PASTE | CLIPF_COPY | CLIPF_DELAYED},
    {CF_METAFILEPICT, "Picture", RenderMetafilePict, PasteMetafilePict, CLIPF_PASTE | CLIPF_COPY | CLIPF_DELAYED},
    {CF_DIB, "Device Independent Bitmap", RenderDib, PasteDib, CLIPF_PASTE | CLIPF_COPY | CLIPF_DELAYED},
    {0xFFFF, "Orrelin Document", NULL, NULL, 0},
};

BOOL IsPrismLayerCurrent()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer && layer->m_wMapType == MAP_PRISM;
}

// Places the native stream and announces the delayed rows; the kept copy is recorded once the
// clipboard is ours (emptying it frees the copy of an earlier Copy).
BOOL PlaceOnClipboard(HWND view, BOOL selectionOnly)
{
    if (!OpenClipboard(view))
        return REPORT_ERROR(5026), FALSE;
    EmptyClipboard();
    BOOL ok = RecordClipboardCopy(view, selectionOnly);
    if (ok && selectionOnly) {
        HANDLE native = RenderNativeFormat(view);
        ok = native && SetClipboardData(g_rows[CLIP_ROW_NATIVE].format, native);
        // Once SetClipboardData succeeds the system owns the handle, so it is freed here only when
        // it was refused.
        if (native && !ok)
            GlobalFree(native);
    }
    // Only rows with both flags are announced. A NULL handle makes Windows ask the owner window
    // for the data when some program wants it.
    if (ok)
        for (const ClipboardFormatRow& row : g_rows)
            if ((row.flags & (CLIPF_COPY | CLIPF_DELAYED)) == (CLIPF_COPY | CLIPF_DELAYED))
                SetClipboardData(row.format, NULL);
    // A failed copy leaves neither a partly filled clipboard nor a kept copy behind.
    if (!ok) {
        EmptyClipboard();
        FreeClipboardMetafile();
    }
    CloseClipboard();
    return ok;
}

// The append flag of Paste Documents reached through Paste Special, kept until exit.
BYTE s_pasteSpecialAppend = 1;

} // namespace

const ClipboardFormatRow& GetClipboardFormatRow(int row)
{
    if (row < 0 || row >= CLIP_ROW_COUNT)
        THROW_ERROR(-1);
    return g_rows[row];
}

void RegisterPrivateClipboardFormat()
{
    // Windows returns the same id for the same name in every process, so running instances can
    // exchange this format.
    g_rows[CLIP_ROW_NATIVE].format = RegisterClipboardFormatA(g_rows[CLIP_ROW_NATIVE].name);
    if (g_rows[CLIP_ROW_NATIVE].format == 0)
        THROW_ERROR(5000);
}

BOOL IsPasteRowAvailable(int row)
{
    // A format of 0 means the native row is not registered yet.
    if (row < 0 || row >= CLIP_ROW_DOCUMENTS || !(g_rows[row].flags & CLIPF_PASTE) || g_rows[row].format == 0)
        return FALSE;
    if (row != CLIP_ROW_TEXT && IsPrismLayerCurrent())
        return FALSE;
    return IsClipboardFormatAvailable(g_rows[row].format);
}

int FindPasteFormat()
{
    for (int row = 0; row < CLIP_ROW_DOCUMENTS; ++row)
        if (IsPasteRowAvailable(row))
            return row;
    return -1;
}

BOOL CopySelection(HWND view)
{
    return PlaceOnClipboard(view, TRUE);
}

BOOL CopyEntireMap(HWND view)
{
    return PlaceOnClipboard(view, FALSE);
}

// The clipboard must already be open. For a single request the asking program holds it open, and
// RenderAllClipboardFormats opens it itself.
BOOL RenderClipboardFormat(HWND window, UINT format)
{
    if (!HasClipboardMetafile())
        THROW_ERROR(-1);
    HANDLE data = NULL;
    switch (format) {
    case CF_METAFILEPICT: data = RenderMetafilePict(window); break;
    case CF_DIB: data = RenderDib(window); break;
    case CF_ENHMETAFILE: data = RenderEnhMetafile(window); break;
    default: return FALSE;
    }
    if (!data)
        return FALSE;
    if (!SetClipboardData(format, data)) {
        // A refused handle still belongs to this code, and each format needs its own way of
        // freeing it.
        if (format == CF_ENHMETAFILE)
            DeleteEnhMetaFile((HENHMETAFILE)data);
        else if (format == CF_METAFILEPICT)
            FreeMetafilePictBlock(data);
        else
            GlobalFree(data);
        return FALSE;
    }
    return TRUE;
}

void RenderAllClipboardFormats(HWND window)
{
    if (!HasClipboardMetafile())
        return;
    if (OpenClipboard(window)) {
        // Only while the clipboard is still ours: another owner's contents are left alone.
        if (GetClipboardOwner() == window)
            for (const ClipboardFormatRow& row : g_rows)
                if ((row.flags & (CLIPF_COPY | CLIPF_DELAYED)) == (CLIPF_COPY | CLIPF_DELAYED))
                    RenderClipboardFormat(window, row.format);
        CloseClipboard();
    }
    // The kept copy goes even if the clipboard could not be opened or has another owner.
    FreeClipboardMetafile();
}

BOOL PasteFromClipboard(HWND view, int row)
{
    if (row == PASTE_FIRST_SUITABLE) {
        row = FindPasteFormat();
        if (row < 0)
            return FALSE;
    }
    // The apart values share a table row with the ordinary paste: -5 reads row 2 and -4 reads row
    // 3. The format fetched is the same, and only the function that receives it differs.
    const bool apart = row == PASTE_ENHMETAFILE_APART || row == PASTE_PICTURE_APART;
    const int tableRow = row == PASTE_ENHMETAFILE_APART ? CLIP_ROW_ENHMETAFILE
                         : row == PASTE_PICTURE_APART  ? CLIP_ROW_PICTURE
                                                       : row;
    // PASTE_FIRST_SUITABLE has been resolved by now, so any other negative value is an error, as
    // is the documents row, which has no paste function.
    if (tableRow < 0 || tableRow >= CLIP_ROW_DOCUMENTS)
        THROW_ERROR(-1);
    if (!OpenClipboard(view))
        return REPORT_ERROR(5026), FALSE;
    BOOL pasted = FALSE;
    try {
        // The handle stays the clipboard's property: it must not be freed, nor used after
        // CloseClipboard.
        HANDLE data = GetClipboardData(g_rows[tableRow].format);
        if (!data)
            REPORT_ERROR(5027);
        else if (apart)
            pasted = PasteMetafileAsObjects(view, data, tableRow == CLIP_ROW_ENHMETAFILE);
        else
            pasted = g_rows[tableRow].paste(view, data);
    } catch (...) {
        // The clipboard is closed before the exception travels on; left open, it would block other
        // programs.
        CloseClipboard();
        throw;
    }
    CloseClipboard();
    // The callback is optional, and it runs even when nothing was pasted.
    if (GetPlotViewShell().showSelection)
        GetPlotViewShell().showSelection();
    return pasted;
}

int CountMapDocuments()
{
    const PlotViewShell& shell = GetPlotViewShell();
    CDocTemplate* tmpl = shell.getMapTemplate ? shell.getMapTemplate() : NULL;
    int n = 0;
    for (POSITION pos = tmpl ? tmpl->GetFirstDocPosition() : NULL; pos;) {
        CDocument* doc = tmpl->GetNextDoc(pos);
        if (!dynamic_cast<CPlotDoc*>(doc))
            THROW_ERROR(-1);
        ++n;
    }
    return n;
}

BOOL RunPasteSpecial(HWND view)
{
    const BOOL documents = CountMapDocuments() >= 2;
    if (FindPasteFormat() < 0 && !documents)
        return FALSE;
    std::vector<ClipboardFormatChoice> choices;
    for (int row = 0; row < CLIP_ROW_DOCUMENTS; ++row)
        if (IsPasteRowAvailable(row))
            choices.push_back({row, g_rows[row].name});
    if (documents)
        choices.push_back({CLIP_ROW_DOCUMENTS, g_rows[CLIP_ROW_DOCUMENTS].name});
    CClipboardFormatsDlg dialog(CWnd::FromHandle(view), choices, HasMetafileBreaker());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // This choice leaves before the undo scope opens, so the scope covers only a paste from the
    // clipboard.
    if (dialog.m_nResult == CLIP_ROW_DOCUMENTS)
        return RunPasteDocuments(&s_pasteSpecialAppend);
    CUndoScope scope(IDS_UNDO_PASTE);
    const BOOL pasted = PasteFromClipboard(view, dialog.m_nResult);
    scope.End(pasted);
    return pasted;
}

BOOL RunPasteDocuments(BYTE* append)
{
    const PlotViewShell& shell = GetPlotViewShell();
    CPasteDocumentsDlg dialog(NULL, shell.getMapTemplate ? shell.getMapTemplate() : NULL);
    dialog.m_bAppend = *append;
    // The result is not looked at: the append flag is read back however the dialog was closed.
    dialog.DoModal();
    *append = dialog.m_bAppend;
    return TRUE;
}

BOOL CopyTextToClipboard(HWND owner, const char* text)
{
    // CF_TEXT ends at its null character, so that is copied too: "abc" takes 4 bytes.
    const size_t n = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, n);
    char* p = block ? (char*)GlobalLock(block) : NULL;
    if (!p) {
        if (block)
            GlobalFree(block);
        return REPORT_ERROR(5001), FALSE;
    }
    memcpy(p, text, n);
    GlobalUnlock(block);
    // The block is complete before the clipboard is opened, so a lack of memory leaves the old
    // contents in place.
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return REPORT_ERROR(5026), FALSE;
    }
    EmptyClipboard();
    const BOOL ok = SetClipboardData(CF_TEXT, block) != NULL;
    CloseClipboard();
    if (!ok)
        GlobalFree(block);
    return ok;
}
