// Edit > Select by PID on many areas: the dialog lists every PID in the list box's sorted order
// and OK with all of them chosen selects every area, in time that grows with their number.
#include "RunningProgram.h"

#include "view/PlotView.h"
#include "view/SelectByPidDlg.h"

#include <chrono>
#include <set>

using namespace running;

namespace {

// Seconds from the command to the end of OK with every entry chosen, on columns x rows squares.
double TimeSelectByPid(int columns, int rows)
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("selectbypid" + std::to_string(columns), columns, rows, 4));
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    const int squares = columns * rows;
    std::vector<std::string> items;
    bool sorted = true;
    CPromptScript script;
    script.AnswerDialog(IDD_SELECT_BY_PID, [&](HWND dialog) {
        HWND box = GetDlgItem(dialog, IDC_SBP_LIST);
        const int count = (int)SendMessageA(box, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char item[32] = "";
            SendMessageA(box, LB_GETTEXT, i, (LPARAM)item);
            items.push_back(item);
            sorted = sorted && (i == 0 || CompareStringA(GetUserDefaultLCID(), NORM_IGNORECASE, items[i - 1].c_str(), -1,
                                                         item, -1) != CSTR_GREATER_THAN);
        }
        SendMessageA(box, LB_SELITEMRANGEEX, 0, count - 1);
        CheckRadioButton(dialog, IDC_SBP_SELECT, IDC_SBP_DESELECT, IDC_SBP_SELECT);
        CheckDlgButton(dialog, IDC_SBP_ACCUMULATIVE, BST_CHECKED);
    });
    const auto start = std::chrono::steady_clock::now();
    Command(ID_SELECT_BY_PID);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CheckClean(script, "select by pid");
    REQUIRE(items.size() == (size_t)squares);
    CHECK(sorted);
    CHECK(items[0] == "P0");
    CHECK(items[1] == "P1");
    CHECK(items[2] == "P10");
    std::set<std::string> distinct(items.begin(), items.end());
    CHECK(distinct.size() == (size_t)squares);
    CHECK(distinct.count("P" + std::to_string(squares - 1)) == 1);
    CHECK(CountAreas(doc->m_layers.m_pCurrent) == squares);
    int selected = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        selected += object->IsArea() && object->IsSelected();
    }
    CHECK(selected == squares);
    return seconds;
}

} // namespace

TEST_CASE("Select by PID lists and selects many areas in time that grows with their number")
{
    const double fewer = TimeSelectByPid(50, 40), more = TimeSelectByPid(160, 100);
    WARN("select by PID of every area: 2,000 squares " << fewer << " s, 16,000 squares " << more << " s");
    // Eight times the areas: about eight times the time, far from the 64 of a square.
    CHECK(more < 20 * std::max(fewer, 0.01));
}
