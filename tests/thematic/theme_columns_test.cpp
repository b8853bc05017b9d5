// The PID and variable columns of the Hatch, Density, Symbol, Flow and Line Graph dialogs: a new
// map's start, and both chosen again after another data file is opened through the source field.
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "WorksheetLayerFixture.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "thematic/DensityMapDlg.h"
#include "thematic/FlowMapDlg.h"
#include "thematic/ThemeDataAccess.h"
#include "thematic/HatchMapDlg.h"
#include "thematic/LineGraphMapDlg.h"
#include "thematic/SymbolMapDlg.h"
#include "ui/FileNameEdit.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Table = std::vector<std::vector<std::string>>;

// A cell counts as a number only if strtod consumes the whole text: "0.309441" is stored as a
// double, while "1a" stops at the letter and is stored as text. The dialogs' choice of columns
// depends on this split.
void FillSheet(QNWksDoc* sheet, const Table& rows)
{
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& text = rows[r][c];
            char* end = NULL;
            const double value = strtod(text.c_str(), &end);
            if (end && *end == 0)
                sheet->SetCell((int)r, (int)c, &value, 1);
            else
                sheet->SetCell((int)r, (int)c, text.c_str(), 2);
        }
}

// What the tests need to drive one dialog without knowing its class: the control ids to read and
// notify, and a function that builds the dialog.
struct Kind {
    const char* name;
    UINT dialogId;
    int pidId, variableId, sourceId;
    std::function<std::unique_ptr<CThemeDialog>(PlotLayer*, CPlotDoc*)> make;
};

// Each maker sets the document tables on the concrete class first, because the CThemeDialog
// pointer it returns no longer gives access to them. The tables belong to the document, which has
// to outlive the dialog.
const Kind kKinds[] = {
    {"hatch", IDD_HATCH_MAP, IDC_HATCH_PID, IDC_HATCH_VARIABLE,
     IDC_HATCH_SOURCE,
     [](PlotLayer* layer, CPlotDoc* doc) {
         auto d = std::make_unique<CHatchMapDlg>(layer);
         d->m_pFillTable = &doc->m_fillPatternTable;
         return std::unique_ptr<CThemeDialog>(std::move(d));
     }},
    {"density", IDD_DENSITY_MAP, IDC_DENSITY_PID, IDC_DENSITY_VARIABLE,
     IDC_DENSITY_SOURCE,
     [](PlotLayer* layer, CPlotDoc* doc) {
         auto d = std::make_unique<CDensityMapDlg>(layer);
         d->m_pFillTable = &doc->m_fillPatternTable;
         d->m_pLineTable = &doc->m_lineStyleTable;
         return std::unique_ptr<CThemeDialog>(std::move(d));
     }},
    {"symbol", IDD_SYMBOL_MAP, IDC_SYMBOL_PID, IDC_SYMBOL_VARIABLE,
     IDC_SYMBOL_SOURCE,
     [](PlotLayer* layer, CPlotDoc* doc) {
         auto d = std::make_unique<CSymbolMapDlg>(layer);
         d->m_pFontTable = &doc->GetFontTable();
         return std::unique_ptr<CThemeDialog>(std::move(d));
     }},
    {"flow", IDD_FLOW_MAP, IDC_FLOW_PID, IDC_FLOW_VARIABLE, IDC_FLOW_SOURCE,
     [](PlotLayer* layer, CPlotDoc* doc) {
         auto d = std::make_unique<CFlowMapDlg>(layer);
         d->m_pLineTable = &doc->m_lineStyleTable;
         return std::unique_ptr<CThemeDialog>(std::move(d));
     }},
    {"line graph", IDD_LINEGRAPH_MAP, IDC_LINEGRAPH_PID, IDC_LINEGRAPH_VARIABLE,
     IDC_LINEGRAPH_SOURCE,
     [](PlotLayer* layer, CPlotDoc* doc) {
         // The line graph entry is served by the class CHistogramMapDlg; only its dialog and
         // control ids are those of the line graph.
         auto d = std::make_unique<CHistogramMapDlg>(layer);
         d->m_pFillTable = &doc->m_fillPatternTable;
         d->m_pLineTable = &doc->m_lineStyleTable;
         return std::unique_ptr<CThemeDialog>(std::move(d));
     }},
};

