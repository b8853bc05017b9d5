// What a new user meets in the program's windows, with the program started as it starts: keys
// posted to the focused window and dispatched by the application's own pre-translation, File
// Open through its dialog, commands sent to the main frame.
#include <catch2/catch.hpp>

#include "E2eSupport.h"

#include "app/DockToolBar.h"
#include "app/LayerTreeCtrl.h"
#include "core/objects/point.h"
#include "data/DataCommands.h"
#include "data/ObjectDataBar.h"
#include "data/QNWksDoc.h"
#include "data/QNWksView.h"
#include "document/AreaUnion.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/undo.h"
#include "document/Legend.h"
#include "document/Scalebar.h"
#include "geo/ImportBoundaryFile.h"
#include "resources/resource.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/WaitFor.h"
#include "thematic/HatchMapDlg.h"
#include "thematic/LegendDlg.h"
#include "ui/UnionAreasDlg.h"
#include "view/PlotView.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksColumnWidth.h"
#include "worksheet/WksView.h"
#include <afxres.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Compared with the nameId of the entry on the undo stack, which tells that the last recorded
// action was the deletion of a layer.
const UINT IDS_UNDO_DELETE_LAYER = 7362;

// The program started once for every case of this file; shut down when the tests end.
struct Program : StartedProgram {
    // The folder given here also receives the data files the cases write, through p.folder.
    Program() : StartedProgram(TempFolder("orrelin_firstuse")) {}
};

// A static local is built at the first call, inside a running test case, which the REQUIREs of the
// start need; at namespace scope they would run before Catch has a case. If the start throws, the
// next call tries again. The cases share this one program, so each closes its documents before it
// ends.
Program& TheProgram()
{
    static Program program;
    return program;
}

// Takes no argument, so that WaitFor can hand it on as the step done between two looks at a
// condition.
void Settle()
{
    SettleProgram(TheProgram().app);
}

// Posted keys and clicks, and painting left for idle time, take effect during the Settle calls
// made here. A condition that depends on them must be waited for and not checked straight after
// the post. The wait is capped by wait::kCapMs.
template <class Condition> bool WaitFor(Condition condition)
{
    return wait::Until(condition, wait::kCapMs, Settle);
}

// Goes through File > New and takes the document from the active child window. The cast makes the
// case stop here if the active window is not a map's. The new map stays active, so commands sent
// to the frame next act on it.
CPlotDoc* NewMap()
{
    Program& p = TheProgram();
    p.frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    Settle();
    CMDIChildWnd* child = p.frame->MDIGetActive();
    REQUIRE(child);
    CPlotDoc* doc = dynamic_cast<CPlotDoc*>(child->GetActiveDocument());
    REQUIRE(doc);
    return doc;
}

// Map > Import Boundary File into the current layer.
void ImportInto(const std::string& shp)
{
    CPromptScript script;
    // Stored before every import, so that the settings left by an earlier case do not decide how
    // this one reads the file.
    StoreSettingLine("fiOptions* = 0", FALSE);
    StoreSettingLine("fiAppend* = 0", FALSE);
    // Queued before the command, which runs the modal dialog inside SendMessage. The path may be
    // captured by reference because the dialog is answered before this function returns.
    script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND d) { FillFileName(d, shp); });
    TheProgram().frame->SendMessage(WM_COMMAND, 1000);
    Settle();
    CheckClean(script);
}

// File > Open through its dialog, with the prompts the opening brings queued by ask.
void FileOpen(const std::string& path, const std::function<void(CPromptScript&)>& ask)
{
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) { FillFileName(d, path); });
    // The file dialog's answer is queued first because that dialog opens first; ask adds the later
    // ones in the order they appear. An empty ask, passed as nullptr, means that no further prompt
    // is expected.
    if (ask)
        ask(script);
    TheProgram().frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    Settle();
    CheckClean(script);
}

// The title must match exactly, case included, so "BOOK.XLS!Sheet2" and "book.xls!Sheet2" are
// different worksheets here. NULL means that none is open, which the cases also use to show that a
// file was refused.
QNWksDoc* OpenWorksheetNamed(const char* title)
{
    for (POSITION pos = GetWorksheetTemplate()->GetFirstDocPosition(); pos;) {
        QNWksDoc* doc = dynamic_cast<QNWksDoc*>(GetWorksheetTemplate()->GetNextDoc(pos));
        if (doc != NULL && doc->GetTitle() == title)
            return doc;
    }
    return NULL;
}

// A document without a view has no window. IsWindowVisible also looks at the parents, so a view
// inside a hidden frame counts as not visible either.
bool HasWindow(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos != NULL && doc->GetNextView(pos)->IsWindowVisible();
}

// A new map of the grid, its .dbf loaded and linked by PID, a five-class hatch map of VALUE.
CPlotDoc* HatchMapOfGrid()
{
    Program& p = TheProgram();
    // The new map is the active window, and the import, Load Data and Hatch Map commands below
    // rely on that.
    CPlotDoc* doc = NewMap();
    ImportInto(WriteGrid(p.folder));
    const std::string dbf = p.folder + "grid.dbf";
    {
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { FillFileName(d, dbf); });
        p.frame->SendMessage(WM_COMMAND, 1002);
        Settle();
        CheckClean(script);
    }
    {
        CPromptScript script;
        script.AnswerDialog(IDD_HATCH_MAP, [](HWND d) {
            // The values run from 10 to 100, so five equal intervals are 18 wide: 10 and 20 fall
            // in the first, from 10 to 28, then 30 and 40 in the second, from 28 to 46, and so on,
            // one class for each column of squares.
            ChooseCombo(d, IDC_HATCH_VARIABLE, ": VALUE");
            ChooseCombo(d, IDC_HATCH_PID, ": PID");
            SetDlgItemTextA(d, IDC_HATCH_RANGES, "5");
        });
        p.frame->SendMessage(WM_COMMAND, 1081);
        Settle();
        CheckClean(script);
    }
    // The callers read the linked rows or build a legend on this layer, so a missing link stops
    // the case here.
    REQUIRE(doc->m_layers.m_pCurrent->m_pWorksheet != NULL);
    return doc;
}

