// Data files: the file-kind rules, the data-file dialog's filter and initial entry, choosing
// files through the real dialog, reading one file and stacking several into a worksheet.
#include <catch2/catch.hpp>

#include "tests/worksheet/StartedLibrary.h"

#include "data/DataFileDialog.h"
#include "data/DataFileRead.h"
#include "data/DataFileTypes.h"
#include "data/DatabaseTableServices.h"

#include "worksheet/WksDoc.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksProgress.h"

#include "afxprompt.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The engine pointer is dereferenced without a test, so it must be set before a helper that uses
// it runs; the tests below that touch cells hold a StartedLibrary for this.
const WksFunctionTable& Engine() { return *WksLibrary().engine; }

// The buffer starts empty, so a cell for which the engine writes nothing compares equal to "".
// Longer texts do not fit beyond the 256 bytes given.
std::string CellText(HWND sheet, int row, int column)
{
    char text[256] = "";
    Engine().formattedText(sheet, row, column, text, sizeof text);
    return text;
}

std::string SheetPath(CWksDoc& doc)
{
    char path[256] = "";
    doc.GetSheetFileName(path, sizeof path);
    return path;
}

// Database services that load a fixed two-row table; installed for the scope.
struct FakeDatabase {
    // Static because the services are plain function pointers without an object: OpenTable leaves
    // the row here and RowCounter hands it out.
    static int lastRow;
    // Ignores the path and the file's content, so a test can tell from the cells alone that a file
    // went through the data-access layer. The two rows go into column 0 from firstRow on.
    static BOOL OpenTable(PlotLayer*, HWND, LPCSTR, LPSTR table, HWND sheet, BOOL, int firstRow)
    {
        strcpy(table, "people");
        const char* names[] = { "NAME", "ann" };
        for (int r = 0; r < 2; r++)
            Engine().setContent(sheet, firstRow + r, 0, names[r], WKS_TEXT);
        // The index of the last row written, not a count: with firstRow 1 the rows are 1 and 2,
        // and lastRow is 2.
        lastRow = firstRow + 1;
        return TRUE;
    }
    static int RowCounter() { return lastRow; }
    DatabaseTableServices services = { OpenTable, RowCounter, nullptr, nullptr, nullptr, nullptr };
    // The address of a member is registered, so the object must stay where it is while installed.
    // The destructor withdraws it, after which the data-access layer counts as not loaded again.
    FakeDatabase() { SetDatabaseTableServices(&services); }
    ~FakeDatabase() { SetDatabaseTableServices(nullptr); }
};
int FakeDatabase::lastRow = 0;

// Notifications and progress descriptions that reach the host.
struct NotificationLog {
    static std::vector<int> codes;
    static std::vector<std::string> descriptions;
    // Progress arrives many times for one step, so a description is kept only when it differs from
    // the one before it. The data are read as a ZVPROGRESS only for the progress code; for other
    // codes just the number is kept.
    static int Record(HWND, int code, void* data)
    {
        codes.push_back(code);
        const ZVPROGRESS* p = (const ZVPROGRESS*)data;
        if (code == WKSN_LIBRARY_PROGRESS && p && p->description && *p->description &&
            (descriptions.empty() || descriptions.back() != p->description))
            descriptions.push_back(p->description);
        return 0;
    }
    NotificationLog()
    {
        // The lists are static and outlive the object, so what an earlier test recorded has to go
        // first.
        codes.clear();
        descriptions.clear();
        WksLibrary().notifyProc = Record;
    }
};
std::vector<int> NotificationLog::codes;
std::vector<std::string> NotificationLog::descriptions;

void TypeFileNames(HWND dialog, const char* names)
{
    // The file name box is a combo box (cmb13) in some forms of the common file dialog and an edit
    // box (edt1) in others. SetDlgItemTextA fails when the control is absent, and then the other
    // one is tried.
    if (!SetDlgItemTextA(dialog, cmb13, names))
        SetDlgItemTextA(dialog, edt1, names);
}