// A worksheet layer with two areas and a second sheet that stands in for the file a user would
// pick. No file is read: the data access is replaced so that opening a file hands that sheet over
// at once.
struct ColumnsFixture : WorksheetLayerFixture {
    ColumnsFixture()
    {
        next = CreateWorksheetDocument();
        REQUIRE(next);
        // The fixture's own reference, released in the destructor. It keeps the sheet alive
        // whatever the dialog does with the one it receives.
        next->AddLink();
        // The replacement below has no captures, so it can reach the sheet only through a static
        // member.
        s_next = next;
        // Starts from the access in force and replaces one entry, so everything else the dialogs
        // ask for works as before.
        access = GetThemeDataAccess();
        // The data file "chosen" is the second sheet, as the picker hands it over.
        access.openDataFile = [](HWND, char* path, QNWksDoc** slot, DWORD, DWORD*, char* source) -> BOOL {
            // The slot gets a reference of its own. It is taken before the old sheet is released,
            // so a slot that already holds this same sheet can't lose its last reference in
            // between.
            s_next->AddLink();
            if (*slot)
                (*slot)->Release();
            *slot = s_next;
            lstrcpyA(path, "next.csv");
            lstrcpyA(source, "next.csv");
            return TRUE;
        };
        SetThemeDataAccess(&access);
        // The ids "1" and "2" matter in the last case of the second test, where only the POLYID
        // column holds them.
        AddArea(0, 0, 100, "1");
        AddArea(200, 0, 100, "2");
    }
    ~ColumnsFixture()
    {
        // The access set above is a member of this fixture, so it has to be withdrawn before that
        // member is destroyed.
        SetThemeDataAccess(NULL);
        next->Release();
    }
    // Gives the layer a single stored variable. A test that doesn't call this leaves the dialog to
    // choose the column itself.
    void Variable(int column)
    {
        layer->m_nVariables = 1;
        layer->m_variableColumns[0] = (WORD)column;
    }
    // The PID and variable items selected when the dialog opens and after the second sheet is
    // opened through its source field.
    struct Choice {
        int pid, variable;
    };
    // Opens the dialog, reads its choices from inside the modal loop and closes it with Cancel. A
    // NULL reopened leaves out the step with the second file.
    void Run(const Kind& kind, Choice* opened, Choice* reopened)
    {
        std::unique_ptr<CThemeDialog> dialog = kind.make(layer, doc.get());
        // The dialog works on its own copy of the PID column, so the layer's column has to be set
        // before Run is called.
        dialog->m_nPIDColumn = layer->m_nPIDColumn;
        CPromptScript script;
        // Only prepared here; the callback runs during DoModal below. It may capture locals by
        // reference because DoModal returns before Run does.
        script.AnswerDialog(kind.dialogId, [&](HWND d) {
            *opened = Selected(d, kind);
            if (reopened) {
                // The selections are read straight after this, so the dialog has to have filled
                // both lists again by the time the notification returns.
                Notify(d, kind.sourceId, FNE_NOTIFY_OPEN_FILE);
                *reopened = Selected(d, kind);
                // The member has to follow the list, not just the item shown.
                CHECK((int)dialog->m_nPIDColumn == reopened->pid);
            }
        }, IDCANCEL);
        dialog->DoModal();
    }
    static Choice Selected(HWND d, const Kind& kind)
    {
        // Returns item indexes, which the tests compare directly with column numbers. CB_GETCURSEL
        // gives -1 when nothing is selected, which matches no expected column.
        return {(int)SendDlgItemMessageA(d, kind.pidId, CB_GETCURSEL, 0, 0),
                (int)SendDlgItemMessageA(d, kind.variableId, CB_GETCURSEL, 0, 0)};
    }

    QNWksDoc* next;
    ThemeDataAccess access;
    static inline QNWksDoc* s_next;
};

} // namespace

