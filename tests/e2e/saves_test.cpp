// Saving never loses the user's data, through the started program: a worksheet opened from a
// file, changed by typing and saved over that file with File > Save, in every format the
// worksheet writes, read back by readers of its own (shapelib and dbfdump for .dbf, freexl for
// .xls, plain parsing for text); a save into a full or a read-only folder; File > Export over an
// earlier export whose .dbf another program holds open.
#include <catch2/catch.hpp>

#include "E2eSupport.h"

#include "app/Map.h"
#include "app/MainFrm.h"
#include "core/services/AppSettings.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "geo/ImportBoundaryFile.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "resources/resource.h"
#include "tests/support/MountedFolder.h"
#include "tests/support/Reports.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksLibraryState.h"
#include "worksheet/WksSave.h"
#include <afxprompt.h>
#include <afxres.h>
#include <dlgs.h>
#include <freexl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

const std::string kUnixFolder = "/tmp/orrelin_saves_e2e";
const std::string kFolder = "Z:\\tmp\\orrelin_saves_e2e\\";

struct Program : StartedProgram {
    Program() : StartedProgram((CreateDirectoryA(kFolder.c_str(), NULL), kFolder))
    {
        // As a new user has it (another test program may have left it on in the registry): no
        // ".bak" move of the chosen file before a save.
        CAppSettings::SetBackup(FALSE);
    }
};

Program& TheProgram()
{
    static Program program;
    return program;
}

void Settle()
{
    SettleProgram(TheProgram().app);
}

// File > Open of a worksheet file through its dialog: the worksheet of that title.
QNWksDoc* OpenWorksheet(const std::string& path)
{
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) { FillFileName(d, path); });
    TheProgram().frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    Settle();
    CheckClean(script);
    const std::string title = path.substr(path.find_last_of('\\') + 1);
    for (POSITION pos = GetWorksheetTemplate()->GetFirstDocPosition(); pos;) {
        QNWksDoc* doc = dynamic_cast<QNWksDoc*>(GetWorksheetTemplate()->GetNextDoc(pos));
        if (doc != NULL && doc->GetTitle() == title.c_str())
            return doc;
    }
    FAIL("no worksheet " << title);
    return NULL;
}

HWND GridOf(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    REQUIRE(pos);
    return doc->GetNextView(pos)->m_hWnd;
}

// The text typed into the cell as the user types it: the cell made active, the keys posted to
// the focused window, Enter.
void TypeIntoCell(CDocument* doc, int row, int column, const std::string& text)
{
    HWND grid = GridOf(doc);
    WksLibrary().engine->setActiveCell(grid, row, column);
    ::SetFocus(grid);
    for (char c : text) {
        ::PostMessageA(::GetFocus(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
        Settle();
    }
    ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
    Settle();
}

std::string CellText(QNWksDoc* doc, int row, int column)
{
    char text[64] = "";
    doc->GetFormattedText(row, column, text, sizeof text);
    return text;
}

void Command(UINT id)
{
    TheProgram().frame->SendMessage(WM_COMMAND, id);
    Settle();
}

std::string Unix(const std::string& name)
{
    return kUnixFolder + "/" + name;
}

// The names of the files that match the pattern.
std::set<std::string> FilesLike(const std::string& pattern)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

// The folder's files that a save made for its own use.
std::string Temporaries(const std::string& folder)
{
    std::string names;
    for (const std::string& name : FilesLike(folder + "ZV*-*"))
        names += name + " ";
    return names;
}

// Yes in the save dialog's own question whether to replace the file, once it is up.
BOOL CALLBACK PressYesIn(HWND window, LPARAM)
{
    HWND yes = FindWindowExA(window, NULL, "Button", "&Yes");
    if (IsWindowVisible(window) && yes != NULL)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), (LPARAM)yes);
    return TRUE;
}

void CALLBACK PressYes(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), PressYesIn, 0);
}

// ---- Readers of our own ----

