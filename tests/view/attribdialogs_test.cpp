/*
 * Drives the attribute dialogs, the Properties sheet, the context menu, the symbol picker and the
 * cell samples, and checks what reaches the bundles, the objects, the document and its undo text.
 * A test queues an answer in a CPromptScript before the call that opens the dialog. The answer's
 * function runs while the dialog is open and works its controls by window messages; the dialog
 * then ends with OK, or with the result passed as the last argument. A dialog that opens from
 * another one is answered by a further entry, queued inside the outer function. AreaMap supplies
 * the document with its pin and object list, so a test builds it first.
 */
#include "MapViewFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "resources/resource.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include "core/objects/metafile.h"
#include "core/objects/TEXTOBJ.h"
#include "view/TextProperties.h"
#include "view/CellSamples.h"
#include "Fixture.h"
#include "libs/RuZodOdi3/FontTable.h"
#include "view/SymbolProperties.h"
#include "core/objects/DrawableHost.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "core/objects/ViewRequests.h"
#include "libs/RuZodOdi3/ColorButton.h"
#include "libs/RuZodOdi3/LineFillDlg.h"
#include "view/AttribDialogs.h"
#include "view/ObjectContextMenu.h"
#include "view/ObjectProperties.h"
#include "tests/support/Reports.h"
#include <vector>
#include <catch2/catch.hpp>
#include <functional>

using namespace zvc;