// The program's message dialog (517): its text is kept, OK ends it.
void AnswerMessage(CPromptScript& script, std::string& text)
{
    // The string is captured by reference and filled only when the box appears, so it must live as
    // long as the script.
    script.AnswerDialog(517, [&text](HWND dialog) {
        char buffer[512] = "";
        GetDlgItemTextA(dialog, 100, buffer, sizeof buffer);
        text = buffer;
    });
}

// Splits a file dialog filter, a run of null-terminated strings closed by an empty one.
// "Text\0*.csv\0\0" gives { "Text", "*.csv" }: descriptions at even places, their patterns at odd
// ones.
std::vector<std::string> FilterTexts(const std::string& filter)
{
    std::vector<std::string> texts;
    for (const char* p = filter.c_str(); *p; p += strlen(p) + 1)
        texts.push_back(p);
    return texts;
}

} // namespace

TEST_CASE("File kinds: worksheet extensions match whole patterns in any case, databases need the data-access layer",
          "[datafiles]")
{
    // Beginnings of an extension ("a.w", "a.wk") and longer ones ("a.csvx") must both fail, which
    // rules out a prefix match. In "x.csv\\a" the dot belongs to the folder, so that file has no
    // extension.
    struct Case {
        const char* path;
        BOOL worksheet;
    } cases[] = {
        { "C:\\data\\counties.csv", TRUE }, { "a.dat", TRUE },  { "a.DAT", TRUE },  { "a.wk1", TRUE },
        { "C:\\DATA\\COUNTY.DBF", TRUE },   { "BOOK.XLS", TRUE }, { "a.Wk1", TRUE }, { "A.CSVX", FALSE },
        { "a.wr1", TRUE },                  { "a.db", TRUE },   { "a.mdb", TRUE },  { "a.w", FALSE },
        { "a.d", FALSE },                   { "a.wk", FALSE },  { "a.c", FALSE },   { "a.csvx", FALSE },
        { "a", FALSE },                     { "a.", FALSE },    { "x.csv\\a", FALSE }, { "a.txt", FALSE },
    };
    for (const Case& c : cases) {
        INFO(c.path);
        CHECK(IsWorksheetFileExtension(c.path) == c.worksheet);
    }

    // The type index follows the order of the database entries in the dialog's filter: dBase,
    // Access, Paradox. It comes from the extension alone and needs no data-access layer.
    CHECK(GetDatabaseTypeIndex("t.dbf") == 0);
    CHECK(GetDatabaseTypeIndex("t.Mdb") == 1);
    CHECK(GetDatabaseTypeIndex("t.DB") == 2);
    CHECK(GetDatabaseTypeIndex("t.dbx") == -1);
    CHECK(IsAccessFile("t.MDB"));
    CHECK_FALSE(IsAccessFile("t.db"));
    CHECK(IsExcelFile("t.Xls"));
    CHECK_FALSE(IsExcelFile("t.xlsx"));

    // These two checks must come before db is constructed: installing the services is what makes
    // the layer count as loaded, and t.DBF a database file.
    CHECK_FALSE(IsDataAccessLibraryLoaded());
    CHECK_FALSE(IsDatabaseFile("t.DBF"));
    FakeDatabase db;
    CHECK(IsDataAccessLibraryLoaded());
    CHECK(IsDatabaseFile("t.DBF"));
    CHECK(IsDatabaseFile("t.db"));
    CHECK_FALSE(IsDatabaseFile("t.csv"));
}

