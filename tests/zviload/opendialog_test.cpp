// The import file-open dialog: its file-type list, initial type and name, and its results.
#include "LoaderFixture.h"

#include <afxprompt.h>
#include <afxres.h>
#include <dlgs.h>

namespace {

// Runs the import loader's file-open dialogs and checks the type list, the return code and the
// bytes left in the caller's buffer. A test first gives CPromptScript its answer for the dialog,
// because the open call returns only after the dialog has closed. The answer's handler reads or
// fills the controls through the helpers here, and the results are checked afterwards.
std::vector<std::string> TypeRows(HWND dialog)
{
    std::vector<std::string> rows;
    HWND combo = GetDlgItem(dialog, cmb1);
    int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char text[128] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        rows.push_back(text);
    }
    return rows;
}

// Setting the text fails when the dialog has no cmb13 combo, and the edit box edt1 then gets the
// name.
void EnterFileName(HWND dialog, const std::string& name)
{
    if (!SetDlgItemTextA(dialog, cmb13, name.c_str()))
        SetDlgItemTextA(dialog, edt1, name.c_str());
}

// The path ends in a backslash, as GetTempPathA returns it, so callers append a file name
// directly.
std::string TempFolder()
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return folder;
}

} // namespace

TEST_CASE("The open dialog lists the filters' types, starts on the initial name's type and returns the file",
          "[zviload][dialog]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna", "X=x.dll;???", "Interchange=zvizvi.dll;zvi" });
    std::string chosen = WriteScratchFile("zviload_open.bna", "x");
    std::vector<std::string> rows;
    int selected = -1;
    char box[256] = "";
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND dialog) {
        // The proposed selection and name must be read before EnterFileName overwrites the name.
        rows = TypeRows(dialog);
        selected = (int)SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
        if (!GetDlgItemTextA(dialog, cmb13, box, sizeof box))
            GetDlgItemTextA(dialog, edt1, box, sizeof box);
        EnterFileName(dialog, chosen);
    });
    std::string initial = TempFolder() + "last.zvi";
    std::vector<char> names(initial.begin(), initial.end());
    names.push_back(0);
    CHECK(ImportFilesOpenDialog(f.loader, IDS_ZVI_FILTER_SECTION, "Import Boundary File", NULL, 0, names) ==
          ZVI_DLG_CHOSEN);
    CHECK(script.GetErrors().empty());
    CHECK(rows == std::vector<std::string>{ "All Recognized Types", "Atlas Boundary (*.bna)", "Interchange (*.zvi)",
                                            "All Types (*.*)" });
    // The initial last.zvi matches Interchange (*.zvi), which is row 2 counting from All
    // Recognized Types as row 0.
    CHECK(selected == 2);
    CHECK(std::string(box) == "last");
    // The vector is resized to the path and two NULs, so a 30-character path gives 32 elements.
    REQUIRE(names.size() == chosen.size() + 2);
    CHECK(lstrcmpiA(std::string(names.data()).c_str(), chosen.c_str()) == 0);
    CHECK(names[names.size() - 1] == 0);
    CHECK(names[names.size() - 2] == 0);
    DeleteFileA(chosen.c_str());
}

TEST_CASE("Several files come back as the folder and the names, each NUL-terminated", "[zviload][dialog]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna" });
    std::string a = WriteScratchFile("zvil_a.bna", "x"), b = WriteScratchFile("zvil_b.bna", "x");
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND dialog) {
        // Quoted names separated by spaces are how the common dialog takes several files. They
        // carry no folder, so the initial path has to start the dialog in the temp folder.
        EnterFileName(dialog, "\"zvil_a.bna\" \"zvil_b.bna\"");
    });
    std::string initial = TempFolder() + "zvil_a.bna";
    std::vector<char> names(initial.begin(), initial.end());
    names.push_back(0);
    REQUIRE(ImportFilesOpenDialog(f.loader, IDS_ZVI_FILTER_SECTION, "Import", NULL, 0, names) == ZVI_DLG_CHOSEN);
    std::vector<std::string> parts;
    // Each step skips a name and its NUL; the empty string made by the second closing NUL ends the
    // loop.
    for (const char* p = names.data(); *p; p += strlen(p) + 1)
        parts.push_back(p);
    REQUIRE(parts.size() == 3);
    std::string folder = TempFolder();
    // The folder comes back without the trailing backslash that TempFolder has.
    CHECK(lstrcmpiA((parts[0] + "\\").c_str(), folder.c_str()) == 0);
    CHECK(parts[1] == "zvil_a.bna");
    CHECK(parts[2] == "zvil_b.bna");
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
}

