// The map clipboard through the real clipboard: the native stream between two documents and two
// processes, delayed rendering of the picture formats, damaged native blocks, the standard
// formats pasted and placed, and the Paste Special dialog.
#include <catch2/catch.hpp>
#include "MapViewFixture.h"
#include "tests/support/Reports.h"
#include "core/objects/IdLabel.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/metafile.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "core/settings/defset.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/UndoEntries.h"
#include "ui/ClipboardFormatsDlg.h"
#include "view/Clipboard.h"
#include "view/CurrentDocGuard.h"
#include "view/PastePlacement.h"
#include <afxprompt.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The outline is 10 units wide, so half of it, 5 units, lies outside the box on each side. That is
// why a box 2000 wide has an extent of 2010 in the tests below.
const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 128, 255), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

// The new box is selected at once, ready for CopySelection. The ring is closed, with the first
// corner stored again at the end.
DL_Area* AddBox(DisplayList* list, double l, double t, double r, double b)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT corners[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    std::copy(corners, corners + 5, v);
    DL_Area* a = CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 1);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    return a;
}

DisplayList* CurrentList(CPlotDoc* doc)
{
    return doc->m_layers.m_pCurrent->GetObjectList();
}

// GetNextObject returns the object at pos and moves pos on, so the loop ends when pos becomes
// null. An empty list gives 0.
int CountType(DisplayList* list, BYTE type)
{
    int n = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        n += list->GetNextObject(pos)->GetTypeCode() == type;
    return n;
}

// A registered format gets its number at run time, so it is looked up in the format table and not
// written as a constant.
UINT NativeFormat()
{
    return GetClipboardFormatRow(CLIP_ROW_NATIVE).format;
}

// EmptyClipboard also makes owner the clipboard's owner and tells the previous owner that its
// contents are gone. Some tests call this for that effect alone.
void EmptyTheClipboard(HWND owner)
{
    REQUIRE(OpenClipboard(owner));
    EmptyClipboard();
    CloseClipboard();
}

// Once SetClipboardData succeeds, the system owns data. The caller must not free it or put the
// same handle there twice.
void PutOnClipboard(HWND owner, UINT format, HANDLE data)
{
    REQUIRE(OpenClipboard(owner));
    EmptyClipboard();
    SetClipboardData(format, data);
    CloseClipboard();
}

// At least one byte is allocated, since a movable block of size zero has no memory to lock.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(1, bytes.size()));
    if (!bytes.empty())
        memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// GlobalSize may be larger than the size asked for, so the result can carry a few extra bytes at