TEST_CASE("The data-file dialog's filter and initial entry, with and without the data-access layer", "[datafiles]")
{
    StartedLibrary library;
    REQUIRE(library.result != 0);
    CWksFormatList formats(WKS_LIST_READABLE);
    // The plain multi-file dialog's filter serves as the baseline, so the test needs no list of
    // the formats the library happens to offer.
    std::vector<std::string> base = FilterTexts(CWksMultiOpenDialog(NULL).BuildFilter());
    REQUIRE(base.size() >= 4);

    CDataFileDialog dialog(NULL);
    std::vector<std::string> plain = FilterTexts(dialog.BuildFilter());
    CHECK(plain == base);

    // Filter indexes start at 1, and entry 1 is "All Recognized Types", so the format at list
    // position 0 is entry 2: hence Find + 2. The database entries follow the GetCount formats:
    // dBase at GetCount + 2, Access at + 3, Paradox at + 4. An unknown extension falls back to
    // entry 1.
    struct Case {
        const char* path;
        int withoutDatabase, withDatabase;
    } cases[] = {
        { "a.slk", formats.Find(WKS_FORMAT_SYLK) + 2, formats.Find(WKS_FORMAT_SYLK) + 2 },
        // dBase files are worksheet files to the front end as well: its entry wins.
        { "a.DBF", formats.Find(WKS_FORMAT_DBASE) + 2, formats.Find(WKS_FORMAT_DBASE) + 2 },
        { "a.mdb", 1, formats.GetCount() + 3 },
        { "a.db", 1, formats.GetCount() + 4 },
        { "a.zzz", 1, 1 },
    };
    for (const Case& c : cases) {
        INFO(c.path);
        CDataFileDialog d(NULL);
        d.SetInitialPath(c.path);
        CHECK(d.InitialFilterIndex() == c.withoutDatabase);
    }

    FakeDatabase db;
    // The same dialog object gives a longer filter now, so BuildFilter must look at the installed
    // services at each call and not keep its first result.
    std::vector<std::string> loaded = FilterTexts(dialog.BuildFilter());
    REQUIRE(loaded.size() == base.size() + 6);
    CHECK(loaded[0] == "All Recognized Types");
    CHECK(loaded[1] == base[1] + ";*.DBF;*.MDB;*.DB");
    // The last eight strings are the three database pairs and the "All Files" pair, which stays at
    // the end.
    std::vector<std::string> tail(loaded.end() - 8, loaded.end());
    CHECK(tail == std::vector<std::string>{ "dBase (*.DBF)", "*.DBF", "Access (*.MDB)", "*.MDB", "Paradox (*.DB)",
                                            "*.DB", "All Files (*.*)", "*.*" });
    for (const Case& c : cases) {
        INFO(c.path);
        CDataFileDialog d(NULL);
        d.SetInitialPath(c.path);
        CHECK(d.InitialFilterIndex() == c.withDatabase);
    }
}

TEST_CASE("Running the data-file dialog: the title, the name without extension, the file chosen, Cancel, too many files",
          "[datafiles][dialog]")
{
    StartedLibrary library;
    REQUIRE(library.result != 0);
    std::string a = WriteScratch("dfd_counties.csv", "ID,POP\r\n1,10\r\n");
    char caption[64] = "", shown[MAX_PATH] = "";
    {
        CPromptScript script;
        // The caption and the proposed name are read before TypeFileNames overwrites the name.
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND dialog) {
            GetWindowTextA(dialog, caption, sizeof caption);
            if (!GetDlgItemTextA(dialog, cmb13, shown, sizeof shown))
                GetDlgItemTextA(dialog, edt1, shown, sizeof shown);
            TypeFileNames(dialog, "dfd_counties.csv");
        });
        CDataFileDialog dialog(NULL);
        dialog.SetTitle("Open Data File");
        char path[256];
        // The path is input and output: it goes in as the last file used, of which the dialog
        // shows only "last", and comes back as the full path of the file chosen.
        lstrcpynA(path, ScratchPath("last.slk").c_str(), sizeof path);
        int format = 0;
        CHECK(RunDataFileDialog(&dialog, path, &format));
        CHECK(script.GetErrors().empty());
        CHECK(std::string(caption) == "Open Data File");
        CHECK(std::string(shown) == "last");
        CHECK(lstrcmpiA(path, a.c_str()) == 0);
        // The proposed last.slk is a SYLK name, so the format must come from the file chosen and
        // not from the proposal.
        CHECK(format == WKS_FORMAT_DELIMITED);
    }
    {
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, nullptr, IDCANCEL);
        CDataFileDialog dialog(NULL);
        char path[256] = "";
        int format = 0;
        // Cancel must still write the format: the check below wants WKS_NO_FORMAT.
        CHECK_FALSE(RunDataFileDialog(&dialog, path, &format));
        CHECK(format == WKS_NO_FORMAT);
        CHECK(script.GetErrors().empty());
    }
    {
        std::vector<std::string> names;
        std::string typed;
        for (int i = 0; i < 6; i++) {
            names.push_back(WriteScratch(("dfd_many_file_number_" + std::to_string(i) + ".csv").c_str(), "1\r\n"));
            // Each name has 26 characters and takes 29 with its quotes and space, so six need 174,
            // more than the 120 the dialog below is given.
            typed += "\"dfd_many_file_number_" + std::to_string(i) + ".csv\" ";
        }
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND dialog) { TypeFileNames(dialog, typed.c_str()); });
        std::string message;
        // Queued after the file dialog because the message can come only once the names have been
        // accepted.
        AnswerMessage(script, message);
        CDataFileDialog dialog(NULL, 120);
        char path[256] = "";
        lstrcpynA(path, a.c_str(), sizeof path);
        int format = 0;
        CHECK_FALSE(RunDataFileDialog(&dialog, path, &format));
        CHECK(script.GetErrors().empty());
        CHECK(message == "Too many files chosen");
        for (const std::string& n : names)
            DeleteFileA(n.c_str());
    }
    DeleteFileA(a.c_str());
}

