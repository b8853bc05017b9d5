// The digitizing tool on a real map view: clicks and keys posted into the view, the units dialog
// and the save prompt answered by the prompt script, the results read from the editor window.
#include <catch2/catch.hpp>
#include "tests/support/Reports.h"
#include "tests/view/ToolFixture.h"
#include "calibration/DigitEditWindow.h"
#include "calibration/DigitizeTool.h"
#include "document/Projection.h"
#include "resources/resource.h"

#include <afxres.h>
#include <dlgs.h>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Holds at most 4095 characters; a longer text comes back cut, so the tests keep their texts
// short.
std::string Text(HWND window)
{
    char text[4096] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// GetTempPathA ends its result with a backslash, so the name is simply appended. An empty name
// gives the folder itself, which one test uses as a path that cannot be written.
std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

std::string ReadBytes(const std::string& path)
{
    std::string out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // The marker keeps a file that is missing or locked apart from one that is there but empty.
    if (f == INVALID_HANDLE_VALUE)
        return "<none>";
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, NULL) && n > 0)
        out.append(buffer, n);
    CloseHandle(f);
    return out;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &n, NULL);
    CloseHandle(f);
}

// The file name field is an edit control in the older common dialogs and the combo box cmb13 in
// the newer ones, so both identifiers are tried.
HWND NameField(HWND dialog)
{
    HWND field = GetDlgItem(dialog, edt1);
    return field != NULL ? field : GetDlgItem(dialog, cmb13);
}

// Selects the units entry with the code in dialog 509's combo.
void ChooseUnits(HWND dialog, int code)
{
    // The entry is found by its item data and not by its position or text. If no entry carries the
    // code, the selection stays as it was.
    HWND combo = GetDlgItem(dialog, 100);
    const int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i)
        if ((int)SendMessageA(combo, CB_GETITEMDATA, i, 0) == code)
            SendMessageA(combo, CB_SETCURSEL, i, 0);
}

int ChosenUnits(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, 100);
    return (int)SendMessageA(combo, CB_GETITEMDATA, SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
}

// A box that can carry an identifier, as areas, curves, points and solids do.
class IdBox : public BoxShape
{
public:
    explicit IdBox(RECT r) : BoxShape(r, DO_POINT) {}
    BOOL IsBoundaryObject() override { return TRUE; }
};

// A map of 500 by 400 map units on a page of 5000 by 4000 logical units (one map unit per
// pixel), y up, with a point so that Digitize is enabled; the numbers in two decimals.
struct DigitizeFixture : ToolFixture {
    // The world rectangle has 400 at its top and 0 at its bottom, which makes y grow upwards. A
    // click at pixel (100, 100) is therefore map point (100, 300). Without the object the list
    // stays empty and Digitize is disabled.
    explicit DigitizeFixture(bool withObject = true)
    {
        doc->m_mapSettings.pageRef.SetRect(0, 0, 5000, 4000);
        doc->m_mapSettings.world.SetRect(0, 400, 500, 0);
        InitLabelFormat(&doc->m_defNumberFormat);
        if (withObject)
            list->AddObject(new IdBox({1000, 1000, 1200, 1200}));
    }
    ~DigitizeFixture()
    {
        // Whatever a test left, the tools go without a prompt.
        if (CDigitizeTool* tool = Tool()) {
            // Clearing the flags drops the mark of changed text, which would otherwise bring up
            // the save prompt with nobody to answer it. The popped tool is deleted here, while the
            // document of the base fixture still exists.
            tool->m_wFlags = 0;
            delete doc->PopTool();
        }
    }
    // NULL both when no tool is current and when the current one is of another type, so the tests
    // use it to see that digitizing has ended.
    CDigitizeTool* Tool() { return dynamic_cast<CDigitizeTool*>(doc->GetCurrentTool()); }
    void Start()
    {
        // Under a projection this opens the units dialog, so its answer has to be scripted before
        // the call. A cancelled dialog leaves no tool and would stop the test at the next line.
        OnDigitize();
        REQUIRE(Tool() != NULL);
    }
    void Click(int x, int y)
    {
        // The button messages are posted and then drained, so the click has been handled in full,
        // editor and marker included, before the caller looks at the result.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Post(WM_LBUTTONUP, 0, x, y);
        DrainMessages();
    }
    void Escape()
    {
        PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        DrainMessages();
    }
    // NULL also when the tool itself is gone. A test that wants to know whether the window was
    // destroyed has to keep the handle from before and ask IsWindow.
    HWND Editor() { return Tool() != NULL ? Tool()->m_hFrame : NULL; }
    HWND Edit() { return Tool() != NULL ? Tool()->m_hEdit : NULL; }
};

