// The Save As dialog's extensions and question, and writing a block into memory.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksFormatList.h"
#include "worksheet/WksSave.h"
#include "worksheet/WksSaveAsDialog.h"

#include "afxprompt.h"

#include <dlgs.h>

#include <cstring>

namespace {

// File names on Windows ignore case, so paths are compared in lower case. The cast matters because
// tolower is undefined for negative char values.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

// The table belongs to the started library, so a StartedLibrary has to be alive in the calling
// test.
const WksFunctionTable& Engine() { return *WksLibrary().engine; }

// Depending on the dialog's style the name field is the combo box cmb13 or the plain edit edt1.
// Setting the text fails when the first control does not exist, and the second is tried.
void TypeName(HWND dialog, const char* name)
{
    if (!SetDlgItemTextA(dialog, cmb13, name))
        SetDlgItemTextA(dialog, edt1, name);
}

std::string TypedName(HWND dialog)
{
    char text[MAX_PATH] = "";
    if (!GetDlgItemTextA(dialog, cmb13, text, sizeof text))
        GetDlgItemTextA(dialog, edt1, text, sizeof text);
    return text;
}

// Chooses the file type whose text holds the pattern, as a user would.
void ChooseType(HWND dialog, const char* pattern)
{
    HWND box = GetDlgItem(dialog, cmb1);
    char text[256];
    for (int i = 0; i < (int)SendMessageA(box, CB_GETCOUNT, 0, 0); i++) {
        SendMessageA(box, CB_GETLBTEXT, i, (LPARAM)text);
        // An entry with a semicolon lists several patterns, so it is passed over and the entry for
        // the single type is taken.
        if (strstr(text, pattern) && !strchr(text, ';')) {
            SendMessageA(box, CB_SETCURSEL, i, 0);
            // CB_SETCURSEL sends the parent no notification. Without these two messages the dialog
            // would not learn that the type has changed.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)box);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)box);
            return;
        }
    }
    FAIL("no file type " << pattern);
}

} // namespace

TEST_CASE("Names get the chosen type's extension unless they carry a writable one", "[save][dialog]")
{
    StartedLibrary library;
    // ReplaceExtension exchanges an extension that is there, even a bare dot, and adds none.
    // CompleteName keeps .slk because it can be written, but appends to .old. The dot in the
    // folder a.b does not count as an extension.
    struct Case {
        const char* name;
        int format;
        const char* replaced;
        const char* completed;
    } cases[] = {
        { "book", WKS_FORMAT_DELIMITED, "book", "book.csv" },
        { "book.", WKS_FORMAT_DELIMITED, "book.csv", "book.csv" },
        { "book.slk", WKS_FORMAT_DELIMITED, "book.csv", "book.slk" },
        { "book.old", WKS_FORMAT_SYLK, "book.slk", "book.old.slk" },
        { "C:\\a.b\\book", WKS_FORMAT_SYLK, "C:\\a.b\\book", "C:\\a.b\\book.slk" },
        { "book", WKS_NO_FORMAT, "book", "book" },
    };
    for (const Case& c : cases) {
        INFO(c.name << " " << c.format);
        CHECK(CWksSaveAsDialog::ReplaceExtension(c.name, c.format) == c.replaced);
        CHECK(CWksSaveAsDialog::CompleteName(c.name, c.format) == c.completed);
    }
}