// its end.
std::vector<BYTE> BytesOf(HANDLE block)
{
    const BYTE* p = (const BYTE*)GlobalLock(block);
    std::vector<BYTE> bytes(p, p + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

// A press and release at a client point of the view, waiting for the placement loop.
void QueueClick(HWND view, int x, int y)
{
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Posted and not sent: the key has to wait in the queue until the loop inside the paste call reads
// it. Sent directly, it would be handled before that loop began.
void QueueKey(HWND view, UINT key)
{
    PostMessageA(view, WM_KEYDOWN, key, 0);
}

// The outcome of the paste is passed to End, so the undo scope knows whether the step succeeded.
// row is either a CLIP_ROW_ value or one of the PASTE_ constants.
BOOL PasteInUndo(HWND view, int row)
{
    CUndoScope scope(IDS_UNDO_PASTE);
    const BOOL pasted = PasteFromClipboard(view, row);
    scope.End(pasted);
    return pasted;
}

struct ClipboardFixture {
    ClipboardFixture() : guard(source.doc, source.view)
    {
        // The private format must be registered before any test looks it up through NativeFormat.
        RegisterPrivateClipboardFormat();
        InstallDrawableHost();
        EmptyTheClipboard(source.hwnd);
    }
    ~ClipboardFixture()
    {
        // A test may already have destroyed the source view, and then there is no window left to
        // open the clipboard with.
        if (IsWindow(source.hwnd))
            EmptyTheClipboard(source.hwnd);
        // Runs in either case, so no kept metafile is carried over into the next test.
        FreeClipboardMetafile();
    }
    // Two boxes, the first with a PID label that is not selected itself.
    void AddLabelledSelection()
    {
        DisplayList* list = CurrentList(source.doc);
        CPlotDocPin pin(source.doc);
        // The boxes share the edge at x = 0 and together cover 2000 by 1000 units, the size the
        // paste and picture tests expect.
        first = AddBox(list, -1000, -1000, 0, 0);
        AddBox(list, 0, -1000, 1000, 0);
        FONTBUNDLE font = source.doc->m_defFont;
        REQUIRE(CreateIDLabel(list, first, "P1", DO_PID, 0.0, LABEL_CENTER, NULL, &font));
        // With the label itself unselected, it can reach the clipboard only by way of the area it
        // belongs to.
        first->GetPIDLabel()->Deselect(FALSE, FALSE, FALSE);
    }
    // Members are built in the order declared, and guard needs source's document and view, so
    // source must stay above it. On the way out guard is destroyed before either view.
    MapViewFixture source;
    MapViewFixture target;
    CCurrentDocGuard guard;
    DL_Area* first = NULL;
};

// Parent and peer each work out the same path, so it need not be passed along. GetTempPathA ends
// its result with a backslash, which is why none is added.
std::string PeerPath()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "clipboard_peer.txt";
}

// If a file with the module's name plus ".so" exists, that file is the one to start. Otherwise the
// module path is used as it is.
std::string ExePath()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    std::string exe(path, n);
    return GetFileAttributesA((exe + ".so").c_str()) != INVALID_FILE_ATTRIBUTES ? exe + ".so" : exe;
}

// Runs this program as the second process in the mode given, answering the clipboard's render
// requests meanwhile; its report file's text.
std::string RunPeer(const char* mode)
{
    // Removes the report of an earlier run. If the peer fails to write one, the result is then an
    // empty string and not old text.
    DeleteFileA(PeerPath().c_str());
    // The child is created with a null environment block and so inherits this variable. It is
    // cleared again right after the start, so that nothing else sees it.
    SetEnvironmentVariableA("ORRELIN_CLIPBOARD_PEER", mode);
    // The argument names the hidden test at the end of this group, so the second process runs only
    // that one.
    std::string command = "\"" + ExePath() + "\" \"clipboard peer\"";
    // CreateProcessA wants a command line it may write to, so the string is copied into a vector
    // and ended with a zero.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL started = CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    SetEnvironmentVariableA("ORRELIN_CLIPBOARD_PEER", NULL);
    REQUIRE(started);
    // Gives the peer at most 60 seconds, after which the report is read as far as it got.
    const DWORD until = GetTickCount() + 60000;
    while (GetTickCount() < until) {
        // Wakes for the peer's exit, for a message, or after 200 ms. Messages must keep flowing,
        // because the peer's GetClipboardData waits until this process has rendered the format.
        // Waiting on the process alone would leave both sides stuck.
        const DWORD r = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 200, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0)
            break;
        DrainMessages();
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(PeerPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A map with the two labelled boxes beside the test program, for "./run" to show.
std::string SaveBesideProgram(CPlotDoc* doc, const char* name)
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string path = module;
    // Keeps everything up to the last slash. Without one, find_last_of gives npos, npos + 1 wraps
    // to 0, and the bare name is used.
    path = path.substr(0, path.find_last_of("\\/") + 1) + name;
    // An empty string tells the caller that saving failed.
    return doc->OnSaveDocument(path.c_str()) ? path : std::string();
}

} // namespace

TEST_CASE("The native stream carries a selection with its label between two documents", "[clipboard]")
{
    ClipboardFixture f;
    f.AddLabelledSelection();
    CHECK_FALSE(SaveBesideProgram(f.source.doc, "clipboard_boxes.zvm").empty());
    {
        CPlotDocPin pin(f.source.doc);
        REQUIRE(CopySelection(f.source.hwnd));
    }
    CHECK(IsClipboardFormatAvailable(NativeFormat()));
    CHECK(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    CHECK(IsClipboardFormatAvailable(CF_METAFILEPICT));
    CHECK(IsClipboardFormatAvailable(CF_DIB));
    // A copy of map objects offers no plain text.
    CHECK_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CHECK(HasClipboardMetafile());

    CCurrentDocGuard targetGuard(f.target.doc, f.target.view);
    CPlotDocPin pin(f.target.doc);
    CHECK(FindPasteFormat() == CLIP_ROW_NATIVE);
    DisplayList* list = CurrentList(f.target.doc);
    const POINT at = f.target.LogicalAt(200, 150);
    // The click goes into the queue before the paste starts, because the paste waits for it.
    QueueClick(f.target.hwnd, 200, 150);
    REQUIRE(PasteInUndo(f.target.hwnd, PASTE_FIRST_SUITABLE));
    CHECK(CountType(list, DO_AREA) == 2);
    REQUIRE(CountType(list, DO_PID) == 1);
    RECT extent;
    REQUIRE(list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE));
    // Two boxes and their one label.
    CHECK(list->GetSelectedCount() == 3);
    // The 2000 x 1000 extent is centred on the click.
    // The extent includes the outline's half width.
    CHECK(std::abs(extent.left - (at.x - 1005)) <= 2);
    CHECK(std::abs(extent.right - (at.x + 1005)) <= 2);
    DisplayObject* area = list->GetFirstObject();
    REQUIRE(area->IsArea());
    REQUIRE(area->GetPIDLabel());
    CHECK(static_cast<DL_Text*>(area->GetPIDLabel())->m_text == "P1");
    // The label has to belong to the target's list, not to the list it was copied from.
    CHECK(area->GetPIDLabel()->m_pOwner == list);
    // One step takes back the boxes and the label together, since PasteInUndo wraps the whole
    // paste.
    REQUIRE(Undo());
    CHECK(list->IsEmpty());
}

TEST_CASE("The picture formats are rendered on request and all of them when the owner goes", "[clipboard]")
{
    ClipboardFixture f;
    f.AddLabelledSelection();
    {
        CPlotDocPin pin(f.source.doc);
        REQUIRE(CopySelection(f.source.hwnd));
    }
    // The target's window opens the clipboard, but the source view stays its owner and is asked to
    // render each format at the moment it is requested.
    REQUIRE(OpenClipboard(f.target.hwnd));
    HENHMETAFILE emf = (HENHMETAFILE)GetClipboardData(CF_ENHMETAFILE);
    REQUIRE(emf);
    ENHMETAHEADER header;
    REQUIRE(GetEnhMetaFileHeader(emf, sizeof header, &header));
    // 2000 x 1000 page units at 1000 per inch, in hundredths of a millimetre.
    CHECK(std::abs(header.rclFrame.right - header.rclFrame.left - 5105) <= 30);
    CHECK(std::abs(header.rclFrame.bottom - header.rclFrame.top - 2565) <= 30);
    // Handles from GetClipboardData stay the clipboard's property. They are unlocked after reading
    // but not freed.
    HANDLE dib = GetClipboardData(CF_DIB);
    REQUIRE(dib);
    const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)GlobalLock(dib);
    // The selection's extent includes the outline: 2010 x 1010 page units.
    CHECK(std::abs(bih->biWidth - 193) <= 1);
    // A bitmap stored top-down has a negative height, so only the size is compared.
    CHECK(std::abs(std::abs(bih->biHeight) - 97) <= 1);
    GlobalUnlock(dib);
    HANDLE pict = GetClipboardData(CF_METAFILEPICT);
    REQUIRE(pict);
    const METAFILEPICT* mp = (const METAFILEPICT*)GlobalLock(pict);
    CHECK(mp->mm == MM_ANISOTROPIC);
    CHECK(std::abs(mp->xExt - 5105) <= 30);
    CHECK(mp->hMF != NULL);
    GlobalUnlock(pict);
    CloseClipboard();

    SECTION("closing the view renders what is left and frees the kept copy")
    {
        // Windows asks a clipboard owner that is being destroyed to render everything still
        // outstanding. Without that, the formats would vanish together with the view.
        f.source.view->DestroyWindow();
        CHECK_FALSE(HasClipboardMetafile());
        // The source window is gone by now, so the clipboard has to be opened with the target's.
        REQUIRE(OpenClipboard(f.target.hwnd));
        CHECK(GetClipboardData(CF_ENHMETAFILE) != NULL);
        CHECK(GetClipboardData(CF_DIB) != NULL);
        CHECK(GetClipboardData(NativeFormat()) != NULL);
        CloseClipboard();
    }
    SECTION("another owner emptying the clipboard frees the kept copy")
    {
        EmptyTheClipboard(f.target.hwnd);
        CHECK_FALSE(HasClipboardMetafile());
    }
}