// The window's dark pixels inside a page rectangle, read back from the screen in one copy.
int InkIn(CPlotView* view, const RECT& pageRect)
{
    RECT r = pageRect;
    {
        // OnPrepareDC sets the view's mapping, with which LPtoDP turns page units into client
        // pixels. A RECT is laid out as two POINTs, hence the cast and the count of 2. The block
        // releases the DC before the screen is read.
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        dc.LPtoDP((POINT*)&r, 2);
    }
    RECT client;
    view->GetClientRect(&client);
    // The mapping may turn an axis round, so the smaller and larger edges are sorted out before
    // the rectangle is cut to the client area.
    const int left = std::max<int>(std::min(r.left, r.right), client.left);
    const int right = std::min<int>(std::max(r.left, r.right), client.right);
    const int top = std::max<int>(std::min(r.top, r.bottom), client.top);
    const int bottom = std::min<int>(std::max(r.top, r.bottom), client.bottom);
    // Nothing of the rectangle is in view, so there is no ink to count.
    if (right <= left || bottom <= top)
        return 0;
    const RECT shown = {left, top, right, bottom};
    int ink = 0;
    // A pixel is dark when all three of its colour bytes are below 128: black counts, while a pure
    // red, with one byte at 255, does not. The test treats the three bytes alike, so their order
    // does not matter.
    for (DWORD c : screen::ClientPixels(view->m_hWnd, shown))
        ink += ((c >> 16) & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && (c & 0xFF) < 128;
    return ink;
}

// Touching edges count as inside. The outer rectangle must have left <= right and top <= bottom,
// which the callers see to with min and max.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The enabled state of a menu item as the frame's command routing gives it when its popup opens.
bool MenuItemEnabled(CFrameWnd* frame, HMENU menu, UINT id)
{
    // MFC updates the items of a popup while it handles this message, so the states read below
    // would be stale without it. The recursion sends it again for each submenu before that submenu
    // is read.
    frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu, 0);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            // False from a submenu means that the item is absent or greyed there, and the search
            // goes on. The final false therefore covers an item found nowhere as well as a
            // disabled one.
            if (MenuItemEnabled(frame, sub, id))
                return true;
        } else if (::GetMenuItemID(menu, i) == id) {
            return !(::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
        }
    }
    return false;
}

// New Legend with its title, the placement cancelled so that the legend takes its own place.
void AddLegendTitled(const char* title)
{
    CPromptScript script;
    script.AnswerDialog(IDD_LEGEND, [&](HWND d) { SetDlgItemTextA(d, IDC_LEGEND_TITLE, title); });
    // The placement runs its own message loop inside the SendMessage below, so this function
    // cannot act until it is over. A timer is still served by that loop: CancelPlacement finds the
    // window that holds the mouse and posts Escape to it.
    const UINT_PTR timer = SetTimer(NULL, 0, 100, CancelPlacement);
    TheProgram().frame->SendMessage(WM_COMMAND, 1092);
    // CancelPlacement kills the timer when it fires during a placement. This call stops it when no
    // window took the mouse, so that no later case receives a stray Escape.
    KillTimer(NULL, timer);
    Settle();
    CheckClean(script);
}

// New Scale Bar placed the same way; the layer's last scale bar afterwards.
DL_Scale* AddScaleBar(PlotLayer* layer)
{
    CPromptScript script;
    // No fields are filled in: the dialog is accepted with the values it opens with.
    script.AnswerDialog(560, nullptr, IDOK);
    const UINT_PTR timer = SetTimer(NULL, 0, 100, CancelPlacement);
    TheProgram().frame->SendMessage(WM_COMMAND, 1093);
    KillTimer(NULL, timer);
    Settle();
    CheckClean(script);
    DL_Scale* bar = NULL;
    for (POSITION pos = layer->GetObjectList()->GetHeadPosition(); pos;) {
        DisplayObject* o = layer->GetObjectList()->GetNextObject(pos);
        // Each match replaces the one before, so the last in list order remains. With no scale bar
        // in the layer the result is NULL, which the callers require against.
        if (o->GetTypeCode() == DO_SCALEBAR)
            bar = static_cast<DL_Scale*>(o);
    }
    return bar;
}

} // namespace

// The two possible targets of the key are set apart: the tree has the grid's layer selected, while
// the map has a selected point in another layer. A Delete that went to the map would take the
// point and leave both layers.
TEST_CASE("Delete in the Layer Manager deletes the selected layer, never the map's selected objects", "[e2e][layers]")
{
    Program& p = TheProgram();
    CPlotDoc* doc = NewMap();
    ImportInto(WriteGrid(p.folder));
    PlotLayer* grid = doc->m_layers.m_pCurrent;
    REQUIRE(Areas(grid).size() == 10);

    // A new layer, current, with a selected point.
    p.frame->SendMessage(WM_COMMAND, 1099);
    Settle();
    PlotLayer* top = doc->m_layers.m_pCurrent;
    // The command must have made a new current layer; otherwise the point would land among the
    // grid's squares, in the layer that is to be deleted.
    REQUIRE(top != grid);
    DL_Point* point;
    {
        CPlotDocPin pin(doc);
        const tagGPOINT at = {1000, 1000};
        SymbolSpec symbol = {};
        symbol.font = -1;
        symbol.size = 200;
        point = CreatePoint(top->GetObjectList(), &at, &symbol, 0.0, 1, 0, 0.0);
        REQUIRE(point);
        // Selected so that a Delete reaching the map would have something to remove.
        point->Select(FALSE, TRUE, TRUE, TRUE);
    }
    REQUIRE(point->IsSelected());

    CLayerTreeCtrl& tree = p.frame->GetLayerManagerBar().GetTree();
    REQUIRE(tree.GetRowCount() == 2);
    tree.SetFocus();
    // Row 0 is the new layer and row 1 the grid below it, which the next check confirms.
    tree.SelectRow(1, NULL, FALSE);
    REQUIRE(tree.GetSelectedLayer() == grid);
    // The keys are posted to whichever window has the focus, so the case means nothing unless that
    // is the tree.
    REQUIRE(::GetFocus() == tree.m_hWnd);

    CPromptScript script;
    script.AnswerDialog(IDD_ERRORBOX, [](HWND) {}, IDOK);   // 5129: the layer holds objects
    ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_DELETE, 0x00530001);
    ::PostMessageA(::GetFocus(), WM_KEYUP, VK_DELETE, 0xC0530001);
    // The posted keys are handled in here, and the error box opens and is answered in here too;
    // the script has to be alive until the wait is over.
    CHECK(WaitFor([&] { return doc->m_layers.GetCount() == 1; }));
    CheckClean(script);
    // The surviving layer is the one with the point, still holding its one object, and that object
    // is still selected.
    CHECK(doc->m_layers.GetHead() == top);
    CHECK(top->GetObjectList()->GetCount() == 1);
    CHECK(tree.GetRowCount() == 1);
    CHECK(point->IsSelected());
    REQUIRE(doc->m_pUndoStack);
    CHECK(doc->m_pUndoStack->nameId == IDS_UNDO_DELETE_LAYER);
    // Leaves the shared program without documents, so that the next case does not meet this map.
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

