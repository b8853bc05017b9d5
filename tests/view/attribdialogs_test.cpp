#include "MapViewFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "resources/resource.h"
#include "core/objects/curve.h"
#include "core/objects/DrawableHost.h"
#include "document/Layer.h"
#include "libs/RuZodOdi3/ColorButton.h"
#include "libs/RuZodOdi3/LineFillDlg.h"
#include "view/AttribDialogs.h"
#include <catch2/catch.hpp>
#include <functional>

using namespace zvc;

namespace {

HWND Page(HWND sheet, int index)
{
    ::SendMessageA(sheet, PSM_SETCURSEL, index, 0);
    return (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// Picks the combo entry with the text, as a user's choice (the owner hears CBN_SELCHANGE).
void ChooseCombo(HWND page, int id, const char* text)
{
    HWND combo = ::GetDlgItem(page, id);
    int item = (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    REQUIRE(item >= 0);
    ::SendMessageA(combo, CB_SETCURSEL, item, 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
}

// Clicks a colour button and answers the colour chooser with the colour.
void PickColor(CPromptScript& script, HWND page, int id, COLORREF color)
{
    script.AnswerDialog(IDD_COLOR_SELECT, [color](HWND chooser) {
        ::SetDlgItemInt(chooser, 706, GetRValue(color), FALSE);
        ::SetDlgItemInt(chooser, 707, GetGValue(color), FALSE);
        ::SetDlgItemInt(chooser, 708, GetBValue(color), FALSE);
    });
    ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0);
}

std::string Text(HWND window)
{
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

struct AreaMap {
    MapViewFixture map;
    CPlotDocPin pin{map.doc};
    DisplayList* list = map.doc->m_layers.m_pCurrent->GetObjectList();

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
    const WORD untouched = 0x5555;
    WORD lineMask = untouched, fillMask = untouched;

    SECTION("OK with a new width and pattern copies both back with their masks")
    {
        CPromptScript script;
        std::string caption;
        script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
            caption = Text(sheet);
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
        CHECK(lineMask == (ZVC_LM_WIDTH | ZVC_LM_STYLE));
        CHECK(line.width == 50);
        CHECK(line.style == ZVC_LS_DASH);
        CHECK(fillMask == (ZVC_FM_PATTERN | ZVC_FM_FGCOLOR));
        CHECK(fill.pattern == ZVC_FP_CROSS);
        CHECK(fill.fgColor == RGB(0, 128, 255));
        CHECK(fill.bgColor == RGB(0, 0, 0));
    }
    SECTION("Cancel, and OK without a change, leave both masks and bundles")
    {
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
            script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
                char text[512] = "";
                GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, text, sizeof text);
                message = text;
            });
            ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(sheet, IDOK));
            stillOpen = ::IsWindowVisible(sheet) != FALSE;
            CHECK(::GetFocus() == ::GetDlgItem(linePage, IDC_LINE_WIDTH));
            ::SetDlgItemTextA(linePage, IDC_LINE_WIDTH, "1");
        });
        REQUIRE(RunLineFillDialog(&line, &lineMask, &fill, &fillMask));
        CHECK(script.GetErrors().empty());
        CHECK(stillOpen);
        CHECK(message == "Value must be >= 0 and <= 1");
        CHECK(line.width == 1000);
        CHECK(lineMask == ZVC_LM_WIDTH);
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
        onePage = TabCtrl_GetItemCount((HWND)::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)) == 1;
        endsShown = ::IsWindowVisible(::GetDlgItem(page, IDC_LINE_END)) != FALSE;
        ChooseCombo(page, IDC_LINE_END, "Arrow");
    });
    UINT mask = GetDrawableHost().EditLine(&line, &ends);
    CHECK(script.GetErrors().empty());
    CHECK(onePage);
    CHECK(endsShown);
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
    area->GetDescription(&description);

    SECTION("a new fill colour goes to the area")
    {
        CPromptScript script;
        std::string caption;
        script.AnswerDialog(IDD_LINE_FILL, [&](HWND sheet) {
            caption = Text(sheet);
            PickColor(script, Page(sheet, 1), IDC_FILL_FOREGROUND, RGB(200, 0, 0));
        });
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
        CHECK(GetDrawableHost().EditLineAndFill(area) == 0);
        FILLBUNDLE fill;
        REQUIRE(area->GetFillAttrib(&fill));
        CHECK(fill.fgColor == RGB(255, 255, 255));
    }
    SECTION("an object without a fill")
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
        v[0] = {0, 0};
        v[1] = {500, 500};
        LINEBUNDLE line;
        InitLineBundle(line, RGB(0, 0, 0), ZVC_LS_SOLID, 10);
        DL_Curve* curve = CreateCurve(m.list, v, 2, &line, NULL, 1);
        REQUIRE(curve != NULL);
        CPromptScript script;
        CHECK_FALSE(EditObjectLineAndFill(curve, NULL));
        CHECK(script.GetShown().empty());
    }
}