namespace {

// Returns the window of a sheet's page and leaves that page current. A property page gets its
// window when it is first activated, so selecting it has to come before asking for the handle.
// Tests that check the opening page must read the tab selection before they call this.
HWND Page(HWND sheet, int index)
{
    ::SendMessageA(sheet, PSM_SETCURSEL, index, 0);
    return (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// Picks the combo entry with the text, as a user's choice (the owner hears CBN_SELCHANGE).
void ChooseCombo(HWND page, int id, const char* text)
{
    HWND combo = ::GetDlgItem(page, id);
    // A start index of -1 searches the whole list for the complete text. A missing entry gives
    // CB_ERR, which is negative and stops the test at the check below. CB_SETCURSEL sends no
    // notification to the parent, so CBN_SELCHANGE is sent by hand; without it the page would not
    // hear of the choice.
    int item = (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    REQUIRE(item >= 0);
    ::SendMessageA(combo, CB_SETCURSEL, item, 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
}

// Clicks a colour button and answers the colour chooser with the colour.
void PickColor(CPromptScript& script, HWND page, int id, COLORREF color)
{
    // Queued before the click, because BM_CLICK is sent and returns after the chooser has closed
    // again. The three fields take red, green and blue as decimal numbers, so RGB(0, 128, 255) is
    // entered as 0, 128 and 255.
    script.AnswerDialog(IDD_COLOR_SELECT, [color](HWND chooser) {
        ::SetDlgItemInt(chooser, 706, GetRValue(color), FALSE);
        ::SetDlgItemInt(chooser, 707, GetGValue(color), FALSE);
        ::SetDlgItemInt(chooser, 708, GetBValue(color), FALSE);
    });
    ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0);
}

std::string Text(HWND window)
{
    // Holds 255 characters and the terminator; a longer window text is cut, and a window without
    // text gives an empty string.
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// A window with a label (100) and a table control (101) for the picker.
struct HostWindowForPicker {
    CWnd wnd;
    HostWindowForPicker()
    {
        wnd.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL);
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 120, 16, wnd.m_hWnd, (HMENU)100,
                        AfxGetInstanceHandle(), NULL);
        // Not used again: it is built because the window class must be registered before
        // CreateWindowExA can find it by name.
        zvc::CTableCtl registers;
        CreateWindowExA(0, zvc::TABLECTL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 30, 200,
                        160, wnd.m_hWnd, (HMENU)101, AfxGetInstanceHandle(), NULL);
    }
    ~HostWindowForPicker() { wnd.DestroyWindow(); }
    HWND Label() { return ::GetDlgItem(wnd.m_hWnd, 100); }
    HWND Picker() { return ::GetDlgItem(wnd.m_hWnd, 101); }
};

// The members depend on their order: pin needs map's document, and list is taken from that
// document's current layer. Destruction runs backwards, so the pin is released before map deletes
// the document.
struct AreaMap {
    MapViewFixture map;
    CPlotDocPin pin{map.doc};
    DisplayList* list = map.doc->m_layers.m_pCurrent->GetObjectList();

    DL_Curve* Curve()
    {
        // The vertex array is allocated with MemAlloc and handed to CreateCurve for the new
        // object; nothing here frees it.
        tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
        v[0] = {3000, 3000};
        v[1] = {3500, 3500};
        LINEBUNDLE line;
        InitLineBundle(line, RGB(0, 0, 0), ZVC_LS_SOLID, 10);
        return CreateCurve(list, v, 2, &line, NULL, 1);
    }
    void Select(std::initializer_list<DisplayObject*> objects)
    {
        list->DeselectAll(FALSE);
        for (DisplayObject* o : objects)
            o->Select(FALSE, FALSE, FALSE, FALSE);
        // Refreshed after the loop, so that the statistics describe the new selection and not the
        // one that DeselectAll removed.
        list->RefreshSelectionStats();
    }
    PlotLayer* Layer() { return map.doc->m_layers.m_pCurrent; }

    // One ring with four corners, the first not repeated at the end, so sizes[0] is 4 and the ring
    // count is 1. Tests rely on its starting attributes: a solid line of width 10 and a solid
    // fill, white on white.
    DL_Area* Area()
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(4 * sizeof(tagGPOINT));
        v[0] = {1000, 1000}; v[1] = {2000, 1000}; v[2] = {2000, 2000}; v[3] = {1000, 2000};
        UINT* sizes = (UINT*)MemAlloc(sizeof(UINT));
        sizes[0] = 4;
        LINEBUNDLE line;
        InitLineBundle(line, RGB(0, 0, 0), ZVC_LS_SOLID, 10);
        FILLBUNDLE fill;
        InitFillBundle(fill, RGB(255, 255, 255), RGB(255, 255, 255), ZVC_BK_OPAQUE, ZVC_FP_SOLID, 1.0f);
        return CreateArea(list, 0, v, 4, sizes, 1, &line, &fill, 1);
    }
};

} // namespace

TEST_CASE("The Line And Fill dialog edits two bundles and answers their masks", "[attribdialogs]")
{
    AreaMap m;
    LINEBUNDLE line;
    InitLineBundle(line, RGB(0, 0, 0), ZVC_LS_SOLID, 10);
    FILLBUNDLE fill;
    InitFillBundle(fill, RGB(255, 255, 255), RGB(0, 0, 0), ZVC_BK_TRANSPARENT, ZVC_FP_NONE, 1.0f);
    // A recognisable starting value, so that a mask the dialog left alone can be told from one it
    // set to 0.
    const WORD untouched = 0x5555;
    WORD lineMask = untouched, fillMask = untouched;

    SECTION("OK with a new width and pattern copies both back with their masks")
    {
        CPromptScript script;
        std::string caption;
        script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
            caption = Text(sheet);
            // This handle is used before the switch to the fill page. Both pages belong to the
            // same sheet, and the OK at the end collects the edits of both.
            HWND linePage = Page(sheet, 0);
            ::SetDlgItemTextA(linePage, IDC_LINE_WIDTH, "0.05");
            ChooseCombo(linePage, IDC_LINE_STYLE, "Dash");
            HWND fillPage = Page(sheet, 1);
            ChooseCombo(fillPage, IDC_FILL_PATTERN, "Cross");
            PickColor(script, fillPage, IDC_FILL_FOREGROUND, RGB(0, 128, 255));
        });
        REQUIRE(RunLineFillDialog(&line, &lineMask, &fill, &fillMask));
        CHECK(script.GetErrors().empty());
        CHECK(caption == "Line And Fill Properties");
        // Equality shows that the mask is assigned and not or-ed into the starting value, whose
        // extra bits would still be there.
        CHECK(lineMask == (ZVC_LM_WIDTH | ZVC_LM_STYLE));
        // The field is in inches and LogPerInch is 1000, so 0.05 becomes 50.
        CHECK(line.width == 50);
        CHECK(line.style == ZVC_LS_DASH);
        CHECK(fillMask == (ZVC_FM_PATTERN | ZVC_FM_FGCOLOR));
        CHECK(fill.pattern == ZVC_FP_CROSS);
        CHECK(fill.fgColor == RGB(0, 128, 255));
        // The background was not picked, so it is missing from the mask and keeps its colour.
        CHECK(fill.bgColor == RGB(0, 0, 0));
    }
    SECTION("Cancel, and OK without a change, leave both masks and bundles")
    {
        // Cancel is tried with an edit in the width field, which must be thrown away; OK is tried
        // without one. OK returns true even though the masks were not written, so a caller has to
        // preset the masks and cannot take true to mean a change.
        for (int end : {IDCANCEL, IDOK}) {
            CPromptScript script;
            script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
                if (end == IDCANCEL)
                    ::SetDlgItemTextA(Page(sheet, 0), IDC_LINE_WIDTH, "0.2");
            }, end);
            CHECK(RunLineFillDialog(&line, &lineMask, &fill, &fillMask) == (end == IDOK));
            CHECK(script.GetErrors().empty());
            CHECK(lineMask == untouched);
            CHECK(fillMask == untouched);
            CHECK(line.width == 10);
        }
    }
    SECTION("a width out of range is refused on its field and the sheet stays open")
    {
        CPromptScript script;
        bool stillOpen = false;
        std::string message;
        script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
            HWND linePage = Page(sheet, 0);
            ::SetDlgItemTextA(linePage, IDC_LINE_WIDTH, "4.5");
            // The error box opens while the sheet handles its OK, so its answer must be waiting
            // before that OK is sent. The send returns once the box is closed, and the sheet can
            // then be examined in its refused state.
            script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
                char text[512] = "";
                GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, text, sizeof text);
                message = text;
            });
            ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(sheet, IDOK));
            stillOpen = ::IsWindowVisible(sheet) != FALSE;
            // Focus goes back to the refused field. The line below then enters a value in range,
            // without which the OK at the end of the script would be refused too.
            CHECK(::GetFocus() == ::GetDlgItem(linePage, IDC_LINE_WIDTH));
            ::SetDlgItemTextA(linePage, IDC_LINE_WIDTH, "1");
        });
        REQUIRE(RunLineFillDialog(&line, &lineMask, &fill, &fillMask));
        CHECK(script.GetErrors().empty());
        CHECK(stillOpen);
        CHECK(message == "Value must be >= 0 and <= 1");
        // 1 inch is the upper limit and is accepted: 1 * 1000 = 1000.
        CHECK(line.width == 1000);
        CHECK(lineMask == ZVC_LM_WIDTH);
        // The masks are handled separately: the line changed, the fill did not, so the fill's mask
        // keeps its starting value.
        CHECK(fillMask == untouched);
    }
}

TEST_CASE("The line dialog of the host edits a bundle with its line ends, with no object", "[attribdialogs]")
{
    AreaMap m;
    LINEBUNDLE line;
    InitLineBundle(line, RGB(0, 0, 0), ZVC_LS_SOLID, 10);
    LINEENDSTYLE ends = {0, 0, 1.0};
    CPromptScript script;
    bool endsShown = false, onePage = false;
    script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
        HWND page = Page(sheet, 0);
        // A tab count of 1 shows that the fill page is left out when there is just a line to edit.
        onePage = TabCtrl_GetItemCount((HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)) == 1;
        endsShown = ::IsWindowVisible(::GetDlgItem(page, IDC_LINE_END)) != FALSE;
        ChooseCombo(page, IDC_LINE_END, "Arrow");
    });
    UINT mask = GetDrawableHost().EditLine(&line, &ends);
    CHECK(script.GetErrors().empty());
    CHECK(onePage);
    CHECK(endsShown);
    // EditLine returns the mask instead of filling one in. Choosing an end style sets the line-end
    // bit alone, and the start style keeps its 0.
    CHECK(mask == ZVC_LM_LINEENDS);
    CHECK(ends.end == 1);
    CHECK(ends.start == 0);
}