TEST_CASE("Large copies: the picture's extents are capped with 5066, the bitmap is scaled down", "[clipboard]")
{
    ClipboardFixture f;
    {
        CPlotDocPin pin(f.source.doc);
        // 220000 by 100000 units are 220 by 100 inches, or 558800 hundredths of a millimetre
        // across, far above 65535.
        AddBox(CurrentList(f.source.doc), -110000, -50000, 110000, 50000);
        REQUIRE(CopySelection(f.source.hwnd));
    }
    ReportCapture log{MSG_LEVEL_ERROR};
    // The cap on the picture's extents is tested under this platform setting, which is put back
    // before the test ends.
    CAppSettings::SetPlatform(PLATFORM_WIN9X);
    REQUIRE(OpenClipboard(f.target.hwnd));
    HANDLE pict = GetClipboardData(CF_METAFILEPICT);
    REQUIRE(pict);
    const METAFILEPICT* mp = (const METAFILEPICT*)GlobalLock(pict);
    CHECK(mp->xExt == 65535);
    // The height shrinks in proportion: 65535 * 100 / 220 is 29788.
    CHECK(std::abs(mp->yExt - 65535 * 100 / 220) <= 2);
    GlobalUnlock(pict);
    HANDLE dib = GetClipboardData(CF_DIB);
    REQUIRE(dib);
    const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)GlobalLock(dib);
    // At 96 pixels to the inch the width would be about 21120 pixels, so it is held at 16384 and
    // the height follows at about 7447.
    CHECK(bih->biWidth == 16384);
    CHECK(std::abs(std::abs(bih->biHeight) - 16384 * 100 / 220) <= 2);
    GlobalUnlock(dib);
    CloseClipboard();
    CAppSettings::SetPlatform(PLATFORM_NT);
    CHECK(log.Count("Clipboard metafile size exceeded.  Resetting to max") == 1);
}