// The place and size of the editor window as it is created.
RECT g_created;
HHOOK g_hook;
// A CBT hook sees the creation parameters before the window is placed, so it catches the size
// first asked for even if the window is moved afterwards. The width and height are stored in the
// right and bottom members of g_created.
LRESULT CALLBACK RecordCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = ((CBT_CREATEWNDA*)lParam)->lpcs;
        char name[32] = "";
        GetClassNameA((HWND)wParam, name, sizeof name);
        if (std::string(name) == DIGIT_EDIT_CLASS)
            g_created = {cs->x, cs->y, cs->cx, cs->cy};
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

} // namespace

TEST_CASE("Without a projection Digitize asks nothing; clicks list map coordinates in order and leave red marks")
{
    {
        // The inner scope destroys this fixture before the next one sets up its own document and
        // view.
        DigitizeFixture empty(false);
        CHECK_FALSE(IsDigitizeEnabled());
    }
    DigitizeFixture f;
    CHECK(IsDigitizeEnabled());
    CHECK_FALSE(IsDigitizeChecked());
    f.Start();
    CHECK(IsDigitizeChecked());
    CDigitizeTool* tool = f.Tool();
    CHECK(tool->GetCommandId() == 1105);
    CHECK(tool->GetCursor() == LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(209)));
    CHECK(tool->GetCursor() != NULL);
    CHECK(f.Editor() == NULL);

    g_created = {};
    // The hook covers this thread and just the first click, because that click creates the editor.
    // Once the editor exists, later clicks add lines to it.
    g_hook = SetWindowsHookExA(WH_CBT, RecordCreation, NULL, GetCurrentThreadId());
    f.Click(100, 100);
    UnhookWindowsHookEx(g_hook);
    HWND editor = f.Editor();
    REQUIRE(editor != NULL);
    char name[32] = "";
    GetClassNameA(editor, name, sizeof name);
    CHECK(std::string(name) == "ZV_DigitEditFrm");
    CHECK(Text(editor) == "digit.bln");
    // Read this as position (100, 100) and size 200 by 200, not as two corners.
    CHECK(g_created == RECT{100, 100, 200, 200});
    CHECK(GetDlgItem(editor, 19) == f.Edit());
    CHECK(GetWindow(editor, GW_OWNER) == (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : NULL));
    CHECK(IsWindowVisible(editor));
    // The editor is shown without being activated, so the keys keep going to the view and the user
    // can go on clicking.
    CHECK(GetActiveWindow() != editor);

    // One map unit per pixel from (0, 400) at the top left.
    f.Click(200, 150);
    f.Click(300, 50);
    // Pixel y is turned round: 400 - 100 = 300, 400 - 150 = 250 and 400 - 50 = 350. The two
    // decimals come from the fixture's number format.
    CHECK(Text(f.Edit()) == "100.00, 300.00\r\n200.00, 250.00\r\n300.00, 350.00\r\n");

    // A marker is a red cross of 2 pixels each way at 96 dpi, drawn straight on the view.
    const COLORREF red = RGB(255, 0, 0);
    for (POINT p : {POINT{300, 50}, POINT{298, 50}, POINT{302, 50}, POINT{300, 48}, POINT{300, 52}})
        CHECK(f.Pixel(p.x, p.y) == red);
    // The first three points lie one pixel past the arms, and (301, 51) lies between two arms, so
    // a filled square would fail as well.
    for (POINT p : {POINT{303, 50}, POINT{297, 50}, POINT{300, 53}, POINT{301, 51}})
        CHECK(f.Pixel(p.x, p.y) != red);
    // The union of the three markers. The leftmost arm starts at 100 - 2 = 98 and the topmost at
    // 50 - 2 = 48; right and bottom are exclusive, so they are 300 + 3 = 303 and 150 + 3 = 153.
    CHECK(tool->m_dirty == RECT{98, 48, 303, 153});

    // A caret moved to the second line: the next line goes before it.
    const LRESULT second = SendMessageA(f.Edit(), EM_LINEINDEX, 1, 0);
    // The caret stands three characters into the line, so the check below also shows that a new
    // line is put in front of the whole line and does not split it.
    SendMessageA(f.Edit(), EM_SETSEL, second + 3, second + 3);
    f.Click(0, 0);
    CHECK(Text(f.Edit()) == "100.00, 300.00\r\n0.00, 400.00\r\n200.00, 250.00\r\n300.00, 350.00\r\n");
    // The lines are not the edit control's undo.
    CHECK(SendMessageA(f.Edit(), EM_CANUNDO, 0, 0) == 0);
    CHECK((tool->m_wFlags & DIGIT_TEXT_CHANGED) != 0);
}

