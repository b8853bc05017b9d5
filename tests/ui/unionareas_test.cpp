// The Union of Areas dialog: title, the two options and their memory across runs.
#include "UiTestSupport.h"
#include "document/AreaUnion.h"
#include "ui/UnionAreasDlg.h"
#include <afxprompt.h>

// Relies on the keep-originals option not being in the stored word when the test begins, since the
// first dialog must show it unchecked.
TEST_CASE("The Union of Areas dialog sets and remembers its two options", "[union]")
{
    EnsureUiTestApp();
    CPromptScript script;
    char title[64] = "";
    // 9 is no check state, so a callback that never ran is noticed.
    UINT keepShown = 9, lakesShown = 9;
    script.AnswerDialog(IDD_UNION_AREAS, [&](HWND dialog) {
        GetWindowTextA(dialog, title, sizeof title);
        keepShown = IsDlgButtonChecked(dialog, IDC_KEEP_ORIGINAL_AREAS);
        CheckDlgButton(dialog, IDC_KEEP_INNER_LAKES, BST_CHECKED);
    });
    {
        CUnionAreasDlg dlg;
        dlg.m_title = "Intersect Areas";
        REQUIRE(dlg.DoModal() == IDOK);
        // Equality, not a bit test: the other option must be off.
        CHECK(dlg.m_options == AREA_OP_KEEP_LAKES);
    }
    CHECK(std::string(title) == "Intersect Areas");
    CHECK(keepShown == BST_UNCHECKED);
    // The next run shows the stored word; Cancel keeps it.
    script.AnswerDialog(IDD_UNION_AREAS, [&](HWND dialog) {
        lakesShown = IsDlgButtonChecked(dialog, IDC_KEEP_INNER_LAKES);
        // Changed and then cancelled, so this tick must not reach the stored word that the last
        // dialog below is built from.
        CheckDlgButton(dialog, IDC_KEEP_ORIGINAL_AREAS, BST_CHECKED);
    }, IDCANCEL);
    {
        CUnionAreasDlg dlg;
        CHECK(dlg.DoModal() == IDCANCEL);
    }
    CHECK(lakesShown == BST_CHECKED);
    CUnionAreasDlg again;
    CHECK(again.m_options == AREA_OP_KEEP_LAKES);
    CHECK(script.GetErrors().empty());
}
