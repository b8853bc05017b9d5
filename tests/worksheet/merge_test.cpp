// Merge: files stacked at the active cell without their leading blank rows and columns, through
// the multi-open dialog, as one undo step; cell values and own formats only.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksFileDialog.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksMerge.h"

#include "afxprompt.h"

#include <dlgs.h>

namespace {

std::string Lines(int count, const char* prefix)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += std::string(prefix) + std::to_string(i) + "," + std::to_string(i * 10) + "\r\n";
    return text;
}

} // namespace

TEST_CASE("Merge stacks the chosen files at the active cell as one undo step", "[merge]")
{
    StartedLibrary library;
    std::string a = WriteScratch("merge_ten.csv", Lines(10, "a"));
    // Data from row 5, column 2 on: leading blank rows and columns are not copied.
    std::string b = WriteScratch("merge_five.csv", ",,\r\n,,\r\n,,\r\n,,\r\n" + std::string(",,b0,0\r\n,,b1,10\r\n,,b2,20\r\n,,b3,30\r\n,,b4,40\r\n"));
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(folder);
    HWND sheet = NewSheet();
    SheetEngine().setActiveCell(sheet, 3, 1);
    char caption[64] = "";
    CPromptScript script;
    script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND dialog) {
        GetWindowTextA(dialog, caption, sizeof caption);
        const char* names = "\"merge_ten.csv\" \"merge_five.csv\"";
        if (!SetDlgItemTextA(dialog, cmb13, names))
            SetDlgItemTextA(dialog, edt1, names);
    });
    REQUIRE(MergeFiles(sheet, NULL));
    CHECK(script.GetErrors().empty());
    CHECK(std::string(caption) == "Merge");
    CHECK(RowsAt(sheet, 3, 1, 3, 2) == CellRows{ { "a0", "0" } });
    CHECK(RowsAt(sheet, 12, 1, 13, 2) == CellRows{ { "a9", "90" }, { "b0", "0" } });
    CHECK(RowsAt(sheet, 17, 1, 18, 2) == CellRows{ { "b4", "40" }, { "", "" } });
    CHECK(CellAt(sheet, 13, 3) == "");
    char label[40] = "";
    SheetEngine().undoLabel(sheet, label, sizeof label);
    CHECK(std::string(label) == "Merge");
    REQUIRE(SheetEngine().undo(sheet));
    CHECK(CellAt(sheet, 3, 1) == "");
    CHECK(CellAt(sheet, 17, 1) == "");

    // Cancel merges nothing; a file the engine cannot read ends with FALSE.
    script.AnswerDialog(WKS_HELP_OPEN_DIALOG, nullptr, IDCANCEL);
    CHECK_FALSE(MergeFiles(sheet, NULL));
    int rows = -1;
    CHECK_FALSE(MergeFile(sheet, 0, 0, ScratchPath("merge_missing.csv").c_str(), "", WKS_FORMAT_DELIMITED, &rows));
    CHECK(rows == 0);
    SetCurrentDirectoryA(previous);
    DestroyWindow(sheet);
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
}