TEST_CASE("The editor is sized to 28 by 18 cells of 0 and placed beside the view")
{
    // The last case needs a frame as wide as the real screen, so the width is asked for and not
    // fixed.
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        const char* what;
        int frameLeft, frameWidth;
        int expectLeft;   // -1: the editor's width left of the frame
    } cases[] = {
        {"room on the left: right edge at the view's left edge", 600, 400, -1},
        {"no room on the left: at the view's right edge", 0, 500, 500},
        {"no room on either side: at the screen's left edge", 0, screen, 0},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        DigitizeFixture f;
        // The view is resized along with the frame, since the editor is placed by the view's edges
        // and a view left at its old size would give other positions.
        f.frame->MoveWindow(c.frameLeft, 30, c.frameWidth, 400);
        f.view->MoveWindow(0, 0, c.frameWidth, 400);
        DrainMessages();
        f.Start();
        f.Click(10, 10);
        HWND editor = f.Editor();
        REQUIRE(editor != NULL);
        RECT window, client;
        GetWindowRect(editor, &window);
        GetClientRect(editor, &client);
        HDC dc = GetDC(f.Edit());
        // A fresh device context holds the system font, so the edit control's own font has to be
        // selected before measuring. The old font goes back before the context is released.
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(f.Edit(), WM_GETFONT, 0, 0));
        SIZE cell;
        GetTextExtentPoint32A(dc, "0", 1, &cell);
        SelectObject(dc, old);
        ReleaseDC(f.Edit(), dc);
        // The scroll bars come on top of the text cells. With a cell 8 pixels wide the client
        // width is 28 * 8 = 224 plus the width of a vertical scroll bar.
        CHECK(client.right == 28 * cell.cx + GetSystemMetrics(SM_CXVSCROLL));
        CHECK(client.bottom == 18 * cell.cy + GetSystemMetrics(SM_CYHSCROLL));
        const int width = window.right - window.left;
        // For the first case the right edge meets the frame: with the frame at 600 and an editor
        // 250 wide, the left edge would be at 350.
        CHECK(window.left == (c.expectLeft < 0 ? c.frameLeft - width : c.expectLeft));
        CHECK(window.top == 30);
        // The edit control fills the client area.
        RECT edit;
        GetWindowRect(GetDlgItem(editor, 19), &edit);
        CHECK(edit.right - edit.left == client.right);
    }
}

TEST_CASE("The pointer's coordinates show in status pane 2; the tool's end empties it")
{
    // Declared before the fixture and so destroyed after it: the pane is still there when the
    // fixture's destructor takes down a tool.
    GlobalStatusBar status;
    DigitizeFixture f;
    f.Start();
    // Moving the pointer is enough; no click has been made, so there is no editor and the Escape
    // below ends the tool without a prompt.
    f.Post(WM_MOUSEMOVE, 0, 250, 100);
    DrainMessages();
    CHECK(std::string(status.bar.GetPaneText(STATUS_PANE_MEASURE)) == "X=250.00, Y=300.00");
    f.Escape();
    CHECK(f.Tool() == NULL);
    CHECK(std::string(status.bar.GetPaneText(STATUS_PANE_MEASURE)).empty());
}