// A cell of a comma-separated file (no quoted commas in these files).
std::string CsvCell(const std::string& text, int row, int column)
{
    std::istringstream lines(text);
    std::string line;
    for (int r = 0; std::getline(lines, line); r++) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (r != row)
            continue;
        std::istringstream cells(line);
        std::string cell;
        for (int c = 0; std::getline(cells, cell, ','); c++)
            if (c == column)
                return cell.size() >= 2 && cell.front() == '"' ? cell.substr(1, cell.size() - 2) : cell;
    }
    return "?";
}

// A cell of a SYLK file: its C records' values by their Y (row) and X (column), 1-based.
std::string SylkCell(const std::string& text, int row, int column)
{
    std::istringstream lines(text);
    std::string line;
    int y = 0, x = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 2, "C;") != 0)
            continue;
        std::string value;
        std::istringstream fields(line.substr(2));
        std::string field;
        while (std::getline(fields, field, ';')) {
            if (field[0] == 'Y')
                y = atoi(field.c_str() + 1);
            else if (field[0] == 'X')
                x = atoi(field.c_str() + 1);
            else if (field[0] == 'K')
                value = field.substr(1);
        }
        if (y == row + 1 && x == column + 1)
            return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
    }
    return "?";
}

std::string XlsCell(const std::string& unixPath, int row, int column)
{
    const void* xls = NULL;
    if (freexl_open(unixPath.c_str(), &xls) != FREEXL_OK)
        return "unreadable";
    std::string text = "?";
    FreeXL_CellValue cell;
    if (freexl_select_active_worksheet(xls, 0) == FREEXL_OK &&
        freexl_get_cell_value(xls, row, (unsigned short)column, &cell) == FREEXL_OK) {
        char number[64];
        if (cell.type == FREEXL_CELL_INT)
            snprintf(number, sizeof number, "%d", cell.value.int_value), text = number;
        else if (cell.type == FREEXL_CELL_DOUBLE)
            snprintf(number, sizeof number, "%.15g", cell.value.double_value), text = number;
        else if (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT)
            text = cell.value.text_value;
    }
    freexl_close(xls);
    return text;
}

// The field kinds of a .dbf as dbfdump lists them: "N" for each N field, and so on.
std::string DbfdumpTypes(const std::string& unixPath)
{
    std::string types;
    if (FILE* pipe = popen(("dbfdump -h '" + unixPath + "' 2>&1").c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, pipe))
            if (const char* type = strstr(line, "Type="))
                types += type[5];
        pclose(pipe);
    }
    return types;
}

struct DbfRead {
    DBFHandle dbf;
    explicit DbfRead(const std::string& path) : dbf(DBFOpenLL(path.c_str(), "rb", Win32ShapeHooks())) {}
    ~DbfRead()
    {
        if (dbf)
            DBFClose(dbf);
    }
    std::string Types() const
    {
        std::string types;
        for (int f = 0; f < DBFGetFieldCount(dbf); f++)
            types += DBFGetNativeFieldType(dbf, f);
        return types;
    }
    // Every value, numbers as the text of their double.
    std::vector<std::vector<std::string>> Values() const
    {
        std::vector<std::vector<std::string>> rows(DBFGetRecordCount(dbf));
        for (int r = 0; r < (int)rows.size(); r++)
            for (int f = 0; f < DBFGetFieldCount(dbf); f++) {
                const char type = DBFGetNativeFieldType(dbf, f);
                char number[40];
                snprintf(number, sizeof number, "%.17g", DBFReadDoubleAttribute(dbf, r, f));
                rows[r].push_back(type == 'N' || type == 'F' ? number : DBFReadStringAttribute(dbf, r, f));
            }
        return rows;
    }
};

// The first value that differs ("record, field: a / b"), "" when none does.
std::string FirstDifference(const std::vector<std::vector<std::string>>& a, const std::vector<std::vector<std::string>>& b)
{
    if (a.size() != b.size())
        return "record counts " + std::to_string(a.size()) + " / " + std::to_string(b.size());
    for (size_t r = 0; r < a.size(); r++)
        for (size_t f = 0; f < a[r].size() && f < b[r].size(); f++)
            if (a[r][f] != b[r][f])
                return std::to_string(r) + ", " + std::to_string(f) + ": " + a[r][f] + " / " + b[r][f];
    return "";
}