// In the second layout column 0 is numeric but is the PID column, and NAME is text, so the
// variable has to be column 2. In the third the PID sits in column 1, and the search has to pass
// over both the text before it and the PID itself.
TEST_CASE("A new theme starts on the first numeric column that is not the PID column", "[theme][columns]")
{
    // The layer has no variable yet.
    struct Case {
        const char* layout;
        Table rows;
        int pid, variable;
    } cases[] = {
        {"text PIDs, a name, a value", {{"PID", "NAME", "VALUE"}, {"1a", "x", "5"}, {"2a", "y", "7"}}, 0, 2},
        {"number PIDs, a name, a value", {{"PID", "NAME", "VALUE"}, {"1", "x", "5"}, {"2", "y", "7"}}, 0, 2},
        {"a name, number PIDs, a value", {{"NAME", "PID", "VALUE"}, {"x", "1", "5"}, {"y", "2", "7"}}, 1, 2},
    };
    for (const Case& c : cases) {
        for (const Kind& kind : kKinds) {
            // A new fixture for each dialog, so no choice or opened sheet carries over from one
            // kind to the next.
            ColumnsFixture f;
            FillSheet(f.sheet, c.rows);
            f.layer->m_nPIDColumn = c.pid;
            ColumnsFixture::Choice opened = {-1, -1};
            f.Run(kind, &opened, NULL);
            INFO(kind.name << ", " << c.layout);
            CHECK(opened.pid == c.pid);
            CHECK(opened.variable == c.variable);
        }
    }
}

// The old variable column stays if it is still numeric in the new sheet. Where column 2 is now
// text, as with LABEL, the choice moves on to the numeric column 3. In the last case AREA and
// PERIMETER come first, but only POLYID holds the areas' ids 1 and 2, so it becomes the PID column
// and AREA the variable.
TEST_CASE("Another data file in a theme dialog chooses its PID and variable columns again", "[theme][columns]")
{
    // Opened on five numeric columns with the PID and variable given; then the second sheet.
    struct Case {
        const char* layout;
        int pid, variable;
        Table next;
        int nextPid, nextVariable;
    } cases[] = {
        {"PID first, the variable still numeric", 0, 2, {{"ID", "NAME", "A", "B"}, {"k1", "x", "5", "6"}}, 0, 2},
        {"PID first, text where the variable was", 0, 2, {{"ID", "NAME", "LABEL", "V"}, {"k1", "x", "y", "5"}}, 0, 3},
        {"PID last", 2, 0, {{"NAME", "V", "ID"}, {"x", "5", "7"}}, 2, 1},
        {"text before numbers", 0, 1, {{"NAME", "TYPE", "V1", "V2"}, {"x", "y", "5", "6"}}, 0, 2},
        {"fewer columns than the old choice", 3, 4, {{"ID", "V"}, {"1001", "5"}}, 0, 1},
        {"numbers first, the layer's PIDs later", 0, 2,
         {{"AREA", "PERIMETER", "POLYID", "HOVAL"}, {"0.309441", "2.440629", "1", "80.467"},
          {"0.259329", "2.236939", "2", "44.567"}},
         2, 0},
    };
    for (const Case& c : cases) {
        for (const Kind& kind : kKinds) {
            ColumnsFixture f;
            // All five columns are numeric, so the given PID and variable are valid at the start
            // and have to be shown unchanged.
            FillSheet(f.sheet, {{"A", "B", "C", "D", "E"}, {"1", "2", "3", "4", "5"}});
            FillSheet(f.next, c.next);
            f.layer->m_nPIDColumn = c.pid;
            f.Variable(c.variable);
            // Values of -1 match no expected column, so the checks also fail if the dialog never
            // opened and the callback didn't run.
            ColumnsFixture::Choice opened = {-1, -1}, reopened = {-1, -1};
            f.Run(kind, &opened, &reopened);
            INFO(kind.name << ", " << c.layout);
            CHECK(opened.pid == c.pid);
            CHECK(opened.variable == c.variable);
            CHECK(reopened.pid == c.nextPid);
            CHECK(reopened.variable == c.nextVariable);
        }
    }
}