TEST_CASE("Escape and view commands ask to save changed text; Cancel keeps the tool and its editor")
{
    DigitizeFixture f;
    f.Start();
    // Without an editor Escape ends digitizing at once.
    f.Escape();
    CHECK(f.Tool() == NULL);

    f.Start();
    f.Click(100, 100);
    HWND editor = f.Editor();
    {
        CPromptScript script;
        // Answers are queued before the action, because the prompt opens and closes while the key
        // is being handled and the test gets control back only afterwards.
        script.AnswerMessageBox(IDCANCEL);
        f.Escape();
        REQUIRE(script.GetShown().size() == 1);
        const CPromptRecord& shown = script.GetShown()[0];
        CHECK(shown.strText == "Save changes to 'digit.bln'?");
        CHECK(shown.strCaption == AfxGetAppName());
        CHECK(shown.nType == (MB_YESNOCANCEL | MB_ICONWARNING));
        CHECK(f.Tool() != NULL);
        CHECK(IsWindow(editor));

        // A view command is refused while the prompt is cancelled.
        script.AnswerMessageBox(IDCANCEL);
        // The command reports TRUE although it did not run: the tool has consumed it. The tool
        // still being there afterwards is what shows the refusal.
        CHECK(f.view->OnCmdMsg(ID_ZOOM_TO_PAGE, CN_COMMAND, NULL, NULL));
        CHECK(f.Tool() != NULL);

        // Closing the editor asks too.
        script.AnswerMessageBox(IDCANCEL);
        SendMessageA(editor, WM_CLOSE, 0, 0);
        CHECK(IsWindow(editor));
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
    }
    // No: the tool ends, its editor closes and the marker's place is to be repainted.
    CPromptScript script;
    script.AnswerMessageBox(IDNO);
    // Clears what earlier painting left to be done, so the update region read below comes from the
    // tool's end alone.
    ValidateRect(f.hwnd, NULL);
    // Sent and not posted through Escape(): draining the queue would also deliver WM_PAINT, which
    // empties the update region before it can be read.
    SendMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    CHECK(f.Tool() == NULL);
    CHECK_FALSE(IsWindow(editor));
    RECT invalid;
    CHECK(GetUpdateRect(f.hwnd, &invalid, FALSE));
    // The single marker at (100, 100), with two pixels each way and exclusive right and bottom
    // edges.
    CHECK(invalid == RECT{98, 98, 103, 103});
    CHECK(script.GetPendingCount() == 0);
}

TEST_CASE("Digitize again ends digitizing; another view command ends it and runs")
{
    DigitizeFixture f;
    f.Start();
    f.Click(100, 100);
    // An unchanged text (no prompt): the tool's own command is consumed.
    f.Tool()->m_wFlags = 0;
    HWND editor = f.Editor();
    // The return value shows that the command was handled, and the missing tool shows that it did
    // not start a new one after ending the old.
    CHECK(f.view->OnCmdMsg(ID_DIGITIZE, CN_COMMAND, NULL, NULL));
    CHECK(f.Tool() == NULL);
    CHECK_FALSE(IsWindow(editor));

    f.Start();
    // No click was made since Start, so there is no editor and no text to ask about, and the zoom
    // command goes through at once.
    const BOOL handled = f.view->OnCmdMsg(ID_ZOOM_TO_PAGE, CN_COMMAND, NULL, NULL);
    CHECK(handled);
    CHECK(f.Tool() == NULL);
    // An update query leaves the tool alone.
    f.Start();
    AFX_CMDHANDLERINFO info = {};
    // With a handler info pointer OnCmdMsg looks up the handler without running it, as MFC does
    // when it updates menus and buttons. Ending the tool here would stop digitizing as soon as a
    // menu is opened.
    f.view->OnCmdMsg(ID_ZOOM_TO_PAGE, CN_COMMAND, NULL, &info);
    CHECK(f.Tool() != NULL);
}

