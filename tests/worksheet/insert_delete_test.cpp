// Insert and Delete: the mode dialogs, the modes' effect on the cells, the dialog skipped for
// whole rows and columns, an empty sheet, and the changed-block notice.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksInsertDelete.h"

#include "afxprompt.h"

namespace {

std::vector<RECT>& Notices()
{
    static std::vector<RECT> notices;
    return notices;
}

int RecordNotice(HWND, int code, void* data)
{
    if (code == WKSN_CELLS_CHANGED)
        Notices().push_back(*(const RECT*)data);
    return 0;
}

std::vector<LONG> Bounds(const RECT& r) { return { r.left, r.top, r.right, r.bottom }; }

const CellRows kGrid = { { "a", "b", "c" }, { "d", "e", "f" }, { "g", "h", "i" } };

} // namespace

TEST_CASE("Insert and Delete by the dialog's mode", "[insert]")
{
    StartedLibrary library;
    WksLibrary().notifyProc = RecordNotice;
    struct Case {
        bool insert;
        int radio;
        CellRows after;
        std::vector<LONG> notice;   // left, top, right, bottom
    };
    // The block B2 (one cell) in each mode.
    const Case cases[] = {
        { true, 101, { { "a", "b", "c", "" }, { "d", "", "e", "f" }, { "g", "h", "i", "" } }, { 1, 1, 4, 2 } },
        { true, 102, { { "a", "b", "c", "" }, { "d", "", "f", "" }, { "g", "e", "i", "" } }, { 1, 1, 2, 4 } },
        { true, 103, { { "a", "b", "c", "" }, { "", "", "", "" }, { "d", "e", "f", "" } }, { 0, 1, 3, 4 } },
        { true, 104, { { "a", "", "b", "c" }, { "d", "", "e", "f" }, { "g", "", "h", "i" } }, { 1, 0, 4, 3 } },
        { false, 101, { { "a", "b", "c", "" }, { "d", "f", "", "" }, { "g", "h", "i", "" } }, { 1, 1, 3, 2 } },
        { false, 102, { { "a", "b", "c", "" }, { "d", "h", "f", "" }, { "g", "", "i", "" } }, { 1, 1, 2, 3 } },
        { false, 103, { { "a", "b", "c", "" }, { "g", "h", "i", "" }, { "", "", "", "" } }, { 0, 1, 3, 3 } },
        { false, 104, { { "a", "c", "", "" }, { "d", "f", "", "" }, { "g", "i", "", "" } }, { 1, 0, 3, 3 } },
    };
    for (const Case& c : cases) {
        INFO((c.insert ? "insert radio " : "delete radio ") << c.radio);
        HWND sheet = NewSheet();
        PutRows(sheet, kGrid);
        SheetEngine().setActiveCell(sheet, 1, 1);
        Notices().clear();
        CPromptScript script;
        UINT dialogId = c.insert ? WKS_INSERT_DIALOG : WKS_DELETE_DIALOG;
        bool preselected = false;
        script.AnswerDialog(dialogId, [&](HWND dialog) {
            preselected = IsDlgButtonChecked(dialog, 101) == BST_CHECKED;
            CheckRadioButton(dialog, 101, 104, c.radio);
        }, IDOK);
        REQUIRE((c.insert ? InsertCells(sheet, NULL) : DeleteCells(sheet, NULL)));
        CHECK(script.GetErrors().empty());
        CHECK(preselected);
        CHECK(RowsAt(sheet, 0, 0, 2, 3) == c.after);
        REQUIRE(Notices().size() == 1);
        CHECK(Bounds(Notices()[0]) == c.notice);
        char label[40] = "";
        SheetEngine().undoLabel(sheet, label, sizeof label);
        CHECK(std::string(label) == (c.insert ? "Insert" : "Delete"));
        REQUIRE(SheetEngine().undo(sheet));
        CHECK(RowsAt(sheet, 0, 0, 2, 2) == kGrid);
        DestroyWindow(sheet);
    }
}

TEST_CASE("Insert and Delete: whole columns skip the dialog, an empty sheet, Cancel, a wide block", "[insert]")
{
    StartedLibrary library;
    WksLibrary().notifyProc = RecordNotice;
    HWND sheet = NewSheet();
    PutRows(sheet, kGrid);
    // Whole column B: no dialog (an unscripted one would fail the test).
    SheetEngine().addRange(sheet, -1, 1, 0, 1);
    {
        CPromptScript script;
        REQUIRE(DeleteCells(sheet, NULL));
        CHECK(script.GetErrors().empty());
    }
    CHECK(RowsAt(sheet, 0, 0, 0, 2) == CellRows{ { "a", "c", "" } });
    // Whole row 1: rows inserted.
    SheetEngine().clearSelection(sheet);
    SheetEngine().addRange(sheet, 0, -1, 0, 0);
    REQUIRE(InsertCells(sheet, NULL));
    CHECK(RowsAt(sheet, 0, 0, 1, 1) == CellRows{ { "", "" }, { "a", "c" } });

    // Cancel ends without a change.
    SheetEngine().clearSelection(sheet);
    SheetEngine().setActiveCell(sheet, 1, 0);
    {
        CPromptScript script;
        script.AnswerDialog(WKS_INSERT_DIALOG, [](HWND) {}, IDCANCEL);
        CHECK_FALSE(InsertCells(sheet, NULL));
    }
    CHECK(CellAt(sheet, 1, 0) == "a");

    // Shift down on a block wider than the used columns: the notice covers the used columns,
    // from the block's first row to the used last row plus the inserted rows.
    Notices().clear();
    RECT block = { 0, 1, 10, 3 };
    REQUIRE(InsertBlock(sheet, block, WKS_SHIFT_VERTICAL));
    REQUIRE(Notices().size() == 1);
    CHECK(Bounds(Notices()[0]) == std::vector<LONG>{ 0, 1, 2, 6 });
    DestroyWindow(sheet);

    HWND empty = NewSheet();
    Notices().clear();
    SheetEngine().addRange(empty, -1, 0, 0, 0);
    REQUIRE(InsertCells(empty, NULL));
    CHECK(Notices().empty());
    DestroyWindow(empty);
}
