/*
 * Drives the Post Data dialog through its controls and checks what reaches the layer. Edits go
 * into the dialog's working copy; OK or Apply carries them to the layer's posted data as an undo
 * step, while Cancel leaves the layer as it was at the last Apply. The tests therefore read the
 * working copy for edits that are cancelled and the layer for those that are kept. The last test
 * runs the command itself on a layer without boundaries.
 */
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "WorksheetLayerFixture.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "thematic/PostData.h"
#include "thematic/PostDataDlg.h"
#include "thematic/ThemeServices.h"
#include <functional>
#include <string>

namespace {

// Builds one data row under fourteen titles. Column 0 holds the text "a", the same name as the
// area, and columns 1 to 13 hold the numbers 2 to 14, so column 1 is the first numeric one.
struct PostDialogFixture : WorksheetLayerFixture {
    PostDialogFixture()
    {
        // The dialog writes its choices to the profile, so the entries of all ten variable
        // positions are deleted first; otherwise an earlier run could change the defaults these
        // tests expect.
        for (int i = 0; i < 10; ++i)
            for (const char* prefix : {"PostType", "XCol", "YCol", "OffsetType", "OffsetX", "OffsetY", "Font", "LabFmt"}) {
                CString key;
                key.Format("%s%d", prefix, i);
                AfxGetApp()->WriteProfileString(kPostVarsSection, key, NULL);
            }
        std::vector<std::string> titles, values;
        for (int c = 0; c < 14; ++c) {
            titles.push_back("T" + std::to_string(c));
            values.push_back(std::to_string(c + 1));
        }
        values[0] = "a";
        Rows({titles, values});
        AddArea(100, 100, 100, "a");
    }
    // The dialog is a member of the fixture, so its working copy can still be read after DoModal
    // has returned. Cancel is the default end because many tests look only at that copy.
    INT_PTR Run(std::function<void(HWND)> act, int end = IDCANCEL)
    {
        script.AnswerDialog(IDD_POST_DATA, [act](HWND d) { act(d); }, end);
        INT_PTR result = dialog.DoModal();
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    void Select(HWND d, int id, int item)
    {
        SendDlgItemMessageA(d, id, LB_SETCURSEL, item, 0);
        // LB_SETCURSEL does not notify the parent, so without this the dialog would go on treating
        // the previous variable as current.
        Notify(d, id, LBN_SELCHANGE);
    }
    // The available columns selected, then Add.
    void Add(HWND d, std::initializer_list<int> columns)
    {
        // An index of -1 applies to the whole list, so this clears any earlier selection before
        // the wanted columns are marked.
        SendDlgItemMessageA(d, IDC_POST_AVAILABLE, LB_SETSEL, FALSE, -1);
        for (int c : columns)
            SendDlgItemMessageA(d, IDC_POST_AVAILABLE, LB_SETSEL, TRUE, c);
        Notify(d, IDC_POST_AVAILABLE, LBN_SELCHANGE);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_POST_ADD, BN_CLICKED), (LPARAM)GetDlgItem(d, IDC_POST_ADD));
    }
    // Sends the command straight to the dialog instead of pressing the button, so a radio button's
    // mark does not move and has to be set separately.
    void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }
    int Items(HWND d, int id) { return (int)SendDlgItemMessageA(d, id, LB_GETCOUNT, 0, 0); }

    CPromptScript script;
    // This initializer runs before the constructor body, so the dialog object exists before the
    // rows and the area are added; it is opened later, in Run.
    CPostDataDlg dialog{layer};
};

} // namespace