// A new map with the boundary file imported (Map > Import Boundary File) and the table linked
// to its layer (Map > Load Data).
CPlotDoc* NewMapOf(const std::string& boundaries, const std::string& table)
{
    Command(ID_FILE_NEW);
    CPlotDoc* doc = dynamic_cast<CPlotDoc*>(TheProgram().frame->MDIGetActive()->GetActiveDocument());
    REQUIRE(doc);
    CPromptScript script;
    StoreSettingLine("fiOptions* = 0", FALSE);
    StoreSettingLine("fiAppend* = 0", FALSE);
    script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND d) { FillFileName(d, boundaries); });
    Command(1000);
    script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) { FillFileName(d, table); });
    Command(1002);
    CheckClean(script);
    return doc;
}

// The real public files beside the repository (or beside the folder of its worktrees); empty
// when a checkout has none beside it.
std::string PublicFile(const char* name)
{
    for (const char* up : { "/../shared/data/public/", "/../../shared/data/public/" }) {
        const std::string path = std::string("Z:") + ORRELIN_SOURCE_DIR + up + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return path;
    }
    return "";
}

const char kNoPublicFiles[] = "the shared real files are not beside this checkout: case passed over";

} // namespace

TEST_CASE("A worksheet saved over the file it was opened from, in every format, reads back with the change",
          "[e2e][saves]")
{
    TheProgram();
    // Fixtures: text files written here, the workbook by the worksheet library.
    REQUIRE(WriteWholeFile(kFolder + "places.csv", "Name,Pop\r\nAlpha,120\r\nBeta,45\r\n"));
    REQUIRE(WriteWholeFile(kFolder + "places.slk", "ID;PWXL\r\nC;Y1;X1;K\"Name\"\r\nC;Y1;X2;K\"Pop\"\r\n"
                                                   "C;Y2;X1;K\"Alpha\"\r\nC;Y2;X2;K120\r\nC;Y3;X1;K\"Beta\"\r\n"
                                                   "C;Y3;X2;K45\r\nE\r\n"));
    {
        QNWksDoc* csv = OpenWorksheet(kFolder + "places.csv");
        DeleteFileA((kFolder + "places.xls").c_str());
        REQUIRE(WriteWorksheetFile(csv->GetSheet(), (kFolder + "places.xls").c_str(), WKS_FORMAT_WORKBOOK, NULL, FALSE));
        csv->OnCloseDocument();
        Settle();
    }
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> read; // the changed cell (row 2, column 1)
    } cases[] = {
        { "places.csv", [](const std::string& name) { return CsvCell(ReadText(kFolder + name), 2, 1); } },
        { "places.slk", [](const std::string& name) { return SylkCell(ReadText(kFolder + name), 2, 1); } },
        { "places.xls", [](const std::string& name) { return XlsCell(Unix(name), 2, 1); } },
    };
    for (const Case& c : cases) {
        DYNAMIC_SECTION(c.name)
        {
            QNWksDoc* doc = OpenWorksheet(kFolder + c.name);
            CHECK(CellText(doc, 2, 1) == "45");
            TypeIntoCell(doc, 2, 1, "7.25");
            CHECK(doc->IsModified());
            CPromptScript script;
            Command(ID_FILE_SAVE);
            CheckClean(script);
            CHECK(script.GetShown().empty());
            CHECK_FALSE(doc->IsModified());
            CHECK(c.read(c.name) == "7.25");
            CHECK(Temporaries(kFolder) == "");
            Command(ID_FILE_CLOSE);
            QNWksDoc* again = OpenWorksheet(kFolder + c.name);
            CHECK(CellText(again, 1, 0) == "Alpha");
            CHECK(CellText(again, 2, 1) == "7.25");
            Command(ID_FILE_CLOSE);
        }
    }
}

