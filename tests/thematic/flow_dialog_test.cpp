/*
 * Drives the flow map dialog through its controls, with messages and nested dialogs answered by a
 * CPromptScript. The fixture puts curves with the values -30, 10 and 20 on a layer and hands that
 * layer to a dialog object. A test queues its actions, DoModal runs them, and the checks then look
 * at the copied control texts, the block or the messages. An answer has to be queued before the
 * call that raises its prompt, because that call returns only once the prompt is closed. The last
 * test starts from CreateFlowMap instead and follows the import, link and undo traces.
 */
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "FlowFixture.h"
#include "ThemeFixture.h"
#include "core/settings/defset.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "thematic/FlowMapDlg.h"
#include <functional>
#include <string>

namespace {

struct FlowDialogFixture : FlowFixture {
    FlowDialogFixture()
    {
        // Flags and minimum width become 0 and the maximum width 100, which the dialog shows as
        // 0.10 in: widths are held in thousandths of an inch.
        for (int setting : {DS_flFlags, DS_flMinWidth, DS_flMaxWidth})
            SetIntSetting(setting, setting == DS_flMaxWidth ? 100 : 0);
        SetDoubleSetting(DS_flUserLimMin, 0);
        SetDoubleSetting(DS_flUserLimMax, 1e9);
        // The curves lie apart at the heights 70, 110 and 120. The value -30 is what makes
        // ignoring negatives and taking absolute values give different ranges.
        for (double v : {-30.0, 10.0, 20.0})
            AddCurve(10, v + 100, 50, &v);
        layer->m_pWorksheet = sheet;
        layer->m_nVariables = 1;
        // Columns count from zero, so 1 is the column that messages call B.
        layer->m_variableColumns[0] = 1;
        dialog.m_pLineTable = &doc->m_lineStyleTable;
        dialog.m_pLayer = layer;
    }
    // Queues act for the dialog and then opens it, so act runs inside DoModal while the controls
    // exist. The button in end closes the dialog afterwards; the default is Cancel, so a test that
    // needs the values accepted must pass IDOK.
    INT_PTR Run(std::function<void(HWND)> act, int end = IDCANCEL)
    {
        script.AnswerDialog(IDD_FLOW_MAP, [act](HWND d) { act(d); }, end);
        INT_PTR result = dialog.DoModal();
        // UNSCOPED_INFO keeps each script error until the caller's next assertion; a plain INFO
        // would be dropped at the end of its loop pass.
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    CPromptScript script;
    CFlowMapDlg dialog{NULL};
};

} // namespace

TEST_CASE_METHOD(FlowDialogFixture, "A new flow map opens from the defaults with the curves' data range and OK stores it", "[flow][dialog]")
{
    std::string low, high, minWidth, maxWidth;
    BOOL okEnabled = FALSE;
    // The controls are gone when DoModal returns, so their texts are copied into locals here.
    REQUIRE(Run([&](HWND d) {
        low = Text(d, IDC_FLOW_MIN_VALUE);
        high = Text(d, IDC_FLOW_MAX_VALUE);
        minWidth = Text(d, IDC_FLOW_MIN_WIDTH);
        maxWidth = Text(d, IDC_FLOW_MAX_WIDTH);
        okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(okEnabled);
    // With flags 0 the value -30 is left out, so the range starts at 10.
    CHECK(low == "10");
    CHECK(high == "20");
    CHECK(minWidth == "0.00 in");
    CHECK(maxWidth == "0.10 in");
    // StoreFlowMap is a separate step after the dialog has closed; the checks below read the block
    // from the layer, not from the dialog.
    REQUIRE(dialog.StoreFlowMap());
    REQUIRE(layer->m_wMapType == MAP_FLOW);
    const FlowBlock* b = GetFlowRecord(layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->h.tag == 108);
    CHECK(b->h.column == 1);
    CHECK(b->dataMin == 10);
    CHECK(b->dataMax == 20);
    CHECK(b->maxWidth == 100);
}

TEST_CASE_METHOD(FlowDialogFixture, "Widths typed the wrong way round are swapped with a message", "[flow][dialog]")
{
    REQUIRE(Run([&](HWND d) {
        SetDlgItemTextA(d, IDC_FLOW_MIN_WIDTH, "0.3");
        SetDlgItemTextA(d, IDC_FLOW_MAX_WIDTH, "0.1");
        // Queued as the last action because the closing OK is what raises the message.
        script.AnswerMessageBox(IDOK);
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    // Nothing is stored on the layer in this test, so the dialog's own block is read. The typed
    // 0.3 and 0.1 inch arrive as 300 and 100, exchanged.
    const FlowBlock* b = dialog.m_pBlock->Flow();
    CHECK(b->minWidth == 100);
    CHECK(b->maxWidth == 300);
    bool told = false;
    for (const CPromptRecord& r : script.GetShown())
        told |= !r.bDialog && r.strText == "Min flow width is larger than max flow width. They have been swapped." &&
                (r.nType & MB_ICONINFORMATION);
    CHECK(told);
}

TEST_CASE_METHOD(FlowDialogFixture, "A width above 0.5 inch is refused and the dialog stays", "[flow][dialog]")
{
    std::string message;
    BOOL stayed = FALSE;
    // OK is clicked inside the action and refused; Run's default Cancel then closes the dialog.
    Run([&](HWND d) {
        SetDlgItemTextA(d, IDC_FLOW_MAX_WIDTH, "0.6");
        ExpectMessage(script, &message);
        Click(d, IDOK);
        stayed = IsWindow(d);
    });
    CHECK(script.GetErrors().empty());
    CHECK(stayed);
    CAPTURE(message);
    CHECK(message.find("0.5") != std::string::npos);
}

TEST_CASE_METHOD(FlowDialogFixture, "Switching the treatment of negative values changes the data range at once", "[flow][dialog]")
{
    std::string absolute, ignored;
    Run([&](HWND d) {
        // CheckRadioButton sets the states without a click notification, so Click must follow for
        // the dialog to react. Absolute values turn -30 into 30, the new maximum; ignoring it
        // again leaves 20.
        CheckRadioButton(d, IDC_FLOW_IGNORE_NEGATIVE, IDC_FLOW_ABSOLUTE, IDC_FLOW_ABSOLUTE);
        Click(d, IDC_FLOW_ABSOLUTE);
        absolute = Text(d, IDC_FLOW_MAX_VALUE);
        CheckRadioButton(d, IDC_FLOW_IGNORE_NEGATIVE, IDC_FLOW_ABSOLUTE, IDC_FLOW_IGNORE_NEGATIVE);
        Click(d, IDC_FLOW_IGNORE_NEGATIVE);
        ignored = Text(d, IDC_FLOW_MAX_VALUE);
    });
    CHECK(script.GetErrors().empty());
    CHECK(absolute == "30");
    CHECK(ignored == "20");
}

TEST_CASE_METHOD(FlowFixture, "A layer whose linked objects are only areas has no flow data", "[flow][dialog]")
{
    const double v = 5;
    // The area has a value but is no curve, and the curve has no value, so neither contributes to
    // the range.
    AddArea(0, 0, 10, &v);
    AddCurve(0, 50, 10, NULL);
    layer->m_pWorksheet = sheet;
    layer->m_nVariables = 1;
    layer->m_variableColumns[0] = 1;
    CFlowMapDlg dialog(layer);
    dialog.m_pLineTable = &doc->m_lineStyleTable;
    CPromptScript script;
    std::string opening, onOk;
    // Both start as the opposite of what is expected, so the checks fail if the action never runs.
    BOOL okEnabled = TRUE, stayed = FALSE;
    script.AnswerDialog(IDD_FLOW_MAP, [&](HWND d) {
        okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
        // With global data the rows count, but no curve links to them.
        s_columnCells = {1, 2};
        CheckDlgButton(d, IDC_FLOW_GLOBAL, BST_CHECKED);
        Click(d, IDC_FLOW_GLOBAL);
        ExpectMessage(script, &onOk);
        Click(d, IDOK);
        stayed = IsWindow(d);
    }, IDCANCEL);
    // Reported while the dialog opens.
    ExpectMessage(script, &opening);
    CHECK(dialog.DoModal() == IDCANCEL);
    for (const CString& e : script.GetErrors())
        UNSCOPED_INFO((LPCSTR)e);
    CHECK(script.GetErrors().empty());
    CHECK(opening == "There is no valid numeric data (within limits) in column B, or PID is invalid");
    CHECK_FALSE(okEnabled);
    CHECK(onOk == opening);
    CHECK(stayed);
}

TEST_CASE_METHOD(FlowDialogFixture, "Re-running the dialog on a flow map shows its stored values", "[flow][dialog]")
{
    // Widths 50 and 250 and limits 10 and 15 differ from the fixture's settings (0, 100, 0 and
    // 1e9), so what the dialog shows must come from this block.
    auto block = Block(50, 250, 10, 15, FLOWF_USER_LIMITS | FLOWF_ABSOLUTE);
    Install(std::move(block));
    std::string minWidth, maxWidth, lower, upper;
    BOOL limits = FALSE, absolute = FALSE;
    Run([&](HWND d) {
        minWidth = Text(d, IDC_FLOW_MIN_WIDTH);
        maxWidth = Text(d, IDC_FLOW_MAX_WIDTH);
        lower = Text(d, IDC_FLOW_MINIMUM);
        upper = Text(d, IDC_FLOW_MAXIMUM);
        limits = IsDlgButtonChecked(d, IDC_FLOW_USER_LIMITS) == BST_CHECKED;
        absolute = IsDlgButtonChecked(d, IDC_FLOW_ABSOLUTE) == BST_CHECKED;
    });
    CHECK(script.GetErrors().empty());
    CHECK(minWidth == "0.05 in");
    CHECK(maxWidth == "0.25 in");
    CHECK(lower == "10");
    CHECK(upper == "15");
    CHECK(limits);
    CHECK(absolute);
}

TEST_CASE("The Flow Map command asks for curves and makes a flow layer in one undo step", "[flow][theme]")
{
    ThemeFixture f(FALSE);
    // The hook and the static s_values outlast a test, hence the clearing here and the reset at
    // the end. Catch2 repeats this setup for each section.
    SetThemeDataAccess(&HatchFixture::kAccess);
    HatchFixture::s_values.clear();
    CPromptScript script;
    std::string message;
    SECTION("an import that brings no curve reports it")
    {
        ExpectMessage(script, &message);
        CHECK_FALSE(CreateFlowMap(FALSE, f.layer, ""));
        CHECK(f.log == "import;");
        CHECK(message == "No curve boundaries on the current layer");
        CHECK(f.layer->m_wMapType == MAP_BASE);
    }
    SECTION("curves with values")
    {
        for (double v : {1.0, 2.0}) {
            tagGPOINT* p = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
            p[0] = {0, v * 100};
            p[1] = {500, v * 100};
            DL_Curve* c = CreateCurve(f.layer->GetObjectList(), p, 2, &FlowFixture::kOwnLine, NULL, 1);
            HatchFixture::s_values[c] = v;
        }
        f.layer->m_pWorksheet = (QNWksDoc*)&f.worksheetStandIn;
        f.layer->m_nVariables = 1;
        f.layer->m_variableColumns[0] = 1;
        // The action changes nothing, so the map is made from the values the dialog opens with.
        script.AnswerDialog(IDD_FLOW_MAP, [](HWND) {});
        REQUIRE(CreateFlowMap(FALSE, f.layer, ""));
        CHECK(script.GetErrors().empty());
        CHECK(f.layer->m_wMapType == MAP_FLOW);
        CHECK(f.UndoSteps().size() == 1);
        CHECK(f.log.find("link;") != std::string::npos);
        f.log.clear();
        // Zeroing the tag proves that the second call writes the block again. No dialog answer is
        // queued for that call, and its log shows no new link step.
        f.layer->m_pThematic->Flow()->h.tag = 0;
        CHECK(CreateFlowMap(TRUE, f.layer, "maps"));
        CHECK(f.log == "ensure:maps;");
        CHECK(f.layer->m_pThematic->Flow()->h.tag == 108);
    }
    SetThemeDataAccess(NULL);
}