TEST_CASE("An area's line and fill are edited under its description; a curve gets no dialog", "[attribdialogs]")
{
    AreaMap m;
    DL_Area* area = m.Area();
    REQUIRE(area != NULL);
    CString description;
    // Read before the edit, to be compared with the dialog's caption.
    area->GetDescription(&description);

    SECTION("a new fill colour goes to the area")
    {
        CPromptScript script;
        std::string caption;
        script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
            caption = Text(sheet);
            PickColor(script, Page(sheet, 1), IDC_FILL_FOREGROUND, RGB(200, 0, 0));
        });
        // A result other than 0 reports a change; the Cancel section gets 0 from the same call.
        CHECK(GetDrawableHost().EditLineAndFill(area) != 0);
        CHECK(script.GetErrors().empty());
        CHECK(caption == std::string(description));
        FILLBUNDLE fill;
        REQUIRE(area->GetFillAttrib(&fill));
        CHECK(fill.fgColor == RGB(200, 0, 0));
        CHECK(fill.bgColor == RGB(255, 255, 255));
    }
    SECTION("Cancel changes nothing")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
            PickColor(script, Page(sheet, 1), IDC_FILL_FOREGROUND, RGB(200, 0, 0));
        }, IDCANCEL);
        // The colour was picked before Cancel, so the area still being white shows that the dialog
        // works on a copy until OK.
        CHECK(GetDrawableHost().EditLineAndFill(area) == 0);
        FILLBUNDLE fill;
        REQUIRE(area->GetFillAttrib(&fill));
        CHECK(fill.fgColor == RGB(255, 255, 255));
    }
    SECTION("an object without a fill")
    {
        DL_Curve* curve = m.Curve();
        REQUIRE(curve != NULL);
        CPromptScript script;
        // A curve has no fill, so the call returns false at once. No answer is queued here, and
        // the empty list of shown dialogs proves that none was opened.
        CHECK_FALSE(EditObjectLineAndFill(curve, NULL));
        CHECK(script.GetShown().empty());
    }
}

namespace {

// Command ids of a menu in order, submenus inline, separators 0.
void MenuIds(HMENU menu, std::vector<int>* out)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        // Submenus are looked for first because GetMenuItemID gives -1 for an item that opens one.
        // Such an item adds its contents to the list but no entry for itself; a separator gives 0.
        HMENU sub = GetSubMenu(menu, i);
        if (sub)
            MenuIds(sub, out);
        else
            out->push_back((int)GetMenuItemID(menu, i));
    }
}

std::string PageTitle(HWND sheet, int index)
{
    HWND tab = (HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0);
    char text[64] = "";
    TCITEMA item = {};
    // The mask asks for the text alone, which goes into the caller's buffer, up to 63 characters
    // and the terminator.
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    TabCtrl_GetItem(tab, index, &item);
    return text;
}

std::vector<std::string> Pages(HWND sheet)
{
    std::vector<std::string> out;
    HWND tab = (HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0);
    for (int i = 0; i < TabCtrl_GetItemCount(tab); i++)
        out.push_back(PageTitle(sheet, i));
    return out;
}

} // namespace

TEST_CASE("The context menu follows the number of selected objects", "[attribdialogs][contextmenu]")
{
    AreaMap m;
    DL_Area* area = m.Area();
    DL_Curve* curve = m.Curve();
    const std::vector<int> one = {57635, 57634, 57637, 57632, 0, 1017, 0, 1037, 1070, 1071, 1072, 1073,
                                  1074, 1075, 0, 1060};
    std::vector<int> several = one;
    // One entry more, 1076, goes in front of the last two, so the end reads 1075, 1076, 0, 1060.
    several.insert(several.end() - 2, 1076);
    std::vector<int> oneArea = one;
    // 1114 goes in front of the last entry, so the end reads 1075, 0, 1114, 1060. It belongs to an
    // area selected alone: with a curve beside it, the expected list has 1076 and no 1114.
    oneArea.insert(oneArea.end() - 1, 1114);
    struct Case {
        std::vector<DisplayObject*> selected;
        std::vector<int> ids;
    } cases[] = {
        {{}, {1013, 57637, 0, 1030, 1031, 1042, 0, 1000, 0, 1094, 1098, 0, 1099, 1100, 0, 1060}},
        {{area}, oneArea},
        {{area, curve}, several},
    };
    for (const Case& c : cases) {
        m.list->DeselectAll(FALSE);
        for (DisplayObject* o : c.selected)
            o->Select(FALSE, FALSE, FALSE, FALSE);
        m.list->RefreshSelectionStats();
        // Loaded afresh in each pass, so items added for one selection cannot turn up in the next.
        CMenu menu;
        CMenu* popup = LoadObjectContextMenu(menu, m.Layer());
        std::vector<int> ids;
        MenuIds(popup->m_hMenu, &ids);
        CHECK(ids == c.ids);
    }
    CHECK(ObjectContextMenuId(0) == 104);
    CHECK(ObjectContextMenuId(1) == 105);
    // 7 stands for a count above one; the menu does not depend on how many more there are.
    CHECK(ObjectContextMenuId(7) == 106);
}