// Catch runs the body again from the top for each section, so each section has the program to
// itself and ends with the closing of all documents at the bottom.
TEST_CASE("Worksheets opened by File Open ask what the file needs and stay open after the map", "[e2e][worksheets]")
{
    Program& p = TheProgram();

    // File names in any case: the extension is compared without it.
    SECTION("a workbook of two sheets asks for the sheet")
    {
        const std::string upper = p.folder + "BOOK.XLS";
        // FALSE lets the copy replace one left by an earlier run.
        REQUIRE(CopyFileA(ORRELIN_E2E_BOOK, upper.c_str(), FALSE));
        for (const std::string& path : {std::string(ORRELIN_E2E_BOOK), upper}) {
            INFO(path);
            FileOpen(path, [](CPromptScript& script) {
                // List indexes count from 0, so 1 picks the second sheet, which the title's
                // "!Sheet2" confirms.
                script.AnswerDialog(19176, [](HWND d) { SendDlgItemMessageA(d, 101, LB_SETCURSEL, 1, 0); });
            });
            QNWksDoc* sheet = OpenWorksheetNamed(path == upper ? "BOOK.XLS!Sheet2" : "book.xls!Sheet2");
            REQUIRE(sheet);
            // One link is the hold of the user's own window on the worksheet; a map using the same
            // worksheet adds another, as a later section shows.
            CHECK(sheet->GetLinkCount() == 1);
            char text[32] = "";
            sheet->GetFormattedText(0, 0, text, sizeof text);
            CHECK(std::string(text) == "Region");
            // Closed, so that the next File Open is the program's and not the worksheet window's.
            p.app->CloseAllDocuments(TRUE);
            Settle();
        }
    }
    SECTION("a semicolon-separated .dat asks for its import options")
    {
        for (const char* name : {"semicolons.dat", "SEMICOLONS2.DAT"}) {
            INFO(name);
            const std::string dat = p.folder + name;
            REQUIRE(WriteWholeFile(dat, "PID;VALUE\r\nA;1\r\nB;2\r\n"));
            FileOpen(dat, [](CPromptScript& script) {
                // Field 106 takes the separator. The cell read below proves that it was used,
                // since the lines are not split at a semicolon otherwise.
                script.AnswerDialog(19175, [](HWND d) { SetDlgItemTextA(d, 106, ";"); });
            });
            QNWksDoc* sheet = OpenWorksheetNamed(name);
            REQUIRE(sheet);
            CHECK(sheet->GetLinkCount() == 1);
            char text[32] = "";
            // Row and column count from 0, with the column titles in row 0: row 1 is "A;1", row 2
            // is "B;2", and column 1 of that row is "2".
            sheet->GetFormattedText(2, 1, text, sizeof text);
            CHECK(std::string(text) == "2");
            p.app->CloseAllDocuments(TRUE);
            Settle();
        }
    }
    SECTION("an upper-case .DBF opens as the user's worksheet with a link of its own")
    {
        // WriteGrid closes its files before it returns, so the .dbf is complete when it is copied.
        WriteGrid(p.folder);
        const std::string upper = p.folder + "COUNTY.DBF";
        REQUIRE(CopyFileA((p.folder + "grid.dbf").c_str(), upper.c_str(), FALSE));
        FileOpen(upper, nullptr);
        QNWksDoc* sheet = OpenWorksheetNamed("COUNTY.DBF");
        REQUIRE(sheet);
        CHECK(sheet->GetLinkCount() == 1);
        CHECK(HasWindow(sheet));
    }
    SECTION("a file the engine does not recognise asks for its type")
    {
        const std::string wks = p.folder + "unknown.wks";
        // The length is given because the bytes contain zeros: built from the literal alone, the
        // string would stop before the first of them.
        REQUIRE(WriteWholeFile(wks, std::string("\x07\x00\xfe\x13\x00\x00\x9c\x01\xff\x00", 10)));
        // Cancelling the question about the type must end the opening without leaving a worksheet,
        // which the next check looks for.
        FileOpen(wks, [](CPromptScript& script) { script.AnswerDialog(19150, [](HWND) {}, IDCANCEL); });
        CHECK(OpenWorksheetNamed("unknown.wks") == NULL);
    }
    SECTION("a .dbf cut in half, given the dBase type in the list, is refused with the file and the damage named")
    {
        WriteGrid(p.folder);
        const std::string cut = p.folder + "cut.dbf";
        const std::string bytes = ReadText(p.folder + "grid.dbf");
        REQUIRE(WriteWholeFile(cut, bytes.substr(0, bytes.size() / 2)));
        // Counts maps and worksheets together, visible or not, so that a document left behind by a
        // failed opening shows up even when it has no window or an unexpected title. GetNextDoc
        // moves the position on in the loop's step.
        auto documents = [&] {
            int n = 0;
            CDocTemplate* const templates[] = {p.app->GetMapTemplate(), GetWorksheetTemplate()};
            for (CDocTemplate* t : templates)
                for (POSITION pos = t->GetFirstDocPosition(); pos; t->GetNextDoc(pos))
                    n++;
            return n;
        };
        const int before = documents();
        std::string reported;
        FileOpen(cut, [&](CPromptScript& script) {
            // The two dialogs are answered in the order they open: first the type list, then the
            // error box. LB_SELECTSTRING with -1 searches from the top for an item that begins
            // with "dBase".
            script.AnswerDialog(19150,
                                [](HWND d) { SendDlgItemMessageA(d, 101, LB_SELECTSTRING, -1, (LPARAM)"dBase"); });
            script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
                char text[1024] = "";
                // The message is copied while the box exists and compared afterwards with the full
                // path and the wording expected.
                GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
                reported = text;
            });
        });
        CHECK(reported == cut + " could not be read: the file is damaged or cut short.");
        CHECK(OpenWorksheetNamed("cut.dbf") == NULL);
        // The total is the same as before the attempt, so the document begun for the file is gone
        // again.
        CHECK(documents() == before);
    }
    SECTION("a .dbf chosen by its type in the list stays open when the map using it closes")
    {
        // The map is made first, so that it is open beside the worksheet and can be closed before
        // it.
        CPlotDoc* doc = NewMap();
        ImportInto(WriteGrid(p.folder));
        const std::string dbf = p.folder + "grid.dbf";
        std::string types;
        {
            CPromptScript script;
            script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) {
                // The type list of the dialog: the dBase entry chosen.
                HWND list = GetDlgItem(d, cmb1);
                // The texts of the type list are gathered into one string, joined by a bar, so
                // that the pattern for .dbf files can be looked for once the dialog has closed.
                for (int i = 0; i < (int)SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
                    char text[128] = "";
                    SendMessageA(list, CB_GETLBTEXT, i, (LPARAM)text);
                    types += std::string(text) + "|";
                }
                FillFileName(d, dbf);
            });
            p.frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
            Settle();
            CheckClean(script);
        }
        CHECK(types.find("(*.dbf)") != std::string::npos);
        QNWksDoc* sheet = OpenWorksheetNamed("grid.dbf");
        REQUIRE(sheet);
        CHECK(sheet->GetLinkCount() == 1);
        // Map > Load Data of the same file takes the open worksheet.
        {
            // File Open left the worksheet's window active. The map's frame is brought forward
            // first, because the Load Data command below is meant for the map.
            CMDIChildWnd* mapFrame = NULL;
            POSITION pos = doc->GetFirstViewPosition();
            mapFrame = (CMDIChildWnd*)doc->GetNextView(pos)->GetParentFrame();
            p.frame->MDIActivate(mapFrame);
            Settle();
            CPromptScript script;
            script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { FillFileName(d, dbf); });
            p.frame->SendMessage(WM_COMMAND, 1002);
            Settle();
            CheckClean(script);
        }
        // The same document and not a second copy of the file: one link is now held for the
        // worksheet's window and one for the map's layer, which makes two.
        REQUIRE(doc->m_layers.m_pCurrent->m_pWorksheet == sheet);
        CHECK(sheet->GetLinkCount() == 2);
        // Closes and frees the map alone, so doc must not be used after this. The layer gives up
        // its link, the count falls from 2 to 1, and the worksheet keeps its window.
        doc->OnCloseDocument();
        Settle();
        CHECK(OpenWorksheetNamed("grid.dbf") == sheet);
        CHECK(sheet->GetLinkCount() == 1);
        CHECK(HasWindow(sheet));

        // File Open in the worksheet's window reads the chosen file into it.
        const std::string csv = p.folder + "other.csv";
        REQUIRE(WriteWholeFile(csv, "PID,AREA\r\nX,5\r\n"));
        {
            CPromptScript script;
            script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { FillFileName(d, csv); });
            // With the map gone the worksheet's window is the active one, so the command opens the
            // worksheet's own file dialog and not the program's.
            p.frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
            Settle();
            CheckClean(script);
        }
        char text[32] = "";
        // The .dbf has no AREA column, so this title in row 0, column 1 shows that the new file
        // was read into the document already open.
        sheet->GetFormattedText(0, 1, text, sizeof text);
        CHECK(std::string(text) == "AREA");
    }
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