TEST_CASE_METHOD(PostDialogFixture, "A layer without posted data opens on one variable from the defaults", "[post][dialog]")
{
    // The flags start as TRUE, so the CHECK_FALSE lines can pass only if the handler really ran
    // and read the controls.
    BOOL addEnabled = TRUE, removeEnabled = TRUE, offsetEnabled = TRUE, xEnabled = TRUE;
    int variables = 0, available = 0;
    REQUIRE(Run([&](HWND d) {
        variables = Items(d, IDC_POST_VARIABLES);
        available = Items(d, IDC_POST_AVAILABLE);
        addEnabled = IsWindowEnabled(GetDlgItem(d, IDC_POST_ADD));
        removeEnabled = IsWindowEnabled(GetDlgItem(d, IDC_POST_REMOVE));
        offsetEnabled = IsWindowEnabled(GetDlgItem(d, IDC_POST_OFFSET_X));
        xEnabled = IsWindowEnabled(GetDlgItem(d, IDC_POST_X_COLUMN));
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(variables == 1);
    CHECK(available == 14);
    CHECK_FALSE(addEnabled);
    CHECK_FALSE(removeEnabled);
    CHECK_FALSE(offsetEnabled);
    CHECK_FALSE(xEnabled);
    REQUIRE(layer->m_pPostData);
    REQUIRE(layer->m_pPostData->count == 1);
    // With column 0 being text, the variable takes column 1, and X and Y take the next two, 2 and
    // 3.
    PostVariable v = layer->m_pPostData->Variables()[0];
    CHECK(v.column == 1);   // the first numeric column
    CHECK(v.xColumn == 2);
    CHECK(v.yColumn == 3);
    CHECK(v.font.height == 12);
    CHECK(v.font.color == RGB(0, 0, 0));
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_POST});
    // The profile keeps the same X column as the layer's variable, under the index of that
    // variable.
    CHECK(AfxGetApp()->GetProfileString(kPostVarsSection, "XCol0") == "2");
}

TEST_CASE_METHOD(PostDialogFixture, "Adding twelve columns at once keeps ten", "[post][dialog]")
{
    std::string message;
    int variables = 0;
    Run([&](HWND d) {
        // The limit message is modal and appears during Add, so its answer has to be ready
        // beforehand.
        ExpectMessage(script, &message);
        // The dialog opens with one variable, so twelve more would make 13; nine of them fit under
        // the limit and the last three are dropped.
        Add(d, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
        variables = Items(d, IDC_POST_VARIABLES);
    });
    CHECK(script.GetErrors().empty());
    CHECK(message == "Number of variables exceeded the limit of 10");
    CHECK(variables == 10);
    CHECK(dialog.m_nVariables == 10);
    REQUIRE(dialog.m_pWorking);
    CHECK(dialog.m_pWorking->count == 10);
    // Each new position took its default colour.
    CHECK(dialog.m_pWorking->Variables()[1].font.color == RGB(255, 0, 0));
    CHECK(dialog.m_pWorking->Variables()[9].font.color == RGB(255, 153, 204));
    // The run ended with Cancel, so the ten variables exist in the working copy only.
    CHECK(layer->m_pPostData == NULL);
}

TEST_CASE_METHOD(PostDialogFixture, "Removing a variable keeps every other one with its own settings", "[post][dialog]")
{
    int variables = 0;
    BOOL removeEnabled = FALSE;
    REQUIRE(Run([&](HWND d) {
        // Together with the opening variable on column 1, this gives columns 1, 4 and 6 in that
        // order.
        Add(d, {4, 6});
        REQUIRE(Items(d, IDC_POST_VARIABLES) == 3);
        // Give each variable a placement and colour of its own.
        for (int i = 0; i < 3; ++i) {
            // The placement control acts on the current variable, so each one is selected before
            // its placement is changed. The colour is written directly into the working copy at
            // the same index.
            Select(d, IDC_POST_VARIABLES, i);
            SendDlgItemMessageA(d, IDC_POST_PLACEMENT, CB_SETCURSEL, i + 1, 0);
            Notify(d, IDC_POST_PLACEMENT, CBN_SELCHANGE);
            dialog.m_pWorking->Variables()[i].font.color = RGB(10 * (i + 1), 0, 0);
        }
        Select(d, IDC_POST_VARIABLES, 0);
        // Removing index 0 moves the others down whole: column 4 arrives at index 0 with placement
        // 2 and red 20, column 6 at index 1 with placement 3 and red 30.
        Click(d, IDC_POST_REMOVE);
        variables = Items(d, IDC_POST_VARIABLES);
        removeEnabled = IsWindowEnabled(GetDlgItem(d, IDC_POST_REMOVE));
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(variables == 2);
    CHECK(removeEnabled);
    REQUIRE(layer->m_pPostData);
    REQUIRE(layer->m_pPostData->count == 2);
    const PostVariable* v = layer->m_pPostData->Variables();
    CHECK(v[0].column == 4);
    CHECK(v[0].placement == 2);
    CHECK(v[0].font.color == RGB(20, 0, 0));
    CHECK(v[1].column == 6);
    CHECK(v[1].placement == 3);
    CHECK(v[1].font.color == RGB(30, 0, 0));
}

TEST_CASE_METHOD(PostDialogFixture, "The current variable's controls follow its position and placement", "[post][dialog]")
{
    BOOL xEnabled = FALSE, offsetEnabled = FALSE;
    std::string offsetText;
    std::string message;
    Run([&](HWND d) {
        // Moves the radio mark first, since the Click that follows only sends the command.
        CheckRadioButton(d, IDC_POST_CENTROID, IDC_POST_COORDINATES, IDC_POST_COORDINATES);
        Click(d, IDC_POST_COORDINATES);
        xEnabled = IsWindowEnabled(GetDlgItem(d, IDC_POST_X_COLUMN));
        SendDlgItemMessageA(d, IDC_POST_X_COLUMN, CB_SETCURSEL, 5, 0);
        Notify(d, IDC_POST_X_COLUMN, CBN_SELCHANGE);
        SendDlgItemMessageA(d, IDC_POST_PLACEMENT, CB_SETCURSEL, POST_USER_OFFSET, 0);
        Notify(d, IDC_POST_PLACEMENT, CBN_SELCHANGE);
        offsetEnabled = IsWindowEnabled(GetDlgItem(d, IDC_POST_OFFSET_X));
        // Offsets are stored in thousandths of the typed value: 0.25 becomes 250.
        SetDlgItemTextA(d, IDC_POST_OFFSET_X, "0.25");
        SetDlgItemTextA(d, IDC_POST_OFFSET_Y, "");
        ExpectMessage(script, &message);
        // 11 lies outside the range -10 to 10, so it brings up the message and is not stored;
        // offsetY stays at 0.
        SetDlgItemTextA(d, IDC_POST_OFFSET_Y, "11");
    });
    CHECK(xEnabled);
    CHECK(offsetEnabled);
    CHECK(message == "Value must be >= -10 and <= 10");
    const PostVariable& v = dialog.m_pWorking->Variables()[0];
    CHECK(v.position == POST_AT_COORDINATES);
    CHECK(v.xColumn == 5);
    CHECK(v.placement == POST_USER_OFFSET);
    CHECK(v.offsetX == 250);
    CHECK(v.offsetY == 0);
}

TEST_CASE_METHOD(PostDialogFixture, "Apply then Cancel leaves one undo step, Clear All another", "[post][dialog]")
{
    // Cancel is still the dialog's result after Apply, yet the applied data and its undo step stay
    // with the layer.
    REQUIRE(Run([&](HWND d) { Click(d, IDC_POST_APPLY); }, IDCANCEL) == IDCANCEL);
    CHECK(script.GetErrors().empty());
    REQUIRE(layer->m_pPostData);
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_POST});
    CHECK(doc->IsModified());

    CPostDataDlg again(layer);
    // The handler does nothing; the dialog is closed by Clear All itself, which ends it with IDOK.
    script.AnswerDialog(IDD_POST_DATA, [](HWND) {}, IDC_POST_CLEAR_ALL);
    CHECK(again.DoModal() == IDOK);
    CHECK(layer->m_pPostData == NULL);
    // The newest step comes first: the first Undo brings the posted data back, and the second
    // takes away what Apply had posted.
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_DELETION, IDS_UNDO_POST});
    REQUIRE(Undo());
    CHECK(layer->m_pPostData != NULL);
    REQUIRE(Undo());
    CHECK(layer->m_pPostData == NULL);

    // Clear All without posted data just closes.
    CPostDataDlg third(layer);
    script.AnswerDialog(IDD_POST_DATA, [](HWND) {}, IDC_POST_CLEAR_ALL);
    CHECK(third.DoModal() == IDOK);
    // Both earlier steps have been undone and this Clear All had nothing to delete, so no undo
    // step may be left.
    CHECK(doc->m_pUndoStack == NULL);
}

TEST_CASE_METHOD(WorksheetLayerFixture, "The Post Data command asks for boundaries first", "[post][dialog]")
{
    ThemeServices services = {};
    // The counter is static so that the lambda can reach it without a capture. It keeps its value
    // between runs of the test, hence the reset on the next line.
    static int imports = 0;
    imports = 0;
    // Stands in for the boundary import and returns -1, after which the command must give up and
    // return FALSE.
    services.importBoundaryFile = []() { ++imports; return -1; };
    SetThemeServices(&services);
    CHECK_FALSE(CreatePostData(layer, FALSE, ""));
    CHECK(imports == 1);
    // The services structure is a local variable, so the registered pointer has to be withdrawn
    // before the test returns.
    SetThemeServices(NULL);
}