TEST_CASE("The Save As dialog follows the chosen type and asks before replacing a file", "[save][dialog]")
{
    StartedLibrary library;
    std::string folder = ScratchPath("");
    SECTION("a typed name without extension gets the selected type's")
    {
        CPromptScript script;
        script.AnswerDialog(19253, [](HWND dialog) { TypeName(dialog, "wksave_plain"); });
        char path[MAX_PATH];
        // The buffer goes both ways: it brings in the suggested name and takes back the chosen
        // path, so it has MAX_PATH characters whatever the length of the suggestion.
        strcpy(path, (folder + "start.csv").c_str());
        int format = WKS_FORMAT_DELIMITED;
        CHECK(ChooseSaveFile(NULL, path, &format));
        CHECK(script.GetErrors().empty());
        CHECK(Lower(path) == Lower(folder + "wksave_plain.csv"));
        CHECK(format == WKS_FORMAT_DELIMITED);
    }
    SECTION("changing the type changes the typed extension")
    {
        std::string typed;
        CPromptScript script;
        script.AnswerDialog(19253, [&](HWND dialog) {
            TypeName(dialog, "wksave_typed.csv");
            ChooseType(dialog, "slk");
            // The name has to be read inside the handler, while the dialog and its controls still
            // exist.
            typed = TypedName(dialog);
        });
        char path[MAX_PATH];
        strcpy(path, (folder + "start.csv").c_str());
        int format = WKS_FORMAT_DELIMITED;
        CHECK(ChooseSaveFile(NULL, path, &format));
        CHECK(script.GetErrors().empty());
        CHECK(typed == "wksave_typed.slk");
        CHECK(Lower(path) == Lower(folder + "wksave_typed.slk"));
        CHECK(format == WKS_FORMAT_SYLK);
    }
    SECTION("an existing file reached by adding the extension is asked about")
    {
        // The typed name lacks the extension and does not itself name this file, so the question
        // depends on checking the completed name.
        std::string existing = WriteScratch("wksave_there.csv", "1\r\n");
        CPromptScript script;
        script.AnswerDialog(19253, [](HWND dialog) { TypeName(dialog, "wksave_there"); });
        script.AnswerMessageBox(IDYES);
        char path[MAX_PATH];
        strcpy(path, (folder + "start.csv").c_str());
        int format = WKS_FORMAT_DELIMITED;
        CHECK(ChooseSaveFile(NULL, path, &format));
        CHECK(script.GetErrors().empty());
        std::string question;
        // Records without text are passed over, and the last one with text is kept as the
        // question.
        for (const CPromptRecord& shown : script.GetShown())
            if (!shown.strText.IsEmpty())
                question = (LPCSTR)shown.strText;
        CHECK(Lower(question) == Lower(existing + " already exits.\r\nDo you want to replace it?"));
        CHECK(Lower(path) == Lower(existing));
        DeleteFileA(existing.c_str());
    }
}

TEST_CASE("A block written into memory takes the sheet's format and the stored options", "[save][selection]")
{
    StartedLibrary library;
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    Engine().setContent(sheet, 0, 0, "a", WKS_TEXT);
    Engine().setContent(sheet, 0, 1, "b", WKS_TEXT);
    WksWriteRequest* request = new WksWriteRequest();
    request->endRow = 1;
    request->endColumn = 2;
    // WKS_NO_FORMAT leaves the choice to the sheet. Its Lotus format cannot be written, so the
    // first attempt is refused with a message. After the sheet changes to delimited the same
    // request succeeds and has the format filled in.
    request->format = WKS_NO_FORMAT;
    Engine().setFormatId(sheet, WKS_FORMAT_LOTUS);
    REQUIRE_FALSE(IsWritableFormat(Engine().getFormatId(sheet)));
    CHECK_FALSE(WriteSelection(sheet, request));
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19019 });

    REQUIRE(WriteExportOptions(WKS_FORMAT_DELIMITED, "Delimiter=semicolon;TextQualifier=none"));
    Engine().setFormatId(sheet, WKS_FORMAT_DELIMITED);
    REQUIRE(WriteSelection(sheet, request));
    CHECK(request->format == WKS_FORMAT_DELIMITED);
    REQUIRE(request->memory);
    const char* bytes = (const char*)GlobalLock(request->memory);
    CHECK(std::string(bytes, 3) == "a;b");
    GlobalUnlock(request->memory);
    // The block handed back in the request is the caller's to free, after the lock is released.
    GlobalFree(request->memory);
    delete request;
    DestroyWindow(sheet);
}