TEST_CASE("Codes with leading zeros in a .csv stay as they were through a change and a save in place",
          "[e2e][saves]")
{
    TheProgram();
    const std::string path = kFolder + "tracts.csv";
    REQUIRE(WriteWholeFile(path, "tract,zip,pop\r\n0001,02134,120\r\n0002,02135,45\r\n"));
    QNWksDoc* doc = OpenWorksheet(path);
    CHECK(CellText(doc, 1, 0) == "0001");
    CHECK(CellText(doc, 1, 1) == "02134");
    CHECK(CellText(doc, 1, 2) == "120");
    TypeIntoCell(doc, 2, 2, "46");
    CPromptScript script;
    Command(ID_FILE_SAVE);
    CheckClean(script);
    CHECK_FALSE(doc->IsModified());
    CHECK(ReadText(path) == "tract,zip,pop\r\n0001,02134,120\r\n0002,02135,46\r\n");
    Command(ID_FILE_CLOSE);
}

TEST_CASE("A .dbf opened as a worksheet, changed and saved keeps its records and field kinds", "[e2e][saves]")
{
    TheProgram();
    const std::string source = PublicFile("boston_tracts.dbf");
    if (source.empty()) {
        WARN(kNoPublicFiles);
        return;
    }
    const std::string path = kFolder + "boston_tracts.dbf";
    REQUIRE(CopyFileA(source.c_str(), path.c_str(), FALSE));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::string types;
    std::vector<std::vector<std::string>> values;
    {
        DbfRead source(path);
        REQUIRE(source.dbf);
        types = source.Types();
        values = source.Values();
    }
    REQUIRE(values.size() == 506);
    QNWksDoc* doc = OpenWorksheet(path);
    // MEDV of the first tract, then CRIM of the second to a value that needs an exponent.
    TypeIntoCell(doc, 1, 6, "25.5");
    CPromptScript script;
    Command(ID_FILE_SAVE);
    CheckClean(script);
    CHECK_FALSE(doc->IsModified());
    {
        DbfRead saved(path);
        REQUIRE(saved.dbf);
        CHECK(DBFGetRecordCount(saved.dbf) == 506);
        CHECK(saved.Types() == types);
        values[0][6] = "25.5";
        CHECK(FirstDifference(saved.Values(), values) == "");
    }
    CHECK(DbfdumpTypes(Unix("boston_tracts.dbf")) == types);
    TypeIntoCell(doc, 2, 8, "1e-20");
    Command(ID_FILE_SAVE);
    CheckClean(script);
    {
        DbfRead saved(path);
        REQUIRE(saved.dbf);
        std::string expected = types;
        expected[8] = 'F';
        CHECK(saved.Types() == expected);
        values[1][8] = "9.9999999999999995e-21"; // 1e-20
        CHECK(FirstDifference(saved.Values(), values) == "");
    }
    CHECK(Temporaries(kFolder) == "");
    Command(ID_FILE_CLOSE);
    QNWksDoc* again = OpenWorksheet(path);
    CHECK(CellText(again, 1, 6) == "25.5");
    CHECK(CellText(again, 0, 8) == "CRIM");
    Command(ID_FILE_CLOSE);
}