TEST_CASE("The Properties sheet edits the selection's kinds or the document's defaults", "[attribdialogs][sheet]")
{
    AreaMap m;
    DL_Area* area = m.Area();
    DL_Curve* curve = m.Curve();
    // Cleared after the objects are made, so that IsModified tells about the edit alone.
    m.map.doc->SetModifiedFlag(FALSE);

    SECTION("an area and a curve: the fill goes to the area only, as one undoable edit")
    {
        m.Select({curve, area});
        CPromptScript script;
        std::vector<std::string> pages;
        std::string caption;
        int start = -1;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            caption = Text(sheet);
            pages = Pages(sheet);
            // Read before Page, which changes the current tab.
            start = TabCtrl_GetCurSel((HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
            ChooseCombo(Page(sheet, 1), IDC_FILL_PATTERN, "Cross");
        });
        CHECK(EditSelectionProperties(m.Layer()));
        CHECK(script.GetErrors().empty());
        CHECK(caption == "Properties");
        // The pages cover what the selected kinds have between them: both have a line, and the
        // area adds the fill. A pattern chosen there can go to the area alone.
        CHECK(pages == std::vector<std::string>{"Line", "Fill"});
        CHECK(start == 0);
        FILLBUNDLE fill;
        REQUIRE(area->GetFillAttrib(&fill));
        CHECK(fill.pattern == ZVC_FP_CROSS);
        CHECK(m.map.doc->IsModified());
        // Compared as a prefix, since a menu text may carry more after the command's name.
        CHECK(std::string(m.map.UndoText()).find("Undo Edit Properties") == 0);
    }
    SECTION("a line width goes to both")
    {
        m.Select({area, curve});
        CPromptScript script;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            ::SetDlgItemTextA(Page(sheet, 0), IDC_LINE_WIDTH, "0.03");
        });
        CHECK(EditSelectionProperties(m.Layer()));
        LINEBUNDLE a, c;
        REQUIRE(area->GetLineAttrib(&a));
        REQUIRE(curve->GetLineAttrib(&c));
        // 0.03 inch is 30 units. Both objects started at width 10, so both values come from this
        // edit.
        CHECK(a.width == 30);
        CHECK(c.width == 30);
    }
    SECTION("Cancel changes nothing")
    {
        m.Select({area});
        CPromptScript script;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            ChooseCombo(Page(sheet, 1), IDC_FILL_PATTERN, "Cross");
        }, IDCANCEL);
        // False stands for Cancel here, but not in general: a prism that fails to refresh also
        // gives false, with the edit kept.
        CHECK_FALSE(EditSelectionProperties(m.Layer()));
        FILLBUNDLE fill;
        REQUIRE(area->GetFillAttrib(&fill));
        CHECK(fill.pattern == ZVC_FP_SOLID);
        CHECK_FALSE(m.map.doc->IsModified());
    }
    SECTION("nothing selected: the defaults change, nothing is recorded")
    {
        m.Select({});
        // Taken beforehand because creating the objects may already have left an undo text. The
        // test asks that it stays the same, not that it is empty.
        const std::string undoBefore = (const char*)m.map.UndoText();
        CPromptScript script;
        std::vector<std::string> pages;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            pages = Pages(sheet);
            ChooseCombo(Page(sheet, 0), IDC_LINE_STYLE, "Dot");
        });
        CHECK(EditSelectionProperties(m.Layer()));
        CHECK(pages.size() >= 2);
        // The new style is stored in the document's default line and the existing area keeps its
        // solid one. The document counts as modified although there is nothing to undo, so the two
        // must not be treated as one state.
        CHECK(m.map.doc->m_defLine.style == ZVC_LS_DOT);
        LINEBUNDLE a;
        REQUIRE(area->GetLineAttrib(&a));
        CHECK(a.style == ZVC_LS_SOLID);
        CHECK(m.map.doc->IsModified());
        CHECK(std::string(m.map.UndoText()) == undoBefore);
    }
}

namespace {

// Adds a point with glyph 3 of the built-in symbols (font -1), well away from the area's square of
// 1000 to 2000. Later tests count on the 3: a move of one glyph to the right must give 4.
DL_Point* AddPoint(AreaMap& m)
{
    SymbolSpec symbol = {};
    symbol.font = -1;
    symbol.number = 3;
    symbol.size = 100;
    tagGPOINT at = {5000, 5000};
    return CreatePoint(m.list, &at, &symbol, 0.0, 1, 0, 0.0);
}

// Zeroes the fields that are not named here, colours included; a test that draws the symbol sets
// them itself.
SymbolSpec BuiltIn(int number, double size)
{
    SymbolSpec s = {};
    s.font = -1;
    s.number = (int16_t)number;
    s.size = size;
    return s;
}

} // namespace

TEST_CASE("The symbol picker checks its set-up and tells the chosen glyph", "[attribdialogs][symbol]")
{
    AreaMap m;
    HostWindowForPicker host;
    CSymbolPickerWnd picker;
    HWND label = host.Label();
    // The picker takes over the existing table control, and this has to come before Init.
    REQUIRE(picker.SubclassWindow(host.Picker()));
    struct Bad {
        // Each row breaks one rule: no rows, no columns, a font below -1, a selection below 0, a
        // selection of 256.
        int rows, columns, font, selection;
    } bad[] = {{0, 5, -1, 0}, {4, 0, -1, 0}, {4, 5, -2, 0}, {4, 5, -1, -1}, {4, 5, -1, 256}};
    for (const Bad& b : bad) {
        CPromptScript script;
        // A refusal shows a message box before it throws, so an answer is queued for each attempt.
        script.AnswerMessageBox(IDOK);
        CHECK(ThrowsUserException([&] { picker.Init(&host.wnd, b.rows, b.columns, 100, b.font, "", b.selection, 0); }));
    }
    picker.Init(&host.wnd, 4, 5, 100, -1, "", 17, 2);
    // 224 glyphs are numbered 0 to 223, which is why VK_END further down lands on 223.
    CHECK(picker.GetCount() == 224);
    CHECK(picker.GetCurSel() == 17);
    CHECK(Text(label) == "Number 17");
    ::SendMessageA(picker.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    // Down moves by one row, and a row has 5 columns: 17 + 5 = 22.
    CHECK(picker.GetCurSel() == 22);
    CHECK(Text(label) == "Number 22");
    ::SendMessageA(picker.m_hWnd, WM_KEYDOWN, VK_END, 0);
    CHECK(picker.GetCurSel() == 223);
    RECT cell;
    // Cell 221 is 44 * 5 + 1, in the same row as 223, which VK_END has just brought into view. The
    // click goes two pixels inside the cell's corner.
    REQUIRE(picker.GetCellRect(221, &cell));
    ::SendMessageA(picker.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 2, cell.top + 2));
    CHECK(picker.GetCurSel() == 221);
    CHECK(Text(label) == "Number 221");
    // Detaches the picker while its window still exists; the host, declared earlier, destroys that
    // window afterwards.
    picker.UnsubclassWindow();
}