TEST_CASE("Reading one file into a worksheet sets its file name, title and format", "[datafiles]")
{
    StartedLibrary library;
    REQUIRE(library.result != 0);
    std::string path = WriteScratch("dfr_one.csv", "ID,POP\r\n7,70\r\n");
    NotificationLog log;
    CWksDoc doc;
    REQUIRE(ReadFileIntoWorksheet(&doc, path.c_str(), NULL, WKS_FORMAT_DELIMITED));
    CHECK(CellText(doc.GetSheet(), 0, 0) == "ID");
    CHECK(CellText(doc.GetSheet(), 1, 1) == "70");
    CHECK(SheetPath(doc) == path);
    CHECK(std::string(doc.GetTitle()) == "dfr_one.csv");
    CHECK(Engine().getFormatId(doc.GetSheet()) == WKS_FORMAT_DELIMITED);
    // One entry for the whole read, because Record drops repeated descriptions.
    CHECK(log.descriptions == std::vector<std::string>{ "Reading: dfr_one.csv" });

    // A file that cannot be read is named in the program's message; the worksheet keeps no name.
    std::string damaged = WriteScratch("dfr_damaged.csv", "ID,POP\r\n7,70\r\n\"8,80\r\n");
    // The absent file fails on opening. The damaged one opens, but its last line begins a quoted
    // field that never closes, so it fails while being read, and the message differs.
    const struct {
        std::string path, message;
    } failures[] = {
        { ScratchPath("dfr_absent.csv"), "Unable to open " + ScratchPath("dfr_absent.csv") },
        { damaged, "Unable to read " + damaged },
    };
    for (const auto& failure : failures) {
        INFO(failure.path);
        CWksDoc unread;
        // Cleared so that the check for an empty log below covers this read alone: the failure is
        // to be told by the message box and not by the library's own messages too.
        MessageLog::Get().Clear();
        CPromptScript script;
        std::string message;
        AnswerMessage(script, message);
        CHECK_FALSE(ReadFileIntoWorksheet(&unread, failure.path.c_str(), NULL, WKS_FORMAT_DELIMITED));
        CHECK(script.GetErrors().empty());
        // Nothing pending proves that the message box really appeared and used up its answer.
        CHECK(script.GetPendingCount() == 0);
        CHECK(message == failure.message);
        CHECK(MessageLog::Get().Ids().empty());
        CHECK(SheetPath(unread).empty());
    }
    DeleteFileA(damaged.c_str());
    DeleteFileA(path.c_str());
}