TEST_CASE("A worksheet saved as a new .dbf, and saved again by Yes as it closes, is that table", "[e2e][saves]")
{
    TheProgram();
    const std::string path = kFolder + "places_table.dbf";
    DeleteFileA(path.c_str());
    REQUIRE(WriteWholeFile(kFolder + "places.csv", "Name,Pop\r\nAlpha,120\r\nBeta,45\r\n"));
    std::set<std::string> expected = FilesLike(kFolder + "*.dbf");
    QNWksDoc* doc = OpenWorksheet(kFolder + "places.csv");
    TypeIntoCell(doc, 2, 1, "7.25");
    {
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_SAVE_DIALOG, [&](HWND d) { FillFileName(d, path); });
        Command(ID_FILE_SAVE_AS);
        CheckClean(script);
    }
    CHECK_FALSE(doc->IsModified());
    CHECK(doc->GetTitle() == "places_table.dbf");
    {
        DbfRead saved(path);
        REQUIRE(saved.dbf);
        CHECK(saved.Types() == "CN");
        CHECK(FirstDifference(saved.Values(), { { "Alpha", "120" }, { "Beta", "7.25" } }) == "");
    }
    CHECK(DbfdumpTypes(Unix("places_table.dbf")) == "CN");
    TypeIntoCell(doc, 1, 1, "3");
    {
        CPromptScript script;
        script.AnswerMessageBox(IDYES); // save the changes
        Command(ID_FILE_CLOSE);
        CheckClean(script);
    }
    {
        DbfRead saved(path);
        REQUIRE(saved.dbf);
        CHECK(saved.Types() == "CN");
        CHECK(FirstDifference(saved.Values(), { { "Alpha", "3" }, { "Beta", "7.25" } }) == "");
    }
    // The table and nothing beside it.
    expected.insert("places_table.dbf");
    CHECK(FilesLike(kFolder + "*.dbf") == expected);
    CHECK(Temporaries(kFolder) == "");
}

TEST_CASE("A worksheet save into a full or a read-only folder leaves the file, keeps the mark and says why",
          "[e2e][saves]")
{
    TheProgram();
    const std::string source = PublicFile("boston_tracts.dbf");
    if (source.empty()) {
        WARN(kNoPublicFiles);
        return;
    }
    for (const RefusingFolder& c : kRefusingFolders) {
        DYNAMIC_SECTION(c.what)
        {
            // Room for the file and a few pages more.
            MountedFolder folder("wkssave", 462848);
            if (!folder.Made()) {
                WARN("no tmpfs could be mounted (not root): case passed over");
                continue;
            }
            const std::string path = folder.File("boston_tracts.dbf");
            REQUIRE(CopyFileA(source.c_str(), path.c_str(), FALSE));
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            const std::string before = ReadText(path);
            if (c.readOnly)
                REQUIRE(folder.MakeReadOnly());
            QNWksDoc* doc = OpenWorksheet(path);
            TypeIntoCell(doc, 1, 6, "25.5");
            ShownReports reports;
            reports.Answer(IDOK);
            Command(ID_FILE_SAVE);
            CheckClean(reports.script);
            REQUIRE(reports.texts.size() == 1);
            CHECK(reports.texts[0].find(c.cause + path) != std::string::npos);
            CHECK(reports.texts[0].find("ZVW") == std::string::npos);
            CHECK(doc->IsModified());
            CHECK(ReadText(path) == before);
            CHECK(folder.Listing() == "boston_tracts.dbf ");
            doc->SetModifiedFlag(FALSE);
            Command(ID_FILE_CLOSE);
        }
    }
}