TEST_CASE("The Symbol Properties dialog edits a copy and answers what changed", "[attribdialogs][symbol]")
{
    AreaMap m;
    zvc::CFontTable& fonts = m.map.doc->GetFontTable();

    SECTION("a double click on a glyph closes the dialog as OK with that glyph")
    {
        SymbolSpec s = BuiltIn(2, 100);
        CPromptScript script;
        std::string setName;
        bool closed = false;
        script.AnswerDialog(IDD_SYMBOL_PROPERTIES, [&](HWND dialog) {
            setName = Text(::GetDlgItem(dialog, IDC_SYMBOL_SET));
            HWND picker = ::GetDlgItem(dialog, IDC_SYMBOL_PICKER);
            // The permanent lookup returns the object that the dialog itself attached to the
            // window, so the cast to the picker's class holds. A temporary wrapper would not be a
            // CSymbolPickerWnd.
            CSymbolPickerWnd* table = (CSymbolPickerWnd*)CWnd::FromHandlePermanent(picker);
            RECT cell;
            REQUIRE(table->GetCellRect(7, &cell));
            LPARAM at = MAKELPARAM(cell.left + 3, cell.top + 3);
            ::SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessageA(picker, WM_LBUTTONUP, 0, at);
            ::SendMessageA(picker, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            // Handles what the double click may have posted, then looks at the dialog. It is
            // hidden before the script sends its own OK, so the double click must have closed it.
            DrainMessages();
            closed = !::IsWindowVisible(dialog);
        });
        UINT mask = EditSymbolSpec(&s, &fonts, TRUE);
        CHECK(setName == "Default Symbols");
        CHECK(closed);
        // Glyph 2 became 7 while the font and the size stayed, so the index bit stands alone.
        CHECK(mask == SYM_CHANGED_INDEX);
        CHECK(s.number == 7);
        CHECK(s.font == -1);
        CHECK(script.GetErrors().empty());
    }
    SECTION("a size of 4.5 inches is refused naming 0 and 4")
    {
        SymbolSpec s = BuiltIn(2, 100);
        CPromptScript script;
        std::string message;
        script.AnswerDialog(IDD_SYMBOL_PROPERTIES, [&](HWND dialog) {
            ::SetDlgItemTextA(dialog, IDC_SYMBOL_SIZE, "4.5");
            // Queued before the OK below runs into the refused size. The size is then set to 0.25,
            // so that the script's final OK passes.
            script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
                char text[512] = "";
                GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, text, sizeof text);
                message = text;
            });
            ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            ::SetDlgItemTextA(dialog, IDC_SYMBOL_SIZE, "0.25");
        });
        UINT mask = EditSymbolSpec(&s, &fonts, TRUE);
        CHECK(script.GetErrors().empty());
        CHECK(message == "Value must be >= 0 and <= 4");
        CHECK(mask == SYM_CHANGED_SIZE);
        // 0.25 inch times 1000 units is 250.
        CHECK(s.size == 250);
    }
    SECTION("without the size its controls are hidden and the size is kept")
    {
        // 9999 units are 9.999 inches, above the limit of 4 that the visible field enforces.
        // Getting it back unchanged shows that the hidden field is neither checked nor read.
        SymbolSpec s = BuiltIn(2, 9999);
        CPromptScript script;
        bool hidden = false;
        script.AnswerDialog(IDD_SYMBOL_PROPERTIES, [&](HWND dialog) {
            hidden = !::IsWindowVisible(::GetDlgItem(dialog, IDC_SYMBOL_SIZE)) &&
                     !::IsWindowVisible(::GetDlgItem(dialog, IDC_SYMBOL_SIZE_SPIN));
        });
        CHECK(EditSymbolSpec(&s, &fonts, FALSE) == 0);
        CHECK(script.GetErrors().empty());
        CHECK(hidden);
        CHECK(s.size == 9999);
    }
}