TEST_CASE("A cancelled open dialog gives 2; more names than the buffer holds give 3", "[zviload][dialog]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna" });
    {
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_FILEOPEN, nullptr, IDCANCEL);
        std::vector<char> names(1, 0);
        CHECK(ImportFilesOpenDialog(f.loader, IDS_ZVI_FILTER_SECTION, "Import", NULL, 0, names) == ZVI_DLG_CANCELLED);
    }
    std::string a = WriteScratchFile("zvil_long_name_a.bna", "x"), b = WriteScratchFile("zvil_long_name_b.bna", "x");
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND dialog) {
        EnterFileName(dialog, "\"zvil_long_name_a.bna\" \"zvil_long_name_b.bna\"");
    });
    std::string initial = TempFolder() + "x.bna";
    // Two names of 20 characters with their NULs already need 42 bytes, so 40 are too few whatever
    // the folder's length.
    char buffer[40] = "";
    // copy writes no NUL; the zeroed array and the limit of 39 characters leave one.
    initial.copy(buffer, sizeof buffer - 1);
    CHECK(ImportMultiFileOpenDialog(f.loader, IDS_ZVI_FILTER_SECTION, "Import", NULL, 0, buffer, sizeof buffer) ==
          ZVI_DLG_TOO_MANY);
    CHECK(f.messages.empty());
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
}

TEST_CASE("A common dialog error is reported with its code and gives 2", "[zviload][dialog]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna" });
    const UINT missingTemplate = 14998;
    CPromptScript script;
    script.AnswerDialog(missingTemplate, nullptr, IDCANCEL);
    char buffer[MAX_PATH] = "x.bna";
    // A failed dialog returns the same code as a cancelled one, so only the message checked below
    // tells them apart.
    CHECK(ImportFileOpenDialog(f.loader, IDS_ZVI_FILTER_SECTION, "Import", NULL, missingTemplate, buffer,
                               sizeof buffer) == ZVI_DLG_CANCELLED);
    REQUIRE(f.messages.size() == 1);
    CHECK(f.messages[0].id == IDS_ZVI_COMMDLG_ERROR);
    CHECK(f.messages[0].text.rfind("Common Dialog Error: ", 0) == 0);
    CHECK(f.messages[0].text != "Common Dialog Error: 0");
    CHECK(f.messages[0].style == (0x0003 | 0x4000));
}

TEST_CASE("The one-file dialog returns the path with a double NUL in the caller's buffer", "[zviload][dialog]")
{
    LoaderFixture f({ "Atlas Boundary=zvibna.dll;bna" });
    std::string chosen = WriteScratchFile("zvil_single.bna", "x");
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND dialog) { EnterFileName(dialog, chosen); });
    char buffer[MAX_PATH];
    // The filler makes the second NUL meaningful: it can only be there if the call wrote it.
    memset(buffer, 'x', sizeof buffer);
    strcpy(buffer, "");
    REQUIRE(ImportFileOpenDialog(f.loader, IDS_ZVI_FILTER_SECTION, "Import", NULL, 0, buffer, sizeof buffer) ==
            ZVI_DLG_CHOSEN);
    CHECK(lstrcmpiA(buffer, chosen.c_str()) == 0);
    CHECK(buffer[strlen(buffer) + 1] == 0);
    DeleteFileA(chosen.c_str());
}