TEST_CASE("File > Export over an earlier export whose .dbf is open elsewhere leaves the earlier set whole",
          "[e2e][saves][export]")
{
    Program& p = TheProgram();
    const std::string grid = WriteGrid(kFolder);
    CPlotDoc* doc = NewMapOf(grid, kFolder + "grid.dbf");
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer->m_pWorksheet != NULL);
    // A value that needs an exponent (no N field holds it) in the linked VALUE column.
    Command(1003);
    QNWksDoc* sheet = layer->m_pWorksheet;
    TypeIntoCell(sheet, 3, 1, "1e-20");
    p.frame->MDIActivate((CMDIChildWnd*)ViewOf(doc)->GetParentFrame());
    Settle();

    const std::string exported = kFolder + "exported.shp";
    for (const char* extension : { ".shp", ".shx", ".dbf", ".prj" })
        DeleteFileA((kFolder + "exported" + extension).c_str());
    // The save dialog answered, then what queue adds.
    auto exportLayer = [&](CPromptScript& script, const std::function<void()>& queue) {
        script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) { FillFileName(d, exported); });
        if (queue)
            queue();
        const UINT_PTR timer = SetTimer(NULL, 0, 100, PressYes);
        Command(1001);
        KillTimer(NULL, timer);
    };
    {
        CPromptScript script;
        exportLayer(script, nullptr);
        CheckClean(script);
    }
    std::map<std::string, std::string> before;
    for (const char* extension : { ".shp", ".shx", ".dbf", ".prj" })
        before[extension] = ReadText(kFolder + "exported" + extension);
    {
        DbfRead dbf(kFolder + "exported.dbf");
        REQUIRE(dbf.dbf);
        CHECK(dbf.Types() == "CCCF");
        CHECK(DBFReadDoubleAttribute(dbf.dbf, 2, 3) == 1e-20);
        CHECK(DBFReadDoubleAttribute(dbf.dbf, 3, 3) == 40);
    }
    // Three squares chosen, so that every member of a new set would differ; another program reads
    // the .dbf and does not let it go.
    const std::vector<DisplayObject*> areas = Areas(layer);
    layer->GetObjectList()->SelectRange(areas[0], areas[2]);
    layer->m_pWorksheet->SetModifiedFlag(FALSE);
    HANDLE held = CreateFileA((kFolder + "exported.dbf").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              0, NULL);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    ShownReports reports;
    exportLayer(reports.script, [&] { reports.Answer(IDOK); });
    CloseHandle(held);
    CheckClean(reports.script);
    REQUIRE(reports.texts.size() == 1);
    CHECK(reports.texts[0] ==
          "Unable to export to " + exported + ".  " + kFolder + "exported.dbf is in use by another program.");
    for (const auto& member : before)
        CHECK(ReadText(kFolder + "exported" + member.first) == member.second);
    CHECK(Temporaries(kFolder) == "");
    p.app->CloseAllDocuments(TRUE);
    Settle();
}

TEST_CASE("A linked worksheet whose save fails as its map closes stays open with its change", "[e2e][saves]")
{
    Program& p = TheProgram();
    MountedFolder folder("linksave", 1 << 20);
    if (!folder.Made()) {
        WARN("no tmpfs could be mounted (not root): case passed over");
        return;
    }
    const std::string grid = WriteGrid(kFolder);
    const std::string dbf = folder.File("grid.dbf");
    REQUIRE(CopyFileA((kFolder + "grid.dbf").c_str(), dbf.c_str(), FALSE));
    const std::string before = ReadText(dbf);
    REQUIRE(folder.MakeReadOnly());
    CPlotDoc* doc = NewMapOf(grid, dbf);
    QNWksDoc* sheet = doc->m_layers.m_pCurrent->m_pWorksheet;
    REQUIRE(sheet != NULL);
    // Its window opened, a value typed, the window closed with the link kept.
    Command(1003);
    TypeIntoCell(sheet, 1, 1, "99");
    {
        CPromptScript script;
        script.AnswerMessageBox(IDNO);                    // not saved now
        script.AnswerDialog(IDD_ERRORBOX, nullptr, IDOK); // the link kept
        Command(ID_FILE_CLOSE);
        CheckClean(script);
    }
    REQUIRE(sheet->IsModified());
    // The map closed: its changes not saved, the worksheet's saved, which the folder refuses.
    std::string error;
    {
        CPromptScript script;
        script.AnswerMessageBox(IDNO);
        script.AnswerMessageBox(IDYES);
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
            char text[1024] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            error = text;
        }, IDOK);
        p.frame->MDIActivate((CMDIChildWnd*)ViewOf(doc)->GetParentFrame());
        Settle();
        Command(ID_FILE_CLOSE);
        CheckClean(script);
    }
    CHECK(error.find("Access to " + dbf) != std::string::npos);
    CHECK(ReadText(dbf) == before);
    bool open = false;
    for (POSITION pos = GetWorksheetTemplate()->GetFirstDocPosition(); pos;)
        open = open || GetWorksheetTemplate()->GetNextDoc(pos) == sheet;
    REQUIRE(open);
    CHECK(sheet->IsModified());
    CHECK(sheet->GetFirstViewPosition() != NULL);
    CHECK(CellText(sheet, 1, 1) == "99");
    sheet->SetModifiedFlag(FALSE);
    p.app->CloseAllDocuments(TRUE);
    Settle();
}