TEST_CASE("Damaged or foreign native blocks paste nothing and say why", "[clipboard]")
{
    ClipboardFixture f;
    f.AddLabelledSelection();
    std::vector<BYTE> sound;
    {
        CPlotDocPin pin(f.source.doc);
        // This block comes straight from the renderer and never reaches the clipboard, so the test
        // has to free it.
        HANDLE block = RenderNativeFormat(f.source.hwnd);
        REQUIRE(block);
        sound = BytesOf(block);
        GlobalFree(block);
    }
    // The patches below write up to offset 24, so this length keeps them inside the stream.
    REQUIRE(sound.size() > 40);
    // Returns a copy of the sound stream with some bytes overwritten in place. The length stays
    // the same, so each case differs from a good stream in one spot only.
    auto with = [&](size_t at, std::vector<BYTE> bytes) {
        std::vector<BYTE> out = sound;
        std::copy(bytes.begin(), bytes.end(), out.begin() + at);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        const char* message;
    };
    const char* kBad = "'Clipboard' is not a valid Orrelin Object file";
    // Values are little-endian. The sound stream starts with 0x2992 and then version 0x0106, so
    // the patch at offset 2 makes it 0x0107. At offset 4, the bytes 10 27 00 00 give 10000, which
    // lies beyond the selection's right edge near 1000 and so inverts the extent.
    const std::vector<Case> cases = {
        {"bad magic", with(0, {0x34, 0x12}), kBad},
        {"newer version", with(2, {0x07, 0x01}), "Unable to read newer file format"},
        {"inverted extent", with(4, {0x10, 0x27, 0, 0}), kBad},
        {"extent beyond the coordinate space", with(16, {0, 0, 0, 0x40}), kBad},
        {"fill table tag", with(20, {0x00, 0x00}), kBad},
        {"fill table count past its capacity", with(22, {0xFF, 0xFF}), kBad},
        {"cut short", std::vector<BYTE>(sound.begin(), sound.begin() + sound.size() / 2), kBad},
        {"only the magic", {0x92, 0x29}, kBad},
    };
    CCurrentDocGuard targetGuard(f.target.doc, f.target.view);
    CPlotDocPin pin(f.target.doc);
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // A new capture for each case, so the count covers this case alone.
        ReportCapture log{MSG_LEVEL_ERROR};
        PutOnClipboard(f.target.hwnd, NativeFormat(), BlockOf(c.bytes));
        CHECK_FALSE(PasteInUndo(f.target.hwnd, CLIP_ROW_NATIVE));
        CHECK(log.Count(c.message) == 1);
        // Even a stream cut off halfway must leave no objects behind.
        CHECK(CurrentList(f.target.doc)->IsEmpty());
    }
    SECTION("an empty clipboard")
    {
        EmptyTheClipboard(f.target.hwnd);
        ReportCapture log{MSG_LEVEL_ERROR};
        CHECK(FindPasteFormat() == -1);
        CHECK_FALSE(PasteFromClipboard(f.target.hwnd, PASTE_FIRST_SUITABLE));
        CHECK_FALSE(PasteFromClipboard(f.target.hwnd, CLIP_ROW_NATIVE));
        // Both calls are refused, yet the message appears only once between them.
        CHECK(log.Count("No data in clipboard") == 1);
    }
}

TEST_CASE("Cut copies and deletes in one undo step; placement can be cancelled", "[clipboard]")
{
    ClipboardFixture f;
    f.AddLabelledSelection();
    DisplayList* list = CurrentList(f.source.doc);
    // Goes through the view's command handler, so copying, deleting and the undo step are tested
    // together.
    f.source.view->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    CHECK(CountType(list, DO_AREA) == 0);
    CHECK(IsClipboardFormatAvailable(NativeFormat()));
    {
        CPlotDocPin pin(f.source.doc);
        // A single Undo must bring back both boxes.
        REQUIRE(Undo());
    }
    CHECK(CountType(list, DO_AREA) == 2);

    CCurrentDocGuard targetGuard(f.target.doc, f.target.view);
    CPlotDocPin pin(f.target.doc);
    SECTION("Escape")
    {
        QueueKey(f.target.hwnd, VK_ESCAPE);
        CHECK_FALSE(PasteInUndo(f.target.hwnd, PASTE_FIRST_SUITABLE));
    }
    SECTION("a press outside the client area")
    {
        // Lies beyond the client area, which the placement takes as a cancel.
        QueueClick(f.target.hwnd, 1000, 1000);
        CHECK_FALSE(PasteInUndo(f.target.hwnd, PASTE_FIRST_SUITABLE));
    }
    SECTION("quiet mode centres it without asking")
    {
        // In quiet mode there is no wait for a click, so nothing is queued here. The hook is
        // global and is removed right after the paste.
        SetPastePlacementQuietQuery([]() -> BOOL { return TRUE; });
        CHECK(PasteInUndo(f.target.hwnd, PASTE_FIRST_SUITABLE));
        SetPastePlacementQuietQuery(NULL);
        const POINT centre = f.target.LogicalAt(f.target.Client().x / 2, f.target.Client().y / 2);
        RECT extent;
        REQUIRE(CurrentList(f.target.doc)->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE));
        CHECK(std::abs((extent.left + extent.right) / 2 - centre.x) <= 10);
    }
}

TEST_CASE("Text from the clipboard becomes an escaped text object at the placed point", "[clipboard]")
{
    ClipboardFixture f;
    CPlotDocPin pin(f.source.doc);
    DisplayList* list = CurrentList(f.source.doc);
    SECTION("text")
    {
        REQUIRE(CopyTextToClipboard(f.source.hwnd, "Rivers {north}\\south"));
        CHECK(FindPasteFormat() == CLIP_ROW_TEXT);
        const POINT at = f.source.LogicalAt(100, 100);
        QueueClick(f.source.hwnd, 100, 100);
        REQUIRE(PasteInUndo(f.source.hwnd, PASTE_FIRST_SUITABLE));
        REQUIRE(list->GetCount() == 1);
        DL_Text* text = dynamic_cast<DL_Text*>(list->GetFirstObject());
        REQUIRE(text);
        // A backslash is put before each brace and before the backslash itself, so the pasted text
        // shows these characters as they were copied.
        CHECK(text->m_text == "Rivers \\{north\\}\\\\south");
        CHECK(text->IsSelected());
        CHECK(std::abs((text->m_rect.left + text->m_rect.right) / 2 - at.x) <= 2);
    }
    SECTION("an empty text pastes nothing and succeeds")
    {
        REQUIRE(CopyTextToClipboard(f.source.hwnd, ""));
        // The call returns true although no object is made, so success alone does not promise a
        // new object.
        CHECK(PasteFromClipboard(f.source.hwnd, CLIP_ROW_TEXT));
        CHECK(list->IsEmpty());
    }
}

