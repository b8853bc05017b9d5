/*
 * Runs message boxes and a real modal dialog under a CPromptScript, which gives queued answers and
 * records what was asked, so that no user is needed. Answers are queued before the prompt is
 * raised; afterwards the tests read the shown records, the errors and the number of answers left
 * over. The dialog comes from a template built in memory, and its procedure copies the edit text
 * into a DialogState owned by the test.
 */
#include "afx.h"
#include "resources/resource.h"
#include <catch2/catch.hpp>
#include <vector>

namespace {

const WORD kEditId = 100;
const UINT kTemplateId = 4321;

// An in-memory dialog template with an edit control and an OK button.
class EditDialogTemplate
{
public:
    EditDialogTemplate()
    {
        Dword(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME);
        Dword(0);
        // The count must match the number of Item calls below, since Windows reads that many items
        // from the template.
        m_words.push_back(2); // items
        Words({ 10, 10, 200, 80 });
        Words({ 0, 0 });      // no menu, default class
        Text("Test");
        Item(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 150, 14, kEditId, 0x0081);
        Item(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 40, 50, 14, IDOK, 0x0080);
    }
    // The pointer leads into m_words, so the object must outlive the dialog call and get no more
    // items after this.
    LPCDLGTEMPLATEA Get() const { return (LPCDLGTEMPLATEA)m_words.data(); }

private:
    void Dword(DWORD dw) { Words({ LOWORD(dw), HIWORD(dw) }); }
    void Words(std::initializer_list<WORD> words) { m_words.insert(m_words.end(), words); }
    void Text(const char* text)
    {
        while (*text)
            m_words.push_back((WORD)*text++);
        m_words.push_back(0);
    }
    void Item(DWORD style, WORD x, WORD y, WORD cx, WORD cy, WORD id, WORD classAtom)
    {
        // The header takes 16 WORDs (4 for the styles, 1 count, 4 for the rectangle, 2 for menu
        // and class, 5 for "Test" with its zero), so the first item needs no filler. That item
        // takes 13, which makes 29, and one zero brings the second to 30.
        if (m_words.size() % 2)
            m_words.push_back(0); // items are DWORD aligned
        Dword(style);
        Dword(0);
        // 0xFFFF says that a predefined class follows as a number: 0x0080 is a button, 0x0081 an
        // edit control.
        Words({ x, y, cx, cy, id, 0xFFFF, classAtom });
        Text("");
        m_words.push_back(0); // no creation data
    }
    std::vector<WORD> m_words;
};

struct DialogState
{
    CString entered;
    // Makes the dialog procedure leave the dialog open on OK, to play a dialog that refuses to
    // close.
    BOOL ignoreOk = FALSE;
};

INT_PTR CALLBACK EditDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Later messages do not carry the creation parameter, so the state pointer is kept in the
        // window for WM_COMMAND.
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND: {
        DialogState* state = (DialogState*)GetWindowLongPtrA(hDlg, DWLP_USER);
        if (LOWORD(wParam) == IDOK && !state->ignoreOk) {
            char text[100];
            GetDlgItemTextA(hDlg, kEditId, text, sizeof text);
            state->entered = text;
            EndDialog(hDlg, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hDlg, IDCANCEL);
        }
        return TRUE;
    }
    }
    return FALSE;
}

INT_PTR RunEditDialog(DialogState& state)
{
    EditDialogTemplate tmpl;
    // The id is what the script compares with its queued dialog answers; the dialog itself is made
    // from the template in memory.
    return AfxRunModalDialog(kTemplateId, [&] {
        return DialogBoxIndirectParamA(GetModuleHandleA(NULL), tmpl.Get(), NULL, EditDialogProc, (LPARAM)&state);
    });
}

} // namespace