TEST_CASE("The Properties sheet's pages follow the selected kinds", "[attribdialogs][sheet]")
{
    AreaMap m;
    struct Case {
        const char* what;
        bool areaFirst;   // created first, so the other is on top (the first selected)
        bool withArea;
        std::vector<std::string> pages;
        int start;
    } cases[] = {
        {"one point", false, false, {"Symbol"}, 0},
        {"a point over an area", true, true, {"Line", "Fill", "Symbol"}, 2},
        {"an area over a point", false, true, {"Line", "Fill", "Symbol"}, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        for (POSITION pos = m.list->GetHeadPosition(); pos;)
            m.list->GetNextObject(pos)->Select(FALSE, FALSE, FALSE, FALSE);
        DL_Area* area = NULL;
        DL_Point* point = NULL;
        // The order of creation sets the stacking, and the object on top counts as the first
        // selected. For the point over the area, the area is therefore made first and the point
        // after it, and the sheet opens on page 2, Symbol.
        if (c.withArea && c.areaFirst)
            area = m.Area();
        point = AddPoint(m);
        if (c.withArea && !c.areaFirst)
            area = m.Area();
        // Objects from earlier passes are still in the document; Select removes them from the
        // selection first.
        if (area)
            m.Select({area, point});
        else
            m.Select({point});
        CPromptScript script;
        std::vector<std::string> pages;
        int start = -1;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            pages = Pages(sheet);
            // Read before Page switches to the symbol page.
            start = TabCtrl_GetCurSel((HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
            // Symbol is the last page in these cases: index 0 for a lone point, index 2 behind
            // Line and Fill.
            HWND symbolPage = Page(sheet, (int)pages.size() - 1);
            HWND picker = ::GetDlgItem(symbolPage, IDC_SYMBOL_PICKER);
            ::SendMessageA(picker, WM_KEYDOWN, VK_RIGHT, 0);
        });
        CHECK(EditSelectionProperties(m.Layer()));
        CHECK(script.GetErrors().empty());
        CHECK(pages == c.pages);
        CHECK(start == c.start);
        SymbolSpec s;
        REQUIRE(point->GetSymbolAttrib(&s));
        // The first selected object's symbol, else the document's default, plus one glyph.
        const int startNumber = c.withArea && !c.areaFirst ? m.map.doc->m_defSymbol.number : 3;
        // VK_RIGHT moves one glyph, so a point that is first selected goes from 3 to 4. With the
        // area on top, the page starts from the document's default instead, and the point gets
        // that number plus one.
        CHECK(s.number == startNumber + 1);
    }
}

TEST_CASE("A picture among the selection edits no object of its own", "[attribdialogs][sheet]")
{
    AreaMap m;
    DL_Point* point = AddPoint(m);
    // A metafile recorded in memory. CloseMetaFile ends the recording and yields the handle, which
    // is passed on to the picture; the test does not delete it.
    HDC dc = CreateMetaFileA(NULL);
    Rectangle(dc, 10, 10, 90, 90);
    const tagGRECT r = {6000, 6000, 7000, 7000};
    DL_Metafile* picture = CreateMetafileObject(m.list, CloseMetaFile(dc), &r, 1);
    REQUIRE(picture);
    const std::string undoBefore = (const char*)m.map.UndoText();

    // The picture offers no attribute that the sheet could edit, so the sheet behaves as with an
    // empty selection: its pages show the defaults, and nothing is recorded for undo.
    SECTION("alone: all four pages, and the symbol goes to the document's defaults")
    {
        m.Select({picture});
        const int defaultNumber = m.map.doc->m_defSymbol.number;
        CPromptScript script;
        std::vector<std::string> pages;
        int start = -1;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            pages = Pages(sheet);
            start = TabCtrl_GetCurSel((HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
            ::SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
            ::SendMessageA(::GetDlgItem(Page(sheet, 2), IDC_SYMBOL_PICKER), WM_KEYDOWN, VK_RIGHT, 0);
        });
        CHECK(EditSelectionProperties(m.Layer()));
        CHECK(script.GetErrors().empty());
        CHECK(pages == std::vector<std::string>{"Line", "Fill", "Symbol", "Text"});
        CHECK(start == 0);
        CHECK(m.map.doc->m_defSymbol.number == defaultNumber + 1);
        SymbolSpec s;
        REQUIRE(point->GetSymbolAttrib(&s));
        // The point exists but is not selected, so it keeps its glyph 3 while the default moves on
        // by one.
        CHECK(s.number == 3);
        CHECK(m.map.doc->IsModified());
        CHECK(std::string(m.map.UndoText()) == undoBefore);
    }
    SECTION("first selected beside a point: the sheet opens on the only page there is")
    {
        m.Select({picture, point});
        // The picture was created last and lies on top. The test would prove nothing if the point
        // came first, hence the hard requirement.
        REQUIRE(m.list->GetFirstSelected() == picture);
        const int defaultNumber = m.map.doc->m_defSymbol.number;
        CPromptScript script;
        std::vector<std::string> pages;
        int start = -1;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            pages = Pages(sheet);
            start = TabCtrl_GetCurSel((HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
            ::SendMessageA(::GetDlgItem(Page(sheet, 0), IDC_SYMBOL_PICKER), WM_KEYDOWN, VK_RIGHT, 0);
        });
        CHECK(EditSelectionProperties(m.Layer()));
        CHECK(script.GetErrors().empty());
        CHECK(pages == std::vector<std::string>{"Symbol"});
        // The first selected object has no page of its own, so the sheet falls back to index 0 and
        // must not look for a missing one.
        CHECK(start == 0);
        // The picture has no symbol: the page starts from the document's default.
        SymbolSpec s;
        REQUIRE(point->GetSymbolAttrib(&s));
        // A start from the point's own symbol would give 3 + 1 = 4; the result is the default's
        // number plus one.
        CHECK(s.number == defaultNumber + 1);
    }
}

TEST_CASE("A symbol size out of range is refused on the sheet's page, which stays open", "[attribdialogs][sheet]")
{
    AreaMap m;
    DL_Point* point = AddPoint(m);
    m.Select({point});
    CPromptScript script;
    bool stillOpen = false, focused = false;
    std::string message;
    script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
        HWND page = Page(sheet, 0);
        ::SetDlgItemTextA(page, IDC_SYMBOL_SIZE, "4.5");
        // The box appears while the sheet handles the OK sent below, so its answer has to be
        // queued first.
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
            char text[512] = "";
            GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, text, sizeof text);
            message = text;
        });
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(sheet, IDOK));
        // Visibility and focus are read while the bad value is still in the field. The size is
        // corrected after that, so that the closing OK succeeds.
        stillOpen = ::IsWindowVisible(sheet) != FALSE;
        focused = ::GetFocus() == ::GetDlgItem(page, IDC_SYMBOL_SIZE);
        ::SetDlgItemTextA(page, IDC_SYMBOL_SIZE, "0.3");
    });
    CHECK(EditSelectionProperties(m.Layer()));
    CHECK(script.GetErrors().empty());
    CHECK(stillOpen);
    CHECK(focused);
    CHECK(message == "Value must be >= 0 and <= 4");
    SymbolSpec s;
    REQUIRE(point->GetSymbolAttrib(&s));
    // 0.3 inch times 1000 units; nothing of the refused 4.5 is left.
    CHECK(s.size == 300);
}

TEST_CASE("Font fields are copied by the change mask", "[attribdialogs][text]")
{
    FONTBUNDLE src = {}, base = {};
    // The source has bits set in all three fields that the cases copy, and the target has one bit
    // outside them, 0x0100, which must survive. With bold alone, 0x10 comes from the source and
    // the result is 0x0110; with the background it is 0xF000, giving 0xF100.
    src.attrib = 0xF0FF;
    src.face = 3;
    src.height = 20;
    src.color = RGB(1, 2, 3);
    src.bgColor = RGB(4, 5, 6);
    base.attrib = 0x0100;
    base.height = 10;
    struct Case {
        UINT mask;
        uint16_t attrib;
        int face;
        double height;
    } cases[] = {
        {FONT_CHANGED_BOLD, 0x0110, 0, 10},
        {FONT_CHANGED_BACKGROUND_ON, 0xF100, 0, 10},
        {FONT_CHANGED_HALIGN | FONT_CHANGED_VALIGN, 0x010F, 0, 10},
        {FONT_CHANGED_FACE | FONT_CHANGED_HEIGHT, 0x0100, 3, 20},
        {0, 0x0100, 0, 10},
    };
    for (const Case& c : cases) {
        // Starts again from base, so that no case sees what the one before it copied.
        FONTBUNDLE dst = base;
        CopyFontBundleFields(&dst, c.mask, &src);
        CHECK(dst.attrib == c.attrib);
        CHECK(dst.face == c.face);
        CHECK(dst.height == c.height);
        // No case names the colour, so it stays 0 although the source has one.
        CHECK(dst.color == 0);
    }
}