TEST_CASE("With a projection the units are asked first; OK keeps the choice, Cancel starts nothing")
{
    DigitizeFixture f;
    // UTM zone 10 on the page: 100 m per pixel from (400000, 5300000) at the top left.
    f.doc->m_mapSettings.world.SetRect(400000, 5300000, 450000, 5260000);
    CProjection& projection = f.doc->m_mapSettings.projection;
    projection.m_params.type = ZVProj::PROJTYPE_UTM;
    projection.SetUTMZone(10);
    projection.ReleaseHandle();
    CHECK(GetDigitizeUnits() == 3);

    CPromptScript script;
    int shown = 0;
    // The answer runs while the dialog is open. It reads the preselected entry first and then
    // changes it, so shown holds what the dialog offered and not what was picked.
    script.AnswerDialog(509, [&](HWND d) {
        shown = ChosenUnits(d);
        ChooseUnits(d, 4);
    });
    f.Start();
    CHECK(shown == 3);
    CHECK(f.Tool()->m_units == 4);
    CHECK(GetDigitizeUnits() == 4);
    f.Click(100, 100);
    // 400000 + 100 * 100 = 410000 and 5300000 - 100 * 100 = 5290000: with units 4 the coordinates
    // of the page are listed without conversion.
    CHECK(Text(f.Edit()) == "410000.00, 5290000.00\r\n");
    f.Tool()->m_wFlags = 0;
    f.Escape();

    // Cancel: no tool, and the choice made last stays.
    script.AnswerDialog(509, [&](HWND d) {
        shown = ChosenUnits(d);
        ChooseUnits(d, 3);
    }, IDCANCEL);
    // Called directly, since Start would fail the test when no tool appears.
    OnDigitize();
    CHECK(f.Tool() == NULL);
    // The dialog opened on the 4 accepted before. The 3 picked in it was dropped with Cancel, as
    // the next check shows.
    CHECK(shown == 4);
    CHECK(GetDigitizeUnits() == 4);

    // Longitude and latitude through the projection's inverse.
    script.AnswerDialog(509, [&](HWND d) { ChooseUnits(d, 3); });
    f.Start();
    f.Click(100, 100);
    const std::string line = Text(f.Edit());
    // atof stops at the comma, which ends the longitude, and skips the blank after it before the
    // latitude.
    const double lon = atof(line.c_str()), lat = atof(line.c_str() + line.find(',') + 1);
    // Zone 10 has its central meridian at -123 with an easting of 500000. The point lies 90 km
    // west of it, about 1.2 degrees at this latitude, which gives -124.2.
    CHECK(lon == Approx(-124.2).margin(0.2));
    CHECK(lat == Approx(47.75).margin(0.2));
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);
}