TEST_CASE("a script answers message boxes and records them")
{
    CPromptScript script;
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDOK);

    CHECK(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION, 77) == IDNO);
    CHECK(AfxMessageBox(IDR_MAINFRAME) == IDOK);
    CHECK(script.GetPendingCount() == 0);
    CHECK(script.GetErrors().empty());

    const std::vector<CPromptRecord>& shown = script.GetShown();
    REQUIRE(shown.size() == 2);
    CHECK_FALSE(shown[0].bDialog);
    CHECK(shown[0].strText == "Save changes?");
    CHECK(shown[0].strCaption == AfxGetAppName());
    CHECK(shown[0].nType == (MB_YESNOCANCEL | MB_ICONQUESTION));
    CHECK(shown[0].nIDHelp == 77);
    CHECK(shown[0].nResult == IDNO);
    CHECK(shown[1].strText.Left(7) == "Orrelin");
    // Without a help id of its own, a message box raised by string id records that string id as
    // its help id.
    CHECK(shown[1].nIDHelp == IDR_MAINFRAME);
}

TEST_CASE("an unexpected prompt under a script is not shown but reported")
{
    CPromptScript outer;
    {
        CPromptScript inner;
        inner.AnswerDialog(9999, nullptr);
        CHECK(AfxMessageBox("Surprise") == 0);
        DialogState state;
        CHECK(RunEditDialog(state) == IDCANCEL); // template 4321, not 9999
        // One error for the message box and one for the dialog. The answer for 9999 fitted neither
        // prompt, so it is still pending.
        CHECK(inner.GetErrors().size() == 2);
        CHECK(inner.GetPendingCount() == 1);
        CHECK(CPromptScript::GetActive() == &inner);
    }
    // Scripts nest: when the inner one is destroyed, the outer one is active again, with its own
    // empty queue and error list.
    CHECK(CPromptScript::GetActive() == &outer);
    CHECK(AfxMessageBox("Nothing queued") == 0);
    REQUIRE(outer.GetErrors().size() == 1);
    CHECK(outer.GetErrors()[0].Find("Nothing queued") >= 0);
}

TEST_CASE("a script fills a real modal dialog and ends it with OK")
{
    CPromptScript script;
    HWND seen = NULL;
    script.AnswerDialog(kTemplateId, [&](HWND hDlg) {
        seen = hDlg;
        SetDlgItemTextA(hDlg, kEditId, "Layer #2");
    });
    DialogState state;
    CHECK(RunEditDialog(state) == IDOK);
    CHECK(state.entered == "Layer #2");
    CHECK(seen != NULL);
    CHECK(script.GetErrors().empty());
    REQUIRE(script.GetShown().size() == 1);
    CHECK(script.GetShown()[0].bDialog);
    CHECK(script.GetShown()[0].nIDTemplate == kTemplateId);
    CHECK(script.GetShown()[0].nResult == IDOK);
}

TEST_CASE("a scripted dialog that does not close on its command is ended and reported")
{
    CPromptScript script;
    script.AnswerDialog(kTemplateId, nullptr, IDOK);
    DialogState state;
    state.ignoreOk = TRUE;
    // The procedure ignores the script's IDOK, so the modal loop would never end by itself. The
    // script ends it, and -1 sets this apart from a real button result.
    CHECK(RunEditDialog(state) == -1);
    REQUIRE(script.GetErrors().size() == 1);
    CHECK(script.GetErrors()[0].Find("stayed open") >= 0);
}

TEST_CASE("exceptions report their message through the prompt seam")
{
    CPromptScript script;
    script.AnswerMessageBox(IDOK);
    script.AnswerMessageBox(IDOK);
    CFileException fileError(CFileException::endOfFile, -1, "C:\\maps\\world.zvm");
    fileError.ReportError();
    CUserException userError;
    // The user exception has no message of its own here, so the text comes from the string id
    // passed in.
    userError.ReportError(MB_OK, IDR_MAINFRAME);
    REQUIRE(script.GetShown().size() == 2);
    CHECK(script.GetShown()[0].strText.Find("C:\\maps\\world.zvm") >= 0);
    CHECK(script.GetShown()[1].strText.Left(7) == "Orrelin");
}