TEST_CASE("Metafile pictures, enhanced metafiles and bitmaps are sized and placed", "[clipboard]")
{
    ClipboardFixture f;
    CPlotDocPin pin(f.source.doc);
    DisplayList* list = CurrentList(f.source.doc);
    // Makes a new metafile on every call, because the clipboard takes over the one it is given
    // together with its block.
    auto windowsMetafile = [] {
        HDC dc = CreateMetaFileA(NULL);
        Rectangle(dc, 0, 0, 30, 10);
        return CloseMetaFile(dc);
    };
    auto picture = [&](LONG mm, LONG x, LONG y) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
        METAFILEPICT* p = (METAFILEPICT*)GlobalLock(block);
        *p = {mm, x, y, windowsMetafile()};
        GlobalUnlock(block);
        return block;
    };
    struct Case {
        LONG x, y;
        LONG width, height;
    };
    // Negative extents give only a ratio, and the longer side becomes 2000 units: -300 by -100
    // turns into 2000 by 667. Zero extents give a square of 2000. Positive extents are hundredths
    // of a millimetre, so 2540 by 1270 is one inch by half an inch, or 1000 by 500.
    const Case cases[] = {
        {-300, -100, 2000, 667},
        {-100, -300, 667, 2000},
        {0, 0, 2000, 2000},
        {2540, 1270, 1000, 500},
    };
    for (const Case& c : cases) {
        CAPTURE(c.x, c.y);
        PutOnClipboard(f.source.hwnd, CF_METAFILEPICT, picture(MM_ANISOTROPIC, c.x, c.y));
        QueueClick(f.source.hwnd, 200, 150);
        REQUIRE(PasteInUndo(f.source.hwnd, CLIP_ROW_PICTURE));
        DisplayObject* object = list->GetLastObject();
        REQUIRE(object->GetTypeCode() == DO_METAFILE);
        CHECK(std::abs(object->m_rect.right - object->m_rect.left - c.width) <= 2);
        CHECK(std::abs(object->m_rect.bottom - object->m_rect.top - c.height) <= 2);
    }
    SECTION("a mapping mode other than isotropic or anisotropic")
    {
        ReportCapture log{MSG_LEVEL_ERROR};
        // No click is queued, since this picture has to be refused before placement begins.
        PutOnClipboard(f.source.hwnd, CF_METAFILEPICT, picture(MM_TEXT, 100, 100));
        CHECK_FALSE(PasteInUndo(f.source.hwnd, CLIP_ROW_PICTURE));
        CHECK(log.Count("Unknown mapping mode in metafile") == 1);
    }
    SECTION("an enhanced metafile by its frame")
    {
        // 5080 by 2540 hundredths of a millimetre is 2 by 1 inches, hence 2000 by 1000 units. The
        // size of the rectangle drawn inside does not matter.
        const RECT frame = {0, 0, 5080, 2540};
        HDC dc = CreateEnhMetaFileA(NULL, NULL, &frame, NULL);
        Rectangle(dc, 0, 0, 50, 20);
        PutOnClipboard(f.source.hwnd, CF_ENHMETAFILE, CloseEnhMetaFile(dc));
        QueueClick(f.source.hwnd, 200, 150);
        REQUIRE(PasteInUndo(f.source.hwnd, CLIP_ROW_ENHMETAFILE));
        DisplayObject* object = list->GetLastObject();
        CHECK(object->GetTypeCode() == DO_METAFILE);
        CHECK(std::abs(object->m_rect.right - object->m_rect.left - 2000) <= 2);
        CHECK(std::abs(object->m_rect.bottom - object->m_rect.top - 1000) <= 2);
    }
    SECTION("a bitmap by its pixels at the screen's resolution")
    {
        const int w = 96, h = 48;
        // Rows of a DIB are padded to whole 32-bit units. Here 96 * 24 is 2304 bits, already a
        // multiple of 32, so a row takes 288 bytes.
        const DWORD row = ((w * 24 + 31) & ~31) / 8;
        // Zeroed memory leaves the compression field at 0, which means plain RGB, and makes all
        // pixels black.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + row * h);
        BITMAPINFOHEADER* bih = (BITMAPINFOHEADER*)GlobalLock(block);
        bih->biSize = sizeof *bih;
        bih->biWidth = w;
        bih->biHeight = h;
        bih->biPlanes = 1;
        bih->biBitCount = 24;
        GlobalUnlock(block);
        PutOnClipboard(f.source.hwnd, CF_DIB, block);
        QueueClick(f.source.hwnd, 200, 150);
        REQUIRE(PasteInUndo(f.source.hwnd, CLIP_ROW_DIB));
        DisplayObject* object = list->GetLastObject();
        CHECK(object->GetTypeCode() == DO_BITMAP);
        // 96 pixels make one inch, or 1000 units, on a screen of 96 pixels to the inch.
        CHECK(std::abs(object->m_rect.right - object->m_rect.left - 1000) <= 2);
        CHECK(std::abs(object->m_rect.bottom - object->m_rect.top - 500) <= 2);
    }
}