TEST_CASE("The Text Properties dialog edits the text, its style and its background", "[attribdialogs][text]")
{
    AreaMap m;
    zvc::CFontTable& fonts = m.map.doc->GetFontTable();
    FONTBUNDLE font = {};
    // The bundle refers to a face by its index in the document's font table, so the name has to be
    // added there first.
    font.face = (uint16_t)fonts.AddFace("Arial");
    font.height = 12;
    // The top four bits, which go with the background check box, start set. One click clears them.
    font.attrib = 0xF000;
    font.bgColor = RGB(9, 9, 9);
    CString text = "Old";
    CPromptScript script;
    script.AnswerDialog(IDD_TEXT_PROPERTIES, [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_TEXT_TEXT, "New\r\nline");
        ::SendMessageA(::GetDlgItem(dialog, IDC_TEXT_BOLD), BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDC_TEXT_BACKGROUND_ON), BM_CLICK, 0, 0);
        ::SetDlgItemTextA(dialog, IDC_TEXT_POINTS, "18");
    });
    REQUIRE(GetDrawableHost().EditFontAndText(&font, &text));
    CHECK(script.GetErrors().empty());
    CHECK(text == "New\r\nline");
    // Bold adds 0x10 and the background click removes 0xF000. The background colour is kept even
    // with the background off.
    CHECK(font.attrib == 0x0010);
    CHECK(font.bgColor == RGB(9, 9, 9));
    // Points are stored as entered, without the factor of 1000 that the inch fields have.
    CHECK(font.height == 18);
}

TEST_CASE("The Properties sheet opens on the first selected object's page", "[attribdialogs][sheet]")
{
    AreaMap m;
    FONTBUNDLE font = m.map.doc->m_defFont;
    tagGPOINT at = {2000, 2000};
    for (bool textOnTop : {false, true}) {
        CAPTURE(textOnTop);
        DL_Point* point = NULL;
        // Whichever object is created last lies on top and is the first selected. The order in the
        // call to Select makes no difference, so the same call serves both passes.
        if (textOnTop)
            point = AddPoint(m);
        DL_Text* text = CreateText(m.list, DO_TEXT, &at, 0.0, &font, "Label", 0, 1);
        if (!textOnTop)
            point = AddPoint(m);
        m.Select({point, text});
        CPromptScript script;
        std::vector<std::string> pages;
        int start = -1;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            // Pages and start are read before the italic click, because Page makes the Text page
            // current.
            pages = Pages(sheet);
            start = TabCtrl_GetCurSel((HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
            ::SendMessageA(::GetDlgItem(Page(sheet, 1), IDC_TEXT_ITALIC), BM_CLICK, 0, 0);
        });
        CHECK(EditSelectionProperties(m.Layer()));
        CHECK(script.GetErrors().empty());
        CHECK(pages == std::vector<std::string>{"Symbol", "Text"});
        CHECK(start == (textOnTop ? 1 : 0));
        FONTBUNDLE changed;
        REQUIRE(text->GetFontAttrib(&changed));
        // Just the italic bit is tested, since the other bits come from the document's default
        // font.
        CHECK((changed.attrib & 0x20) != 0);
    }
}

TEST_CASE("The cell samples draw inside their cells, and nothing in a narrow cell", "[attribdialogs][samples]")
{
    AreaMap m;
    LINEBUNDLE red;
    InitLineBundle(red, RGB(255, 0, 0), ZVC_LS_SOLID, 0);
    FILLBUNDLE blue;
    InitFillBundle(blue, RGB(0, 0, 255), RGB(0, 0, 255), ZVC_BK_OPAQUE, ZVC_FP_SOLID, 1.0f);
    SymbolSpec symbol = BuiltIn(1, 100);
    symbol.fill = symbol.line = RGB(0, 0, 0);
    FONTBUNDLE font = m.map.doc->m_defFont;
    font.color = RGB(0, 0, 0);
    // The normal cell is 60 pixels wide and the narrow one 3. Both are 20 high, so the width alone
    // decides that nothing is drawn.
    const RECT cell = {10, 10, 70, 30};
    const RECT narrow = {10, 10, 13, 30};
    const std::vector<std::function<void(HDC, const RECT*)>> samples = {
        [&](HDC dc, const RECT* r) { DrawCellLineSample(dc, r, &red, NULL); },
        [&](HDC dc, const RECT* r) { DrawCellFillSample(dc, r, &blue, &red); },
        [&](HDC dc, const RECT* r) { DrawCellSymbolSample(dc, r, &symbol); },
        [&](HDC dc, const RECT* r) { DrawCellTextSample(dc, r, &font, "Abc"); },
    };
    for (size_t i = 0; i < samples.size(); i++) {
        CAPTURE(i);
        {
            // A canvas of its own, in its own block, so that ink from the narrow cell could not be
            // mistaken for the normal sample.
            DibCanvas canvas(80, 40);
            samples[i](canvas.dc, &narrow);
            CHECK(canvas.InkBox().right < 0);
        }
        DibCanvas canvas(80, 40);
        samples[i](canvas.dc, &cell);
        RECT ink = canvas.InkBox();
        REQUIRE(ink.right >= 0);
        CHECK(ink.left >= cell.left);
        CHECK(ink.top >= cell.top);
        // The ink box includes its right and bottom edges and a cell excludes them, so these two
        // checks are strict while those for left and top allow equality.
        CHECK(ink.right < cell.right);
        CHECK(ink.bottom < cell.bottom);
    }
    DibCanvas line(80, 40);
    DrawCellLineSample(line.dc, &cell, &red, NULL);
    // The cell runs from 10 to 30, so its middle is at 20. The line shows at 19 and is gone at 21,
    // which makes it thin and close to the middle.
    CHECK(line.Pixel(40, 19) == RGB(255, 0, 0));
    CHECK(line.Pixel(40, 21) == RGB(255, 255, 255));
    DibCanvas fill(80, 40);
    DrawCellFillSample(fill.dc, &cell, &blue, &red);
    CHECK(fill.Pixel(40, 20) == RGB(0, 0, 255));
    // Row 11 lies inside the cell but is still white: the sample keeps a margin to the cell's
    // edge.
    CHECK(fill.Pixel(40, 11) == RGB(255, 255, 255));
}