TEST_CASE("Several files chosen together are stacked below each other and copied to the given cell", "[datafiles]")
{
    StartedLibrary library;
    REQUIRE(library.result != 0);
    // Catch2 runs the test case from the top for each section, so the files and the dialog's
    // choice are made anew every time.
    std::string a = WriteScratch("dfs_a.csv", "ID,POP\r\n1,10\r\n2,20\r\n");
    std::string b = WriteScratch("dfs_b.csv", "3,30\r\n");
    std::string c = WriteScratch("dfs_c.dat", "\r\n4,40\r\n");
    // Declared outside the block because the sections read the chosen files from it after the
    // script is gone.
    CDataFileDialog dialog(NULL);
    {
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG,
                            [&](HWND d) { TypeFileNames(d, "\"dfs_a.csv\" \"dfs_b.csv\" \"dfs_c.dat\""); });
        char path[256];
        lstrcpynA(path, a.c_str(), sizeof path);
        int format = 0;
        REQUIRE(RunDataFileDialog(&dialog, path, &format));
        REQUIRE(dialog.GetFileCount() == 3);
    }
    SECTION("from A1, named after the last file")
    {
        NotificationLog log;
        CWksDoc doc;
        char path[256] = "";
        REQUIRE(ReadFilesIntoWorksheet(&doc, &dialog, path, 0, 0, TRUE));
        HWND s = doc.GetSheet();
        std::vector<std::string> ids;
        // The files take rows 0 to 2, row 3 and rows 4 to 5; row 6 is read as well to show that
        // nothing follows.
        for (int r = 0; r < 7; r++)
            ids.push_back(CellText(s, r, 0) + ":" + CellText(s, r, 1));
        // The third file's blank first line keeps its place.
        CHECK(ids == std::vector<std::string>{ "ID:POP", "1:10", "2:20", "3:30", ":", "4:40", ":" });
        CHECK(lstrcmpiA(path, c.c_str()) == 0);
        CHECK(lstrcmpiA(SheetPath(doc).c_str(), c.c_str()) == 0);
        // The stack is merged in one go, not once for each file.
        CHECK(std::count(log.codes.begin(), log.codes.end(), WKSN_DATA_MERGED) == 1);
        CHECK(log.descriptions ==
              std::vector<std::string>{ "Reading: dfs_a.csv", "Reading: dfs_b.csv", "Reading: dfs_c.dat", "Merging Data" });
    }
    SECTION("at another cell, keeping the name, beside existing cells")
    {
        CWksDoc doc;
        Engine().setContent(doc.GetSheet(), 0, 0, "keep", WKS_TEXT);
        char path[256] = "";
        // A stacked cell (r, c) lands at (2 + r, 1 + c). The "30" of the second file is at (3, 1)
        // in the stack and so at (5, 2) here; the third file's "4" moves from (5, 0) to (7, 1).
        REQUIRE(ReadFilesIntoWorksheet(&doc, &dialog, path, 2, 1, FALSE));
        HWND s = doc.GetSheet();
        CHECK(CellText(s, 0, 0) == "keep");
        CHECK(CellText(s, 2, 1) == "ID");
        CHECK(CellText(s, 5, 2) == "30");
        CHECK(CellText(s, 7, 1) == "4");
        CHECK(SheetPath(doc).empty());
    }
    SECTION("a database file among them is loaded through the data-access layer")
    {
        FakeDatabase db;
        // The content is no dBase table, so the read can succeed only if this file goes to
        // OpenTable.
        std::string t = WriteScratch("dfs_t.dbf", "not read by the worksheet filters");
        CDataFileDialog withTable(NULL);
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { TypeFileNames(d, "\"dfs_b.csv\" \"dfs_t.dbf\""); });
        char path[256] = "";
        lstrcpynA(path, b.c_str(), sizeof path);
        int format = 0;
        REQUIRE(RunDataFileDialog(&withTable, path, &format));
        CWksDoc doc;
        REQUIRE(ReadFilesIntoWorksheet(&doc, &withTable, path, 0, 0, FALSE));
        // The .csv file fills row 0, so the table is loaded with firstRow 1 and its two rows land
        // in rows 1 and 2.
        CHECK(CellText(doc.GetSheet(), 0, 1) == "30");
        CHECK(CellText(doc.GetSheet(), 1, 0) == "NAME");
        CHECK(CellText(doc.GetSheet(), 2, 0) == "ann");
        DeleteFileA(t.c_str());
    }
    for (const std::string& p : { a, b, c })
        DeleteFileA(p.c_str());
}