TEST_CASE("More than 1000 pasted objects add the undo freeze marker", "[clipboard]")
{
    ClipboardFixture f;
    {
        CPlotDocPin pin(f.source.doc);
        DisplayList* list = CurrentList(f.source.doc);
        // 1001 is the smallest number above the limit. The boxes are 5 wide and 10 apart, so they
        // do not overlap.
        for (int i = 0; i < 1001; ++i)
            AddBox(list, i * 10, 0, i * 10 + 5, 5);
        REQUIRE(CopySelection(f.source.hwnd));
    }
    CCurrentDocGuard targetGuard(f.target.doc, f.target.view);
    CPlotDocPin pin(f.target.doc);
    SetPastePlacementQuietQuery([]() -> BOOL { return TRUE; });
    // Opened by hand and not through PasteInUndo, so that the record is still open when its
    // entries are counted below.
    REQUIRE(BeginUndo(IDS_UNDO_PASTE));
    REQUIRE(PasteFromClipboard(f.target.hwnd, CLIP_ROW_NATIVE));
    SetPastePlacementQuietQuery(NULL);
    CUndoRecord* record = GetCurrentUndoRecord();
    int markers = 0;
    for (DWORD i = 0; i < record->entryCount; ++i)
        markers += record->GetEntries()[i].kind == UNDO_FREEZE_MARKER;
    // One marker for the whole paste, not one for each object past the limit.
    CHECK(markers == 1);
    EndUndo(TRUE);
    CHECK(CountType(CurrentList(f.target.doc), DO_AREA) == 1001);
}

TEST_CASE("Paste Special lists what can be pasted and remembers the choice", "[clipboard]")
{
    ClipboardFixture f;
    f.AddLabelledSelection();
    CPlotDocPin pin(f.source.doc);
    REQUIRE(CopySelection(f.source.hwnd));
    // These stored lines are what the dialog starts from, so the bitmap row should come up
    // selected.
    StoreSettingLine("PasteFmt* = device independent bitmap", FALSE);
    StoreSettingLine("PasteBreak* = n", FALSE);
    std::vector<std::string> items;
    int selected = -1;
    BOOL boxEnabled = TRUE;
    CPromptScript script;
    // This runs while the dialog is open inside RunPasteSpecial. It fills the locals by reference,
    // and they are checked once the call has returned.
    script.AnswerDialog(IDD_CLIPBOARD_FORMATS, [&](HWND dialog) {
        char title[64];
        GetWindowTextA(dialog, title, sizeof title);
        CHECK(std::string(title) == "Clipboard Formats");
        HWND list = GetDlgItem(dialog, IDC_CLIPBOARD_FORMAT_LIST);
        const int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[64];
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            items.push_back(text);
        }
        selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
        boxEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_CLIPBOARD_BREAK_APART));
        SendMessageA(list, LB_SETCURSEL, 2, 0);
        // LB_SETCURSEL sends no notification of its own, so the dialog has to be told by hand
        // before it updates the break-apart box.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CLIPBOARD_FORMAT_LIST, LBN_SELCHANGE), (LPARAM)list);
        // For the Picture row the box is usable only if a metafile breaker is installed.
        CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_CLIPBOARD_BREAK_APART)) == HasMetafileBreaker());
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SetPastePlacementQuietQuery([]() -> BOOL { return TRUE; });
    CHECK(RunPasteSpecial(f.source.hwnd));
    SetPastePlacementQuietQuery(NULL);
    CHECK(script.GetErrors().empty());
    CHECK(items == std::vector<std::string>{"Orrelin Object", "Enhanced Metafile", "Picture", "Device Independent Bitmap"});
    CHECK(selected == 3);
    // Read while the bitmap row was still selected, and a bitmap cannot be broken apart.
    CHECK_FALSE(boxEnabled);
    CString remembered;
    GetCStringSetting(DS_PasteFmt, "", &remembered);
    // The row picked in the dialog replaces the stored bitmap setting.
    CHECK(remembered == "Picture");
    CHECK(CurrentList(f.source.doc)->GetLastObject()->GetTypeCode() == DO_METAFILE);

    SECTION("with a prism map as the current layer only text is offered")
    {
        f.source.doc->m_layers.m_pCurrent->m_wMapType = MAP_PRISM;
        CHECK(FindPasteFormat() == -1);
        // Objects are on the clipboard, but none of their formats may go into this kind of layer,
        // so there is nothing to list.
        CHECK_FALSE(RunPasteSpecial(f.source.hwnd));
        REQUIRE(CopyTextToClipboard(f.source.hwnd, "x"));
        CHECK(FindPasteFormat() == CLIP_ROW_TEXT);
        f.source.doc->m_layers.m_pCurrent->m_wMapType = MAP_BASE;
    }
}