TEST_CASE("Save As and Save write the blocks and retitle the editor; Open replaces the text")
{
    DigitizeFixture f;
    f.Start();
    f.Click(100, 100);
    f.Click(200, 100);
    HWND editor = f.Editor();
    CDigitizeTool* tool = f.Tool();
    const std::string path = TempPath("digitizetool_test.bln");
    // A file left by an earlier run would bring up the question whether to replace it, which has
    // no answer queued.
    DeleteFileA(path.c_str());

    CPromptScript script;
    std::string startName;
    script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
        startName = Text(NameField(d));
        SetWindowTextA(NameField(d), path.c_str());
    });
    SendMessageA(editor, WM_COMMAND, ID_FILE_SAVE, 0);
    CHECK(startName == "digit.bln");
    CHECK(ReadBytes(path) == "2 1\r\n100.00, 300.00\r\n200.00, 300.00\r\n");
    CHECK(Text(editor) == "digitizetool_test.bln");
    // Compared without regard to case, since the dialog may return the path in another case and
    // Windows treats both as the same file.
    CHECK(lstrcmpiA(tool->m_path, path.c_str()) == 0);
    CHECK((tool->m_wFlags & DIGIT_TEXT_CHANGED) == 0);

    // Save again goes to the same file without asking; words split the blocks.
    const int end = GetWindowTextLengthA(f.Edit());
    SendMessageA(f.Edit(), EM_SETSEL, end, end);
    // Text put in through the edit control marks the text as changed just as a click does. The
    // caret ends up after the words, so the next click adds its line below them.
    SendMessageA(f.Edit(), EM_REPLACESEL, TRUE, (LPARAM) "second run\r\n");
    CHECK((tool->m_wFlags & DIGIT_TEXT_CHANGED) != 0);
    f.Click(300, 100);
    SendMessageA(editor, WM_COMMAND, ID_FILE_SAVE, 0);
    // The words themselves are not written, but they end the first run, so the third point gets a
    // header of its own.
    CHECK(ReadBytes(path) == "2 1\r\n100.00, 300.00\r\n200.00, 300.00\r\n1 1\r\n300.00, 300.00\r\n");

    // The saved file opened again: its text replaces the editor's, with no prompt.
    const std::string other = TempPath("digitizetool_open.bln");
    WriteBytes(other, "1 1\r\n7, 8\r\n");
    // Leaves the text changed once more, so the flag found clear after the open was cleared by the
    // open itself.
    f.Click(400, 100);
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) { SetWindowTextA(NameField(d), other.c_str()); });
    SendMessageA(editor, WM_COMMAND, ID_FILE_OPEN, 0);
    // The editor shows the file as it is, header included. Headers are sorted out when the text is
    // written, not when it is read.
    CHECK(Text(f.Edit()) == "1 1\r\n7, 8\r\n");
    CHECK(Text(editor) == "digitizetool_open.bln");
    CHECK((tool->m_wFlags & DIGIT_TEXT_CHANGED) == 0);

    // A cancelled Open keeps the text; Save As starts at the file opened and writes a fresh
    // header for the opened lines.
    script.AnswerDialog(AFX_IDD_FILEOPEN, nullptr, IDCANCEL);
    CHECK_FALSE(OpenDigitFile(editor));
    CHECK(Text(f.Edit()) == "1 1\r\n7, 8\r\n");
    const std::string copy = TempPath("digitizetool_copy.bln");
    DeleteFileA(copy.c_str());
    script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
        startName = Text(NameField(d));
        SetWindowTextA(NameField(d), copy.c_str());
    });
    SendMessageA(editor, WM_COMMAND, ID_FILE_SAVE_AS, 0);
    CHECK(startName.find("digitizetool_open.bln") != std::string::npos);
    // The "1 1" in the text was dropped as a line without a comma and written anew from the count,
    // so the copy equals the source and does not hold two headers.
    CHECK(ReadBytes(copy) == "1 1\r\n7, 8\r\n");
    CHECK(Text(editor) == "digitizetool_copy.bln");
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);

    // Yes at the prompt saves before the tool ends.
    SendMessageA(f.Edit(), EM_SETSEL, 0, 0);
    // With the caret at the start the new line goes above the old "1 1". That header then splits
    // the two points into separate runs, which is why the file checked below has two blocks of one
    // and not one block of two.
    f.Click(100, 100);
    script.AnswerMessageBox(IDYES);
    // The text has a path from the Save As above, so Yes writes there and no file dialog is
    // scripted.
    f.Escape();
    CHECK(f.Tool() == NULL);
    CHECK(ReadBytes(copy) == "1 1\r\n100.00, 300.00\r\n1 1\r\n7, 8\r\n");
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);
    for (const std::string& p : {path, other, copy})
        DeleteFileA(p.c_str());
}

TEST_CASE("A file that cannot be opened or written is told and changes nothing")
{
    DigitizeFixture f;
    f.Start();
    f.Click(100, 100);
    HWND editor = f.Editor();
    CDigitizeTool* tool = f.Tool();
    ReportCapture log{MSG_LEVEL_ERROR};

    // Held open by another: 5015, the text stays.
    const std::string locked = TempPath("digitizetool_locked.bln");
    WriteBytes(locked, "1 1\r\n7, 8\r\n");
    // A share mode of 0 refuses other opens while this handle lives, so the tool's own open fails
    // although the file exists.
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) { SetWindowTextA(NameField(d), locked.c_str()); });
    CHECK_FALSE(OpenDigitFile(editor));
    // The handle has to be closed before the end of the test, or the file could not be deleted.
    CloseHandle(holder);
    CHECK(log.Count("Unable to find") == 1);
    CHECK(Text(f.Edit()) == "100.00, 300.00\r\n");
    CHECK(Text(editor) == "digit.bln");

    // A folder as the file: 5012, still changed and untitled.
    const std::string folder = TempPath("");
    // Setting the path directly makes the save go there without a dialog. CreateFileA does not
    // open a folder as an ordinary file, so the write fails before anything is changed.
    lstrcpynA(tool->m_path, folder.c_str(), sizeof tool->m_path);
    CHECK_FALSE(SaveDigitFile(editor, FALSE));
    CHECK(log.Count("Unable to open") == 1);
    // A failed save must not clear the flag, or the tool could end later without asking and the
    // points would be lost.
    CHECK((tool->m_wFlags & DIGIT_TEXT_CHANGED) != 0);
    CHECK(Text(editor) == "digit.bln");
    CHECK(script.GetPendingCount() == 0);
    DeleteFileA(locked.c_str());
}