// Reading the row takes the whole chain: the click selects a square, its PID finds the row in the
// linked worksheet, and the bar lists that row's columns.
TEST_CASE("The Object Data Manager shows the linked row of the object clicked on the map", "[e2e][objectdata]")
{
    Program& p = TheProgram();
    CPlotDoc* doc = HatchMapOfGrid();
    CObjectDataBar& bar = p.frame->GetObjectDataBar();
    // Hidden and shown again from the View menu, the bar shows the map's data.
    if (bar.IsBarVisible())
        p.frame->SendMessage(WM_COMMAND, 1019);
    Settle();
    REQUIRE_FALSE(bar.IsBarVisible());
    p.frame->SendMessage(WM_COMMAND, 1019);
    Settle();
    REQUIRE(bar.IsBarVisible());
    CHECK(bar.GetList().IsWindowVisible());
    CHECK(bar.GetShownDocument() == doc);
    // Nothing is selected yet, so the report has no object to work on; the same item is checked
    // again as enabled after the click.
    CHECK_FALSE(MenuItemEnabled(p.frame, ::GetMenu(p.frame->m_hWnd), ID_REPORT_OBJECT_DATA));

    // A click on the fourth square (PID P3) with the select tool.
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(Areas(layer).size() == 10);
    // WriteGrid numbers the squares column by column with two to a column, so index 3 is the upper
    // square of the second column, P3.
    DisplayObject* square = Areas(layer)[3];
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    // The centre is in page units, while mouse messages carry client pixels; the block below
    // converts it with the view's own mapping.
    POINT at = {(square->m_rect.left + square->m_rect.right) / 2, (square->m_rect.top + square->m_rect.bottom) / 2};
    {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&at, 1);
    }
    view->SetFocus();
    ::PostMessageA(view->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::PostMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // The clicks were posted, so they are handled during this wait and not before it.
    CHECK(WaitFor([&] { return square->IsSelected(); }));
    CRecordListCtrl& list = bar.GetList();
    // One item for each column of grid.dbf, PID and VALUE.
    CHECK(WaitFor([&] { return list.GetItemCount() == 2; }));
    std::map<std::string, std::string> shown;
    for (int i = 0; i < list.GetItemCount(); ++i)
        shown[(LPCSTR)list.GetItemText(i, 0)] = (LPCSTR)list.GetItemText(i, 1);
    CHECK(shown["PID"] == "P3");
    // Asked with count because reading by key would itself add an empty VALUE entry to the map.
    CHECK(shown.count("VALUE") == 1);
    CHECK(MenuItemEnabled(p.frame, ::GetMenu(p.frame->m_hWnd), ID_REPORT_OBJECT_DATA));
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

// The list of the bar after a click on the centre of an area with the select tool.
std::map<std::string, std::string> ClickAndRead(CPlotDoc* doc, DisplayObject* area, CRecordListCtrl& list)
{
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    // Works for an area whose centre is in view and not covered by another object, which holds for
    // the squares of the grid.
    POINT at = {(area->m_rect.left + area->m_rect.right) / 2, (area->m_rect.top + area->m_rect.bottom) / 2};
    {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&at, 1);
    }
    view->SetFocus();
    ::PostMessageA(view->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::PostMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    CHECK(WaitFor([&] { return area->IsSelected(); }));
    // Expects a worksheet of two columns, as grid.dbf has; the list then holds one item for each.
    CHECK(WaitFor([&] { return list.GetItemCount() == 2; }));
    std::map<std::string, std::string> shown;
    for (int i = 0; i < list.GetItemCount(); ++i)
        shown[(LPCSTR)list.GetItemText(i, 0)] = (LPCSTR)list.GetItemText(i, 1);
    // Returned as a copy, so the result stays as it was read when the list changes later.
    return shown;
}

TEST_CASE("The Object Data Manager open from the start follows a link made by the hatch map and a split of the selected area",
          "[e2e][objectdata]")
{
    Program& p = TheProgram();
    CObjectDataBar& bar = p.frame->GetObjectDataBar();
    // The command toggles, so it is sent when the bar is hidden; sent regardless, it would hide a
    // bar that an earlier case left open.
    if (!bar.IsBarVisible())
        p.frame->SendMessage(WM_COMMAND, 1019);
    Settle();
    REQUIRE(bar.IsBarVisible());

    // The hatch map asks for the data file itself: the link is made while the bar shows the map.
    CPlotDoc* doc = NewMap();
    ImportInto(WriteGrid(p.folder));
    // The bar was open before the map existed, and it has to turn to the new map without being
    // hidden and shown again.
    CHECK(bar.GetShownDocument() == doc);
    const std::string dbf = p.folder + "grid.dbf";
    {
        CPromptScript script;
        // Two answers for one command: the layer has no data yet, so the file dialog opens before
        // the Hatch Map dialog.
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { FillFileName(d, dbf); });
        script.AnswerDialog(IDD_HATCH_MAP, [](HWND d) {
            ChooseCombo(d, IDC_HATCH_VARIABLE, ": VALUE");
            ChooseCombo(d, IDC_HATCH_PID, ": PID");
            SetDlgItemTextA(d, IDC_HATCH_RANGES, "5");
        });
        p.frame->SendMessage(WM_COMMAND, 1081);
        Settle();
        CheckClean(script);
    }
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer->m_pWorksheet != NULL);
    REQUIRE(Areas(layer).size() == 10);
    DisplayObject* square = Areas(layer)[3];
    CRecordListCtrl& list = bar.GetList();
    // The link was made after the bar had begun to show this map, so the row appears only if the
    // bar noticed the new worksheet.
    CHECK(ClickAndRead(doc, square, list)["PID"] == "P3");

    // A shape command that leaves the area selected leaves its row shown: Split on a square of
    // one part says there is nothing to split.
    {
        CPromptScript script;
        // The command answers with a message box and changes nothing. Without this queued answer
        // the box would wait for a user.
        script.AnswerMessageBox(IDOK);
        p.frame->SendMessage(WM_COMMAND, 1101);
        Settle();
        CheckClean(script);
    }
    // The square is still selected, so the bar has no reason to empty its list, and P3 must be
    // there still.
    REQUIRE(layer->GetObjectList()->GetSelectedCount() == 1);
    CHECK(WaitFor([&] { return list.GetItemCount() == 2; }));
    CHECK(list.GetItemText(0, 1) == "P3");
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