TEST_CASE("A second process reads the rendered formats and hands a native stream back", "[clipboard]")
{
    ClipboardFixture f;
    f.AddLabelledSelection();
    {
        CPlotDocPin pin(f.source.doc);
        REQUIRE(CopySelection(f.source.hwnd));
    }
    const std::string read = RunPeer("read");
    CAPTURE(read);
    CHECK(read.find("native 2992 0106") != std::string::npos);
    int w = 0, h = 0;
    // If the word is missing, find gives npos and min limits it to the end of the text. sscanf
    // then sees an empty string and the REQUIRE fails cleanly.
    REQUIRE(sscanf(read.c_str() + std::min(read.size(), read.find("dib ")), "dib %d %d", &w, &h) == 2);
    CHECK(std::abs(w - 193) <= 1);
    CHECK(std::abs(h - 97) <= 1);
    REQUIRE(sscanf(read.c_str() + std::min(read.size(), read.find("emf ")), "emf %d %d", &w, &h) == 2);
    CHECK(std::abs(w - 5105) <= 30);
    CHECK(std::abs(h - 2565) <= 30);

    // The peer puts the bytes it read back as its own clipboard contents.
    const std::string wrote = RunPeer("write");
    CHECK(wrote.find("wrote") != std::string::npos);
    CCurrentDocGuard targetGuard(f.target.doc, f.target.view);
    CPlotDocPin pin(f.target.doc);
    // The peer emptied the clipboard before writing, so this process lost ownership and with it
    // the kept metafile.
    CHECK_FALSE(HasClipboardMetafile());
    REQUIRE(FindPasteFormat() == CLIP_ROW_NATIVE);
    QueueClick(f.target.hwnd, 200, 150);
    REQUIRE(PasteInUndo(f.target.hwnd, PASTE_FIRST_SUITABLE));
    CHECK(CountType(CurrentList(f.target.doc), DO_AREA) == 2);
    CHECK(CountType(CurrentList(f.target.doc), DO_PID) == 1);
}