namespace {

// The prism kind's refresh, counted, and the whole-view repaints asked for meanwhile.
struct PrismRefreshLog {
    PrismRefreshLog(PlotLayer* layer) : m_layer(layer)
    {
        // The functions below go into tables of plain function pointers and so cannot capture
        // anything; they reach the log through this static. For that reason one log may exist at a
        // time.
        s_log = this;
        // Starts as a copy of the table in force, so that entries other than opsOf keep working.
        ThemeTable theme = *m_savedTheme;
        theme.opsOf = [](WORD type) -> const MapTypeOps* {
            // Static, because the caller keeps a pointer to it after this function has returned.
            static MapTypeOps prism = {};
            prism.refresh = [](PlotLayer* l, ThematicBlock*, BOOL clean) -> BOOL {
                s_log->refreshes.push_back({l, clean});
                // A test sets refreshResult to FALSE to play a prism that cannot follow the edit.
                return s_log->refreshResult;
            };
            return type == MAP_PRISM ? &prism : NULL;
        };
        m_theme = theme;
        SetThemeTable(&m_theme);
        m_requests = *m_savedRequests;
        m_requests.invalidateDocRect = [](const RECT* rect) {
            // A null rectangle asks for the whole view and is counted. Other requests pass
            // uncounted, and both kinds go on to the earlier function if there is one.
            if (!rect)
                s_log->wholeViews++;
            if (s_log->m_savedRequests->invalidateDocRect)
                s_log->m_savedRequests->invalidateDocRect(rect);
        };
        // The tables are set by address, which is why they are members: they have to live until
        // the destructor puts the saved ones back.
        SetViewRequests(&m_requests);
        // The layer becomes a prism once the replacements are in place, so the counting functions
        // are the ones it meets.
        layer->m_wMapType = MAP_PRISM;
        layer->m_dispatcher.SetReady(TRUE);
    }
    ~PrismRefreshLog()
    {
        // The layer stops being a prism while the tables are still replaced, and s_log is cleared
        // last because the installed functions use it without a check.
        m_layer->m_wMapType = MAP_BASE;
        SetViewRequests(m_savedRequests);
        SetThemeTable(m_savedTheme);
        s_log = NULL;
    }
    std::vector<std::pair<PlotLayer*, BOOL>> refreshes;
    int wholeViews = 0;
    BOOL refreshResult = TRUE;

    PlotLayer* m_layer;
    // The tables in force before, put back at the end.
    const ThemeTable* m_savedTheme = &GetThemeTable();
    // Initialised before the constructor's body runs, so this is the earlier table and not the
    // log's own.
    const ViewRequests* m_savedRequests = &GetViewRequests();
    ThemeTable m_theme;
    ViewRequests m_requests;
    static inline PrismRefreshLog* s_log;
};

} // namespace

TEST_CASE("A prism layer's areas edited in line or fill refresh the prism and repaint the views",
          "[attribdialogs][prism]")
{
    AreaMap m;
    DL_Area* area = m.Area();
    DL_Curve* curve = m.Curve();
    REQUIRE(area);
    REQUIRE(curve);
    SECTION("the Properties sheet on a selected area")
    {
        // Made after the area and the curve, so that creating them is not counted as a refresh.
        PrismRefreshLog log(m.Layer());
        m.Select({area});
        CPromptScript script;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            ChooseCombo(Page(sheet, 1), IDC_FILL_PATTERN, "Cross");
        });
        CHECK(EditSelectionProperties(m.Layer()));
        REQUIRE(log.refreshes.size() == 1);
        CHECK(log.refreshes[0].first == m.Layer());
        CHECK(log.refreshes[0].second == FALSE);
        // At least one, because the number of repaint requests is not part of what is promised.
        CHECK(log.wholeViews >= 1);
    }
    // False does not mean here that nothing happened: the pattern is in the area and one undo step
    // is recorded. A caller must not treat it like Cancel.
    SECTION("a prism that cannot follow fails the command; the edit is still one undoable step")
    {
        PrismRefreshLog log(m.Layer());
        log.refreshResult = FALSE;
        m.Select({area});
        CPromptScript script;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            ChooseCombo(Page(sheet, 1), IDC_FILL_PATTERN, "Cross");
        });
        CHECK_FALSE(EditSelectionProperties(m.Layer()));
        CHECK(log.refreshes.size() == 1);
        CHECK(std::string(m.map.UndoText()).find("Undo Edit Properties") == 0);
        FILLBUNDLE fill;
        REQUIRE(area->GetFillAttrib(&fill));
        CHECK(fill.pattern == ZVC_FP_CROSS);
    }
    // The prism depends on areas, so a change to a curve's line has to succeed without asking it
    // to refresh.
    SECTION("the Properties sheet on a curve alone leaves the prism as it is")
    {
        PrismRefreshLog log(m.Layer());
        m.Select({curve});
        CPromptScript script;
        script.AnswerDialog(IDD_OBJECT_PROPERTIES, [&](HWND sheet) {
            ::SetDlgItemTextA(Page(sheet, 0), IDC_LINE_WIDTH, "0.03");
        });
        CHECK(EditSelectionProperties(m.Layer()));
        CHECK(log.refreshes.empty());
    }
    SECTION("Line And Fill on an area")
    {
        PrismRefreshLog log(m.Layer());
        CPromptScript script;
        script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
            PickColor(script, Page(sheet, 1), IDC_FILL_FOREGROUND, RGB(200, 0, 0));
        });
        // The object's own dialog takes another way in than the sheet, and must refresh the prism
        // once and repaint as well.
        CHECK(GetDrawableHost().EditLineAndFill(area) != 0);
        REQUIRE(log.refreshes.size() == 1);
        CHECK(log.refreshes[0].first == m.Layer());
        CHECK(log.wholeViews >= 1);
    }
}