TEST_CASE("The editor's Edit menu follows the selection, undo and clipboard; its keys are table 103")
{
    DigitizeFixture f;
    f.Start();
    f.Click(100, 100);
    HWND editor = f.Editor();
    HWND edit = f.Edit();
    HMENU menu = GetMenu(editor);
    REQUIRE(menu != NULL);
    REQUIRE(GetMenuItemCount(menu) == 2);
    HMENU file = GetSubMenu(menu, 0), editMenu = GetSubMenu(menu, 1);
    std::vector<UINT> fileIds, editIds;
    // The identifiers are collected in menu order, so a moved entry fails as well as a missing
    // one. A separator shows up as 0.
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        fileIds.push_back(GetMenuItemID(file, i));
    for (int i = 0; i < GetMenuItemCount(editMenu); ++i)
        editIds.push_back(GetMenuItemID(editMenu, i));
    CHECK(fileIds == std::vector<UINT>{57601, 57603, 57604});
    CHECK(editIds == std::vector<UINT>{57643, 0, 57635, 57634, 57637, 57632, 0, 57642});

    // The menu is not really opened, so the message that Windows would send first is sent by hand.
    // It carries the popup's position 1 and FALSE for not being the window menu; the editor then
    // sets the states that are read here.
    auto enabled = [&](UINT id) {
        SendMessageA(editor, WM_INITMENUPOPUP, (WPARAM)editMenu, MAKELPARAM(1, FALSE));
        return (GetMenuState(editMenu, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
    };
    SendMessageA(edit, EM_SETSEL, 0, 0);
    CHECK_FALSE(enabled(ID_EDIT_CUT));
    CHECK_FALSE(enabled(ID_EDIT_COPY));
    CHECK_FALSE(enabled(ID_EDIT_CLEAR));
    // The clicked line is in the text but not in the undo buffer, so there is nothing to undo yet.
    CHECK_FALSE(enabled(ID_EDIT_UNDO));

    SendMessageA(editor, WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    CHECK(enabled(ID_EDIT_COPY));
    CHECK(enabled(ID_EDIT_CUT));
    SendMessageA(editor, WM_COMMAND, ID_EDIT_COPY, 0);
    CHECK(enabled(ID_EDIT_PASTE));
    SendMessageA(editor, WM_COMMAND, ID_EDIT_CLEAR, 0);
    CHECK(Text(edit).empty());
    CHECK(enabled(ID_EDIT_UNDO));
    SendMessageA(editor, WM_COMMAND, ID_EDIT_UNDO, 0);
    // Clear left the clipboard alone and could be undone, so the text is back for the Cut that
    // follows.
    CHECK(Text(edit) == "100.00, 300.00\r\n");
    SendMessageA(editor, WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    SendMessageA(editor, WM_COMMAND, ID_EDIT_CUT, 0);
    CHECK(Text(edit).empty());
    SendMessageA(editor, WM_COMMAND, ID_EDIT_PASTE, 0);
    // The first paste leaves the caret after its text, so the second is added behind it and the
    // line appears twice.
    SendMessageA(editor, WM_COMMAND, ID_EDIT_PASTE, 0);
    CHECK(Text(edit) == "100.00, 300.00\r\n100.00, 300.00\r\n");

    // An empty clipboard disables Paste.
    REQUIRE(OpenClipboard(NULL));
    // The clipboard must be open to be emptied, and closed again before the editor can look at it.
    EmptyClipboard();
    CloseClipboard();
    CHECK_FALSE(enabled(ID_EDIT_PASTE));

    ACCEL keys[16];
    // Room for more keys than the ten expected, so extra entries in the table would be copied too
    // and fail the comparison.
    const int n = CopyAcceleratorTableA(LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(103)), keys, 16);
    std::vector<std::tuple<BYTE, WORD, WORD>> table;
    // FNOINVERT affects just the highlighting of menus, not which key is meant, so it is masked
    // out before comparing.
    for (int i = 0; i < n; ++i)
        table.emplace_back(keys[i].fVirt & ~FNOINVERT, keys[i].key, keys[i].cmd);
    const BYTE ctrl = FVIRTKEY | FCONTROL, shift = FVIRTKEY | FSHIFT, alt = FVIRTKEY | FALT;
    CHECK(table == std::vector<std::tuple<BYTE, WORD, WORD>>{
                       {ctrl, 'O', 57601}, {ctrl, 'S', 57603}, {ctrl, 'A', 57604}, {ctrl, 'Z', 57643},
                       {alt, VK_BACK, 57643}, {ctrl, 'X', 57635}, {ctrl, 'C', 57634}, {ctrl, VK_INSERT, 57634},
                       {ctrl, 'V', 57637}, {shift, VK_INSERT, 57637}});
    char filter[128] = "";
    LoadStringA(AfxGetResourceHandle(), 7072, filter, sizeof filter);
    CHECK(std::string(filter) == "Boundary Files (*.bln)|*.bln|Data Files (*.dat)|*.dat|All Files (*.*)|*.*||");
}

TEST_CASE("Closing the editor keeps the tool; the next click opens a new, empty one")
{
    DigitizeFixture f;
    f.Start();
    f.Click(100, 100);
    HWND first = f.Editor();
    // Marks the text as unchanged, so the close goes through without a prompt.
    f.Tool()->m_wFlags = 0;
    SendMessageA(first, WM_CLOSE, 0, 0);
    CHECK_FALSE(IsWindow(first));
    // The tool must forget the destroyed window, because the next click decides by this handle
    // whether to create an editor.
    CHECK(f.Editor() == NULL);
    CHECK(f.Tool() != NULL);
    f.Click(200, 200);
    REQUIRE(f.Editor() != NULL);
    // Just the new point: the first editor's text went with its window.
    CHECK(Text(f.Edit()) == "200.00, 200.00\r\n");
    CHECK(Text(f.Editor()) == "digit.bln");
}

TEST_CASE("While the editor is active the application translates its keys by table 103")
{
    DigitizeFixture f;
    f.Start();
    f.Click(100, 100);
    HWND editor = f.Editor();
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE control = keys[VK_CONTROL];
    // The high bit means that the key is down. The accelerator lookup reads Ctrl from this
    // thread's key state and not from the message, so the message alone would count as a plain A.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG key = {f.Edit(), WM_KEYDOWN, 'A', 0};

    CPromptScript script;
    // Sent by hand, so the test does not depend on which window Windows lets come to the front.
    SendMessageA(editor, WM_ACTIVATE, WA_ACTIVE, 0);
    script.AnswerDialog(AFX_IDD_FILESAVE, nullptr, IDCANCEL);
    CHECK(ViewTestApp().PreTranslateMessage(&key));   // Ctrl+A: Save As
    // The answer was used up, so the key really reached the Save As dialog and was not just
    // swallowed.
    CHECK(script.GetPendingCount() == 0);
    // Keys that are not the editor's stay with the edit control.
    MSG other = {f.Edit(), WM_KEYDOWN, 'D', 0};
    CHECK_FALSE(ViewTestApp().PreTranslateMessage(&other));

    SendMessageA(editor, WM_ACTIVATE, WA_INACTIVE, 0);
    // The same message with Ctrl still down is no longer translated, so the difference lies in the
    // activation alone.
    CHECK_FALSE(ViewTestApp().PreTranslateMessage(&key));
    // The key state belongs to the thread and outlives the test; left down, Ctrl would change the
    // keys of later tests.
    keys[VK_CONTROL] = control;
    SetKeyboardState(keys);
    CHECK(script.GetErrors().empty());
}