// The second process of the test above, started with the environment variable set.
TEST_CASE("clipboard peer", "[.peer]")
{
    // Without the variable the mode stays empty, and the test leaves just an empty report.
    char mode[16] = "";
    GetEnvironmentVariableA("ORRELIN_CLIPBOARD_PEER", mode, sizeof mode);
    std::ofstream out(PeerPath());
    // Registering the same name gives the same number in both processes, which is how the peer
    // finds the native stream.
    const UINT native = RegisterClipboardFormatA("Orrelin Object");
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // Carries the stream from the "read" run to the "write" run, so the "read" run must come
    // first.
    const std::string bytesPath = std::string(dir) + "clipboard_peer.bin";
    // A real window is needed as owner: after EmptyClipboard with a null window, SetClipboardData
    // fails.
    HWND window = CreateWindowA("STATIC", "peer", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    if (std::string(mode) == "read" && OpenClipboard(window)) {
        if (HANDLE block = GetClipboardData(native)) {
            const std::vector<BYTE> bytes = BytesOf(block);
            std::ofstream(bytesPath, std::ios::binary).write((const char*)bytes.data(), bytes.size());
            char line[64];
            // The bytes of each word are swapped for printing, so 92 29 06 01 appears as "2992
            // 0106".
            sprintf(line, "native %02x%02x %02x%02x\n", bytes[1], bytes[0], bytes[3], bytes[2]);
            out << line;
        }
        if (HANDLE dib = GetClipboardData(CF_DIB)) {
            const BITMAPINFOHEADER* bih = (const BITMAPINFOHEADER*)GlobalLock(dib);
            out << "dib " << bih->biWidth << " " << std::abs(bih->biHeight) << "\n";
            GlobalUnlock(dib);
        }
        if (HENHMETAFILE emf = (HENHMETAFILE)GetClipboardData(CF_ENHMETAFILE)) {
            ENHMETAHEADER h;
            GetEnhMetaFileHeader(emf, sizeof h, &h);
            out << "emf " << h.rclFrame.right - h.rclFrame.left << " " << h.rclFrame.bottom - h.rclFrame.top << "\n";
        }
        CloseClipboard();
    } else if (std::string(mode) == "write" && OpenClipboard(window)) {
        std::ifstream in(bytesPath, std::ios::binary);
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EmptyClipboard();
        // The data itself is handed over, not a promise to render it, so it stays on the clipboard
        // after this process has ended.
        if (!bytes.empty() && SetClipboardData(native, BlockOf(bytes)))
            out << "wrote\n";
        CloseClipboard();
    }
    DestroyWindow(window);
}

namespace {

// What the stand-in break-apart makes of any metafile: boxes with hairlines.
int s_breakMode = 0;
// With a width of 0 the outline adds nothing to the extent of the boxes.
const LINEBUNDLE kHairline = {RGB(0, 0, 0), 0, 0, 0};

// s_breakMode picks the outcome: 0 succeeds without objects, 1 leaves one object without a usable
// extent, 2 makes two boxes, and anything else fails.
BOOL FakeBreakApart(HANDLE, BYTE, DisplayList* target)
{
    // The boxes touch at (10, 10) and each spans half of the 20 by 20 whole, so their scaled size
    // is easy to predict.
    const tagGRECT boxes[2] = {{0, 0, 10, 10}, {10, 10, 20, 20}};
    switch (s_breakMode) {
    case 0:
        return TRUE;
    case 1: {
        DL_Solid* s = CreateSolid(target, DO_RECTANGLE, 0, 0.0, &boxes[0], &kHairline, &kFill, 0.0, 0, 1);
        // Left is set greater than right, so the object exists but its extent has no width.
        s->m_rect = {10, 0, 0, 10};
        return TRUE;
    }
    case 2:
        for (const tagGRECT& r : boxes)
            CreateSolid(target, DO_RECTANGLE, 0, 0.0, &r, &kHairline, &kFill, 0.0, 0, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

TEST_CASE("A metafile broken apart: no objects, no extent, and the objects scaled into the placed box",
          "[clipboard]")
{
    ClipboardFixture f;
    CPlotDocPin pin(f.source.doc);
    DisplayList* list = CurrentList(f.source.doc);
    SetMetafileBreaker(FakeBreakApart);
    SetPastePlacementQuietQuery([]() -> BOOL { return TRUE; });
    // One inch each way, so the placed box measures 1000 by 1000 units.
    const RECT frame = {0, 0, 2540, 2540};
    HDC dc = CreateEnhMetaFileA(NULL, NULL, &frame, NULL);
    Rectangle(dc, 0, 0, 20, 20);
    PutOnClipboard(f.source.hwnd, CF_ENHMETAFILE, CloseEnhMetaFile(dc));
    struct Case {
        int mode;
        BOOL pasted;
        const char* message;
    };
    // The mode that succeeds comes last. The failing ones must add nothing, so the two boxes
    // counted afterwards can only be its own.
    const Case cases[] = {
        {0, FALSE, "File contains no known objects"},
        {1, FALSE, "The pasted metafile has no width or height"},
        {3, FALSE, NULL},
        {2, TRUE, NULL},
    };
    for (const Case& c : cases) {
        CAPTURE(c.mode);
        s_breakMode = c.mode;
        ReportCapture log{MSG_LEVEL_ERROR};
        CHECK(PasteInUndo(f.source.hwnd, PASTE_ENHMETAFILE_APART) == c.pasted);
        if (c.message)
            CHECK(log.Count(c.message) == 1);
    }
    SetPastePlacementQuietQuery(NULL);
    SetMetafileBreaker(NULL);
    // The two boxes fill the placed inch square, one in each corner.
    REQUIRE(CountType(list, DO_RECTANGLE) == 2);
    RECT extent;
    REQUIRE(list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE));
    CHECK(std::abs(extent.right - extent.left - 1000) <= 30);
    CHECK(std::abs(extent.bottom - extent.top - 1000) <= 30);
    const RECT& first = list->GetFirstObject()->m_rect;
    // The first box is 10 of the 20 units wide, so it takes half of the 1000.
    CHECK(std::abs(first.right - first.left - 500) <= 30);
    REQUIRE(Undo());
    CHECK(list->IsEmpty());
}

TEST_CASE("Paste Special with the break-apart box pastes a picture as objects", "[clipboard]")
{
    ClipboardFixture f;
    CPlotDocPin pin(f.source.doc);
    HDC dc = CreateMetaFileA(NULL);
    Rectangle(dc, 0, 0, 20, 20);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    METAFILEPICT* p = (METAFILEPICT*)GlobalLock(block);
    *p = {MM_ANISOTROPIC, 2540, 2540, CloseMetaFile(dc)};
    GlobalUnlock(block);
    PutOnClipboard(f.source.hwnd, CF_METAFILEPICT, block);
    // Both choices come from the settings: the Picture row and a ticked break-apart box.
    StoreSettingLine("PasteFmt* = picture", FALSE);
    StoreSettingLine("PasteBreak* = y", FALSE);
    // A breaker has to be installed before the dialog opens, or the box would be disabled.
    SetMetafileBreaker(FakeBreakApart);
    s_breakMode = 2;
    SetPastePlacementQuietQuery([]() -> BOOL { return TRUE; });
    std::string selected;
    BOOL checked = FALSE, enabled = FALSE;
    CPromptScript script;
    // Reads the dialog without changing anything in it, so the paste uses the stored choices.
    script.AnswerDialog(IDD_CLIPBOARD_FORMATS, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_CLIPBOARD_FORMAT_LIST);
        char text[64] = "";
        SendMessageA(list, LB_GETTEXT, SendMessageA(list, LB_GETCURSEL, 0, 0), (LPARAM)text);
        selected = text;
        checked = IsDlgButtonChecked(dialog, IDC_CLIPBOARD_BREAK_APART) == BST_CHECKED;
        enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_CLIPBOARD_BREAK_APART));
    });
    CHECK(RunPasteSpecial(f.source.hwnd));
    SetPastePlacementQuietQuery(NULL);
    SetMetafileBreaker(NULL);
    CHECK(script.GetErrors().empty());
    CHECK(selected == "Picture");
    CHECK(checked);
    CHECK(enabled);
    CHECK(CountType(CurrentList(f.source.doc), DO_RECTANGLE) == 2);
    // The picture must arrive as its two boxes alone, with no metafile object beside them.
    CHECK(CountType(CurrentList(f.source.doc), DO_METAFILE) == 0);
}