TEST_CASE("A new legend and a new scale bar stand on the page and are painted at once", "[e2e][legend]")
{
    Program& p = TheProgram();
    CPlotDoc* doc = HatchMapOfGrid();
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    // Built with min and max because the page's edges may be stored in either order, while Inside
    // needs them ascending.
    const RECT page = {std::min(doc->m_rcPage.left, doc->m_rcPage.right), std::min(doc->m_rcPage.top, doc->m_rcPage.bottom),
                       std::max(doc->m_rcPage.left, doc->m_rcPage.right), std::max(doc->m_rcPage.top, doc->m_rcPage.bottom)};
    AddLegendTitled("Value");
    REQUIRE(layer->m_pLegend);
    // Copied, so that the place checked and the place searched for ink are the same.
    const RECT legend = layer->m_pLegend->m_rect;
    CAPTURE(page.left, page.top, page.right, page.bottom, legend.left, legend.top, legend.right, legend.bottom);
    CHECK(Inside(legend, page));
    // Painting is left for idle time, so the ink is counted again after each round of messages
    // until it appears. No repaint is asked for here: adding the legend must bring it about. The
    // limit of 20 pixels keeps a few stray dark ones from passing as a legend.
    CHECK(WaitFor([&] { return InkIn(view, legend) > 20; }));

    DL_Scale* bar = AddScaleBar(layer);
    REQUIRE(bar);
    const RECT scale = bar->m_rect;
    CAPTURE(scale.left, scale.top, scale.right, scale.bottom);
    CHECK(Inside(scale, page));
    // The limit is 10 pixels here, for the bar's place on the page.
    CHECK(WaitFor([&] { return InkIn(view, scale) > 10; }));
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

TEST_CASE("A toolbar button under the pointer shows its fly-by prompt and its tooltip's text; the shape buttons follow the Draw menu", "[e2e][toolbars]")
{
    Program& p = TheProgram();
    NewMap();
    CDockToolBar* drawings = p.frame->GetToolBar(2);
    REQUIRE(drawings);
    // GetItemRect below needs the button's position in the bar, while the enabled query and the
    // tooltip go by the command 1055.
    const int index = drawings->CommandToIndex(1055);
    REQUIRE(index >= 0);

    // After Create New Layer and Undo the rectangle is offered by its button as by its menu item.
    p.frame->SendMessage(WM_COMMAND, 1099);
    Settle();
    p.frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    Settle();
    CHECK(MenuItemEnabled(p.frame, ::GetMenu(p.frame->m_hWnd), 1055));
    // The button's state is refreshed in idle time, which Settle has run; it must agree with the
    // menu item checked just before.
    CHECK(drawings->SendMessage(TB_ISBUTTONENABLED, 1055) != 0);

    // The pointer rests on the button of the active window.
    p.frame->SetForegroundWindow();
    RECT r;
    drawings->GetItemRect(index, &r);
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Two copies of one point: at stays in the toolbar's client coordinates for the posted moves,
    // and screen becomes the position for the cursor itself.
    POINT screen = at;
    drawings->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The move is posted again at each look, so that a message lost or handled too early does not
    // decide the result. The cursor has been put on the button as well, so that the real position
    // agrees with the message.
    CHECK(WaitFor([&] {
        ::PostMessageA(drawings->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        return p.frame->GetStatusBar().GetPaneText(0) == "Draw a rectangle";
    }));
    HWND tips = (HWND)drawings->SendMessage(TB_GETTOOLTIPS);
    REQUIRE(tips);
    // Zeroed, so that a tooltip that gives no text compares as an empty string and fails the
    // check.
    WCHAR wtext[80] = {};
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof ti;
    // A tooltip control finds a tool by the pair of window and id, so both must be those of the
    // button.
    ti.hwnd = drawings->m_hWnd;
    ti.uId = 1055;
    ti.lpszText = wtext;
    ::SendMessageW(tips, TTM_GETTEXTW, 80, (LPARAM)&ti);
    char narrow[80] = "";
    ::WideCharToMultiByte(CP_ACP, 0, wtext, -1, narrow, sizeof narrow, NULL, NULL);
    // The button's tooltip asks the frame for its text: the second half of the prompt
    // "Draw a rectangle\nDraw Rectangle".
    CHECK(std::string(narrow) == "Draw Rectangle");
    // The pointer resting there shows the tooltip window; a further move would restart its delay.
    ::PostMessageA(drawings->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    // This wait posts no further moves, so the control's delay can run out.
    CHECK(WaitFor([&] { return ::IsWindowVisible(tips) != FALSE; }));
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

TEST_CASE("A worksheet window: its accelerators, its Window menu, its dialogs centred and its question owned", "[e2e][worksheetwindow]")
{
    Program& p = TheProgram();
    const std::string csv = p.folder + "window.csv";
    REQUIRE(WriteWholeFile(csv, "PID,VALUE\r\nA,3\r\nB,1\r\n"));
    FileOpen(csv, nullptr);
    QNWksDoc* sheet = OpenWorksheetNamed("window.csv");
    REQUIRE(sheet);
    CMDIChildWnd* child = p.frame->MDIGetActive();
    REQUIRE(child);
    // The accelerators and menus below are read from the active window, so it must be the
    // worksheet's and not a map's.
    REQUIRE(child->GetActiveDocument() == sheet);

    // Ctrl+P and Ctrl+Y as the menu shows them.
    ACCEL accels[64];
    // With a buffer given, the function returns the number of entries copied, 64 at most here.
    const int n = ::CopyAcceleratorTableA(child->m_hAccelTable, accels, 64);
    // A key that has no entry reads as command 0, so a missing shortcut fails its check like a
    // wrong one.
    std::map<WORD, UINT> ctrl;
    for (int i = 0; i < n; ++i)
        if (accels[i].fVirt & FCONTROL)
            ctrl[accels[i].key] = accels[i].cmd;
    CHECK(ctrl['P'] == ID_FILE_PRINT);
    CHECK(ctrl['Y'] == ID_EDIT_REDO);

    // The window list goes to the Window menu, not to Data.
    HMENU menu = ::GetMenu(p.frame->m_hWnd);
    // Keyed by the text with its ampersand, as the menu stores it. Items that open no popup are
    // left out, and a missing popup is caught by the REQUIREs before its handle is used.
    std::map<std::string, HMENU> popups;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        ::GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        if (HMENU sub = ::GetSubMenu(menu, i))
            popups[text] = sub;
    }
    REQUIRE(popups.count("&Window"));
    REQUIRE(popups.count("&Data"));
    // MFC numbers the entries of the window list from AFX_IDM_FIRST_MDICHILD upwards.
    // GetMenuItemID gives -1 for a submenu, which as an unsigned number is above that limit too,
    // so it is ruled out separately.
    auto listsWindows = [](HMENU sub) {
        for (int i = 0; i < ::GetMenuItemCount(sub); ++i)
            if (::GetMenuItemID(sub, i) >= AFX_IDM_FIRST_MDICHILD && ::GetMenuItemID(sub, i) != (UINT)-1)
                return true;
        return false;
    };
    CHECK(listsWindows(popups["&Window"]));
    CHECK_FALSE(listsWindows(popups["&Data"]));
    // Each window's item reads its number and its title, the new window's too.
    std::vector<std::string> items;
    HMENU windows = popups["&Window"];
    for (int i = 0; i < ::GetMenuItemCount(windows); ++i)
        if (::GetMenuItemID(windows, i) >= AFX_IDM_FIRST_MDICHILD && ::GetMenuItemID(windows, i) != (UINT)-1) {
            char text[128] = "";
            ::GetMenuStringA(windows, (UINT)i, text, sizeof text, MF_BYPOSITION);
            items.push_back(text);
        }
    CString childTitle;
    child->GetWindowText(childTitle);
    CAPTURE(items, (LPCSTR)childTitle);
    // The space before the title separates it from the number, so an entry such as "1 window.csv"
    // matches by its ending " window.csv". Exactly one entry may do so.
    const std::string ending = std::string(" ") + (LPCSTR)childTitle;
    CHECK(std::count_if(items.begin(), items.end(), [&](const std::string& item) {
              return item.size() > ending.size() && item.compare(item.size() - ending.size(), ending.size(), ending) == 0;
          }) == 1);
    // There must be text after the first space. For "&2 " the space is at index 2 and the length
    // is 3, so 3 < 3 fails, which is an entry with its number but no title.
    for (const std::string& item : items)
        CHECK(item.find(' ') + 1 < item.size());

    // The Column Width dialog opens centred over the main window.
    POINT dialogCentre = {}, ownerCentre = {};
    {
        CPromptScript script;
        // Both rectangles are in screen coordinates and are read while the dialog is open. It is
        // then cancelled, so the column keeps its width.
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND d) {
            RECT r, o;
            ::GetWindowRect(d, &r);
            ::GetWindowRect(::GetWindow(d, GW_OWNER), &o);
            dialogCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ownerCentre = {(o.left + o.right) / 2, (o.top + o.bottom) / 2};
        }, IDCANCEL);
        p.frame->SendMessage(WM_COMMAND, ID_WKS_COLUMN_WIDTH);
        Settle();
        CheckClean(script);
    }
    // Two pixels are allowed because halving an odd width or height drops a fraction on either
    // side.
    CHECK(std::abs(dialogCentre.x - ownerCentre.x) <= 2);
    CHECK(std::abs(dialogCentre.y - ownerCentre.y) <= 2);

    // The question about a changed worksheet is owned by the main window.
    double value = 7;
    // The cell is changed and the document marked as modified, which gives the question below its
    // reason.
    sheet->SetCell(1, 1, &value, 1);
    sheet->SetModifiedFlag(TRUE);
    {
        CPromptScript script;
        script.AnswerMessageBox(IDNO);
        // Called directly, so that the question is asked without closing the window; the answer No
        // leaves the file as it is.
        sheet->SaveModifiedPrompt(NULL, MB_YESNO);
        // Required before the entry is read by index. Find returning 0 means that the message
        // begins with those words.
        REQUIRE(script.GetShown().size() == 1);
        CHECK(script.GetShown()[0].strText.Find("Save changes to worksheet") == 0);
        CHECK(script.GetShown()[0].hWndOwner == p.frame->m_hWnd);
    }
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

TEST_CASE("A new legend or scale bar whose place would be off the page is kept on the page", "[e2e][legend]")
{
    Program& p = TheProgram();
    CPlotDoc* doc = HatchMapOfGrid();
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    // Logical units in one inch, the unit in which the strip and the smaller page below are worked
    // out.
    const LONG inch = CAppSettings::GetLogPerInch();
    auto normalized = [](const RECT& r) {
        return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
    };

    // The view shows a strip across the page's left edge: the legend's place at the strip's
    // bottom-right corner would stand across that edge.
    RECT page = normalized(doc->m_rcPage);
    // The strip begins 4 inches left of the page and ends half an inch inside it, so of its 4.5
    // inches just the last half shows the page.
    const RECT strip = {page.left - 4 * inch, page.top, page.left + inch / 2, page.bottom};
    view->ZoomToRect(&strip, false);
    Settle();
    AddLegendTitled("Value");
    REQUIRE(layer->m_pLegend);
    const RECT legend = layer->m_pLegend->m_rect;
    CAPTURE(page.left, page.top, page.right, page.bottom, legend.left, legend.top, legend.right, legend.bottom);
    CHECK(Inside(legend, page));

    // A page just around the map: the scale bar's place half an inch below the map is off it.
    const RECT extent = normalized(doc->m_mapSettings.extent);
    // The page ends a quarter of an inch beyond the map, so a place half an inch below the map
    // lies a quarter of an inch past the edge, and the bar has to be moved to fit.
    doc->m_rcPage = {extent.left - inch / 4, extent.top - inch / 4, extent.right + inch / 4, extent.bottom + inch / 4};
    // Worked out again, since the check below must use the new page and not the one the legend was
    // placed on.
    page = normalized(doc->m_rcPage);
    DL_Scale* bar = AddScaleBar(layer);
    REQUIRE(bar);
    const RECT scale = bar->m_rect;
    CAPTURE(page.left, page.top, page.right, page.bottom, scale.left, scale.top, scale.right, scale.bottom);
    CHECK(Inside(scale, page));
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

TEST_CASE("Page Setup and Union of Areas open centred over their owner", "[e2e][dialogs]")
{
    Program& p = TheProgram();
    CPlotDoc* doc = HatchMapOfGrid();
    std::vector<DisplayObject*> areas = Areas(doc->m_layers.m_pCurrent);
    REQUIRE(areas.size() >= 2);
    // The first two areas are the two squares of the first column, which share an edge; they are
    // the ones offered to the union command.
    areas[0]->Select(FALSE, FALSE, FALSE, FALSE);
    areas[1]->Select(FALSE, FALSE, FALSE, FALSE);
    // Each command is paired with the dialog it opens, so that both run through the same
    // measurements.
    const struct {
        UINT command, dialog;
    } cases[] = {{1004, 535}, {ID_UNION_AREAS, IDD_UNION_AREAS}};
    for (const auto& c : cases) {
        CAPTURE(c.dialog);
        POINT dialogCentre = {}, ownerCentre = {};
        // Stays NULL if the dialog never opens, and the check of the owner then fails.
        HWND owner = NULL;
        {
            CPromptScript script;
            script.AnswerDialog(c.dialog, [&](HWND d) {
                RECT r, o;
                // The owner is asked of the dialog itself and checked afterwards; the centres are
                // compared with whatever window it turns out to be.
                owner = ::GetWindow(d, GW_OWNER);
                ::GetWindowRect(d, &r);
                ::GetWindowRect(owner, &o);
                dialogCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                ownerCentre = {(o.left + o.right) / 2, (o.top + o.bottom) / 2};
            }, IDCANCEL);
            // The dialog is cancelled, so the first pass leaves the two areas selected for the
            // second.
            p.frame->SendMessage(WM_COMMAND, c.command);
            Settle();
            CheckClean(script);
        }
        CHECK(owner == p.frame->m_hWnd);
        CHECK(std::abs(dialogCentre.x - ownerCentre.x) <= 2);
        CHECK(std::abs(dialogCentre.y - ownerCentre.y) <= 2);
    }
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

// The column has to be found by matching the layer's PIDs, not by its place or name: the file has
// number columns before POLYID and no column called PID.
TEST_CASE("Hatch Map on a layer without data opens its data file linked by the column of the layer's PIDs",
          "[e2e][hatch]")
{
    // Laid out as the well-known county files are: AREA and PERIMETER numbers first, the unique
    // integer POLYID the import takes as PID later, then a variable.
    Program& p = TheProgram();
    const std::string shp = p.folder + "counties.shp";
    const std::string dbfPath = p.folder + "counties.dbf";
    {
        SHPHandle out = SHPCreateLL(shp.c_str(), SHPT_POLYGON, Win32ShapeHooks());
        DBFHandle dbf = DBFCreateLL(dbfPath.c_str(), "LDID/87", Win32ShapeHooks());
        REQUIRE(out);
        REQUIRE(dbf);
        DBFAddField(dbf, "AREA", FTDouble, 13, 6);
        DBFAddField(dbf, "PERIMETER", FTDouble, 13, 6);
        DBFAddField(dbf, "POLYID", FTInteger, 16, 0);
        DBFAddField(dbf, "HOVAL", FTDouble, 9, 6);
        // Six squares, three to a row: n = 4 gives column 4 % 3 = 1 and row 4 / 3 = 1.
        for (int n = 0; n < 6; ++n) {
            const double x0 = kOriginX + (n % 3) * kSize, y0 = kOriginY + (n / 3) * kSize;
            // Five points for four corners, as a ring must end where it starts; they run
            // clockwise, the direction a shapefile uses for an outer ring.
            double x[5] = {x0, x0, x0 + kSize, x0 + kSize, x0}, y[5] = {y0, y0 + kSize, y0 + kSize, y0, y0};
            SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, NULL);
            // -1 appends the shape, and the index returned is used for the .dbf row, which keeps
            // shape and record in step.
            const int row = SHPWriteObject(out, -1, o);
            SHPDestroyObject(o);
            DBFWriteDoubleAttribute(dbf, row, 0, 0.309441 + 0.01 * n);
            DBFWriteDoubleAttribute(dbf, row, 1, 2.440629 - 0.1 * n);
            // Whole numbers from 1 to 6, none repeated, so each one names a single square.
            DBFWriteIntegerAttribute(dbf, row, 2, n + 1);
            DBFWriteDoubleAttribute(dbf, row, 3, 20.5 + 7.25 * n);
        }
        // Both files are complete on disk once they are closed, so this comes before the import
        // reads them.
        SHPClose(out);
        DBFClose(dbf);
        REQUIRE(WriteWholeFile(p.folder + "counties.prj",
                  "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                  "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"));
    }
    CPlotDoc* doc = NewMap();
    ImportInto(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer);
    REQUIRE(layer->m_pWorksheet == NULL);
    // Stored before the command, so that a value left by an earlier case has no say in which
    // column is chosen.
    StoreSettingLine("datPID* = 0", FALSE);

    // Starts at -1, which is also what a combo box reports for no selection, so a dialog that
    // never opened or had nothing chosen fails the checks.
    int pid = -1, variable = -1;
    {
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { FillFileName(d, dbfPath); });
        script.AnswerDialog(IDD_HATCH_MAP, [&](HWND d) {
            // The selections are read before anything is touched, so they are the dialog's own
            // proposals.
            pid = (int)SendDlgItemMessageA(d, IDC_HATCH_PID, CB_GETCURSEL, 0, 0);
            variable = (int)SendDlgItemMessageA(d, IDC_HATCH_VARIABLE, CB_GETCURSEL, 0, 0);
        }, IDCANCEL);
        p.frame->SendMessage(WM_COMMAND, 1081);
        Settle();
        CheckClean(script);
    }
    // The data file stays linked although the hatch map itself was cancelled.
    REQUIRE(layer->m_pWorksheet != NULL);
    // Columns count from 0: AREA 0, PERIMETER 1, POLYID 2, HOVAL 3. The link and the dialog must
    // both name column 2, while the variable proposed is the first column, AREA.
    CHECK(layer->m_nPIDColumn == 2);
    CHECK(pid == 2);
    CHECK(variable == 0);
    p.app->CloseAllDocuments(TRUE);
    Settle();
}
