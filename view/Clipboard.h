// The map clipboard: the format table, Copy of the selection or the whole map with the picture
// formats rendered on request, and Paste of clipboard contents into the current layer as new,
// selected objects that the user places.
#pragma once
#include <windows.h>

class DisplayList;

// Rows of the format table, in the order of preference for Paste.
enum {
    CLIP_ROW_NATIVE = 0,
    CLIP_ROW_TEXT = 1,
    CLIP_ROW_ENHMETAFILE = 2,
    CLIP_ROW_PICTURE = 3,
    CLIP_ROW_DIB = 4,
    CLIP_ROW_DOCUMENTS = 5,
    CLIP_ROW_COUNT = 6
};

// Paste rows beyond the table.
enum {
    PASTE_FIRST_SUITABLE = -3,
    PASTE_PICTURE_APART = -4,
    PASTE_ENHMETAFILE_APART = -5
};

// Row flags.
enum {
    CLIPF_PASTE = 0x1,
    CLIPF_COPY = 0x2,
    CLIPF_DELAYED = 0x4
};

// Magic and version of the native stream.
const WORD CLIP_NATIVE_MAGIC = 0x2992;
const WORD CLIP_NATIVE_VERSION = 0x106;

struct ClipboardFormatRow
{
    UINT format;
    const char* name;
    // A new handle for the clipboard, NULL when it could not be made.
    HANDLE (*render)(HWND window);
    // TRUE when something was pasted from the clipboard's data.
    BOOL (*paste)(HWND view, HANDLE data);
    UINT flags;
};

const ClipboardFormatRow& GetClipboardFormatRow(int row);

// "Orrelin Object", registered once at start-up; a zero id is an internal error (thrown).
void RegisterPrivateClipboardFormat();

// The first row that can be pasted now, -1 when none; with a prism map as the current layer only
// Text counts.
int FindPasteFormat();
// Whether a row can be pasted now (its format on the clipboard, the prism rule).
BOOL IsPasteRowAvailable(int row);

// The current layer's selection, or everything: the native stream at once (the selection only)
// and the picture formats announced for rendering on request.
BOOL CopySelection(HWND view);
BOOL CopyEntireMap(HWND view);

// The clipboard asks the owner for a format it announced.
BOOL RenderClipboardFormat(HWND window, UINT format);
// Before the owner goes: every announced format rendered, the kept copy freed.
void RenderAllClipboardFormats(HWND window);
// The picture of the last copy, kept until the clipboard is emptied or fully rendered.
void FreeClipboardMetafile();
BOOL HasClipboardMetafile();

HANDLE RenderNativeFormat(HWND window);
HANDLE RenderEnhMetafile(HWND window);
HANDLE RenderMetafilePict(HWND window);
HANDLE RenderDib(HWND window);

// A row of the table, PASTE_FIRST_SUITABLE, or a metafile row broken apart into objects.
BOOL PasteFromClipboard(HWND view, int row);
BOOL PasteNative(HWND view, HANDLE data);
BOOL PasteText(HWND view, HANDLE data);
BOOL PasteEnhMetafile(HWND view, HANDLE data);
BOOL PasteMetafilePict(HWND view, HANDLE data);
BOOL PasteDib(HWND view, HANDLE data);
BOOL PasteMetafileAsObjects(HWND view, HANDLE data, BOOL enhanced);

// Breaking a metafile apart into objects of a scratch list, with metafile units 1:1 on the
// page; installed by the shell, none means break-apart is not available (FALSE).
typedef BOOL (*MetafileBreaker)(HANDLE metafile, BYTE enhanced, DisplayList* target);
void SetMetafileBreaker(MetafileBreaker breaker);
BOOL HasMetafileBreaker();

// The Paste Special dialog, then the paste (or Paste Documents) it chose.
BOOL RunPasteSpecial(HWND view);
// The Paste Documents dialog with the caller's remembered append flag.
BOOL RunPasteDocuments(BYTE* append);
// Number of open map documents.
int CountMapDocuments();

// The text as CF_TEXT: 5001 when memory is short, 5026 when the clipboard cannot be opened.
BOOL CopyTextToClipboard(HWND owner, const char* text);
