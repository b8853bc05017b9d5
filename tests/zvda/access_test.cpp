// The data-access layer through its loader: loading, sources, records, information, browsing
// and list fillers, over SQLite files, dBase files and a PostgreSQL data source.
#include <catch2/catch.hpp>

#include "LayerFixture.h"
#include "libs/zvda/DataAccessInstance.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Exercises the layer mainly through the function table its loader fills. CheckFixtureSource holds
// the checks shared by the SQLite and PostgreSQL cases, while dBase files have a shorter case of
// their own. The layer answers through callbacks, output arguments or windows: the collectors copy
// records into a Collected or into g_browsed, and Window supplies list boxes and list views to
// fill. The message list outlives each loaded layer, so cases clear it before the step whose
// messages they check.
struct Window
{
    Window(LPCSTR kind, DWORD style)
    {
        // The list view class must be registered before CreateWindowA can use it; a plain list box
        // needs no such step.
        INITCOMMONCONTROLSEX init = { sizeof init, ICC_LISTVIEW_CLASSES };
        InitCommonControlsEx(&init);
        hwnd = CreateWindowA(kind, "", WS_POPUP | style, 0, 0, 300, 200, NULL, NULL, NULL, NULL);
    }
    ~Window() { DestroyWindow(hwnd); }
    HWND hwnd;
};

std::vector<std::string> ListBoxItems(HWND list)
{
    std::vector<std::string> items;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

struct Collected
{
    std::vector<std::vector<DatabaseFieldRecord>> records;
    // A negative value never stops the reading; otherwise the callback asks to stop once this many
    // records are held.
    int stopAfter = -1;
};

// Copies the records so they can be checked after the read has ended. A nonzero result asks for
// more: with stopAfter 1 the first record makes the size 1, 1 < 1 is false, and 0 is returned.
int CollectRecord(const DatabaseFieldRecord* records, void* user, int fieldCount)
{
    Collected& collected = *(Collected*)user;
    collected.records.emplace_back(records, records + fieldCount);
    return collected.stopAfter < 0 || (int)collected.records.size() < collected.stopAfter;
}

// Callers pass the same Collected as user and extra, so this equality shows that both pointers
// arrive.
int CollectRow(const DatabaseFieldRecord* records, void* user, void* extra, int fieldCount)
{
    REQUIRE(extra == user);
    return CollectRecord(records, user, fieldCount);
}

// The browse callback has no user pointer, so its results go into globals. Each call replaces the
// previous record.
std::vector<std::string> g_browsed;
int g_nameWidth;

int CollectBrowsed(const DatabaseFieldRecord* records, int nameWidth, int fieldCount)
{
    g_browsed.clear();
    g_nameWidth = nameWidth;
    for (int i = 0; i < fieldCount; i++)
        g_browsed.push_back(records[i].value);
    return 1;
}

// A number is held as the raw bytes of a double inside the value's characters; memcpy reads it
// without relying on their alignment.
double Number(const DatabaseFieldRecord& record)
{
    REQUIRE(record.type == DBFIELD_NUMBER);
    double value;
    memcpy(&value, record.value, sizeof value);
    return value;
}

std::string Text(const DatabaseFieldRecord& record)
{
    REQUIRE(record.type == DBFIELD_TEXT);
    return record.value;
}

bool HasMessage(UINT id)
{
    for (const ReportedMessage& message : LoadedLayer::Messages())
        if (message.id == id)
            return true;
    return false;
}

// Gives -1 when the layer refuses the request, which keeps an unknown table apart from an empty
// one with 0 records.
INT32 RecordCount(LoadedLayer& layer, OpenSource& source, LPCSTR table)
{
    INT32 count = -1;
    return layer.Table().getInfo(layer.Instance(), source.c1, source.c2, table, ZVD_INFO_RECORD_COUNT, 0, &count,
                                 NULL, 0)
               ? count
               : -1;
}

// The checks every fixture source passes, whatever its driver.
void CheckFixtureSource(const std::string& path)
{
    // Catch2 runs the test case again for each section, so every section below starts with a newly
    // loaded layer and a newly opened source.
    LoadedLayer layer;
    REQUIRE(layer.Instance() != NULL);
    const DataAccessTable& t = layer.Table();
    ZVDINSTANCE in = layer.Instance();
    // Cleared before opening, so the check for an empty list covers the opening as well.
    LoadedLayer::Messages().clear();
    OpenSource source(layer, path);
    REQUIRE(source.IsOpen());
    REQUIRE(LoadedLayer::Messages().empty());
    // These copies keep the old pair after the last section has closed the source.
    DWORD c1 = source.c1, c2 = source.c2;

    SECTION("table tests, lists and information")
    {
        Window list("LISTBOX", LBS_SORT);
        REQUIRE(t.fillTableNames(in, c1, c2, list.hwnd, ZVD_LIST_BOX));
        std::vector<std::string> tables = ListBoxItems(list.hwnd);
        // Each name is searched for rather than the whole list compared, so further tables in the
        // source do no harm. The two MSys names must be listed as well.
        for (const char* name : { "Big Table", "Cities", "MSysX", "msysy" })
            CHECK(std::find(tables.begin(), tables.end(), name) != tables.end());
        CHECK(t.isTable(in, c1, c2, "Cities"));
        CHECK(t.isTable(in, c1, c2, "Big Table"));
        // Names must match in case, even though SQLite itself would find Cities under this
        // spelling.
        CHECK_FALSE(t.isTable(in, c1, c2, "cities"));
        CHECK_FALSE(t.isTable(in, c1, c2, "Nowhere"));
        CHECK(t.isAcceptableTable(in, c1, c2, "Big Table"));
        CHECK_FALSE(t.isAcceptableTable(in, c1, c2, "Nowhere"));

        CHECK(RecordCount(layer, source, "Cities") == 3);
        CHECK(RecordCount(layer, source, "Big Table") == 2);
        CHECK(RecordCount(layer, source, "Nowhere") == -1);
        INT32 fields = 0;
        CHECK(t.getInfo(in, c1, c2, "Cities", ZVD_INFO_FIELD_COUNT, 0, &fields, NULL, 0));
        CHECK(fields == 4);
        char name[128] = "";
        CHECK(t.getInfo(in, c1, c2, "Cities", ZVD_INFO_FIELD_NAME, 1, NULL, name, sizeof name));
        CHECK(std::string(name) == "Population");
        // Field indexes start at 0, so with four fields 3 is the last and 4 must be refused.
        CHECK_FALSE(t.getInfo(in, c1, c2, "Cities", ZVD_INFO_FIELD_NAME, 4, NULL, name, sizeof name));
        char own[256] = "";
        // The path belongs to the whole source, so no table is named. It must come back exactly as
        // it was given to openSource, also for a DSN= source.
        CHECK(t.getInfo(in, c1, c2, NULL, ZVD_INFO_SOURCE_PATH, 0, NULL, own, sizeof own));
        CHECK(own == path);

        // The list box still holds the table names; the exact comparison that follows proves that
        // filling replaces them.
        REQUIRE(t.fillFieldNames(in, c1, c2, list.hwnd, ZVD_LIST_BOX, "Big Table"));
        CHECK(ListBoxItems(list.hwnd) == std::vector<std::string>{ "Id", "Label" });
        CHECK(LoadedLayer::Messages().empty());
    }

    SECTION("records keep texts, numbers and missing values")
    {
        Collected got;
        REQUIRE(t.readRecords(in, c1, c2, "Select * from [Cities]", CollectRecord, &got));
        // readRecords sends the field names first as a record of texts, so three rows make four
        // records.
        REQUIRE(got.records.size() == 4);
        const auto& header = got.records[0];
        REQUIRE(header.size() == 4);
        CHECK(Text(header[0]) == "Name");
        CHECK(Text(header[3]) == "Note");
        const auto& first = got.records[1];
        CHECK(Text(first[0]) == "Avalon");
        CHECK(Number(first[1]) == 1250.5);
        CHECK(Number(first[2]) == 7);
        CHECK(Text(first[3]) == "coastal");
        CHECK(got.records[2][1].indicator == DBFIELD_NULL);
        // A missing number still carries the number type; only the indicator tells that it is
        // missing.
        CHECK(got.records[2][1].type == DBFIELD_NUMBER);
        CHECK(got.records[2][3].indicator == DBFIELD_NULL);
        CHECK(got.records[3][0].indicator == DBFIELD_NULL);
        CHECK(got.records[3][0].value[0] == 0);
        // A text longer than the value is cut and stays terminated.
        CHECK(Text(got.records[3][3]) == std::string(127, 'x'));

        Collected spaced;
        REQUIRE(t.readRecords(in, c1, c2, "SELECT * FROM [Big Table]", CollectRecord, &spaced));
        REQUIRE(spaced.records.size() == 3);
        CHECK(Text(spaced.records[2][1]) == "two");
    }

    SECTION("rows say whether the whole result came")
    {
        Collected all, part;
        // One row is taken and the callback then returns 0, so readRows must report an incomplete
        // result.
        part.stopAfter = 1;
        CHECK(t.readRows(in, c1, c2, "Select * from [Cities]", CollectRow, &all, &all));
        // Unlike readRecords, readRows sends no record of field names: three rows give three
        // records.
        CHECK(all.records.size() == 3);
        CHECK_FALSE(t.readRows(in, c1, c2, "Select * from [Cities]", CollectRow, &part, &part));
        CHECK(part.records.size() == 1);
    }

    SECTION("a missing table and a second statement fail cleanly")
    {
        Collected got;
        CHECK_FALSE(t.readRecords(in, c1, c2, "Select * from [Nowhere]", CollectRecord, &got));
        CHECK(HasMessage(17726));
        LoadedLayer::Messages().clear();
        CHECK_FALSE(t.readRecords(in, c1, c2, "Select * from [Cities]; DROP TABLE \"Cities\"", CollectRecord, &got));
        CHECK(HasMessage(17725));
        // For this request the table argument carries the statement to be checked.
        CHECK_FALSE(t.getInfo(in, c1, c2, "SELECT 1; SELECT 2", ZVD_INFO_STATEMENT_VALID, 0, NULL, NULL, 0));
        // Neither refused read may have called the callback, not even with field names.
        CHECK(got.records.empty());
        // The count is still 3, so the DROP TABLE behind the semicolon did not run.
        CHECK(RecordCount(layer, source, "Cities") == 3);
        // A closing semicolon with nothing after it does not count as a second statement.
        CHECK(t.getInfo(in, c1, c2, "Select * from [Cities];", ZVD_INFO_STATEMENT_VALID, 0, NULL, NULL, 0));
        // A pair whose first half was changed must not be accepted as an open source.
        CHECK_FALSE(t.isTable(in, c1 + 1000, c2, "Cities"));
    }

    SECTION("the browse cursor fetches any record and closes")
    {
        std::vector<DatabaseFieldRecord> buffer(4);
        DWORD cursor = 0;
        g_browsed.clear();
        REQUIRE(t.browse(in, c1, c2, "Cities", ZVD_BROWSE_OPEN, 0, 4, &cursor, buffer.data(), CollectBrowsed));
        CHECK(cursor != 0);
        // Opening at position 0 delivers the first record at once, each value as the field name, a
        // tab and the text, with numbers written out.
        CHECK(g_browsed == std::vector<std::string>{ "Name\tAvalon", "Population\t1250.5", "Code\t7", "Note\tcoastal" });
        // The width is that of the longest field name: Population has 10 characters, the other
        // three have 4.
        CHECK(g_nameWidth == 10);
        // Positions count from 0, so 2 is the third row, whose Name is NULL; its text ends right
        // after the tab.
        REQUIRE(t.browse(in, c1, c2, "Cities", ZVD_BROWSE_FETCH, 2, 4, &cursor, buffer.data(), CollectBrowsed));
        CHECK(g_browsed[0] == "Name\t");
        CHECK(buffer[0].indicator == DBFIELD_NULL);
        // Going from 2 back to 1 shows that the cursor can move backwards.
        REQUIRE(t.browse(in, c1, c2, "Cities", ZVD_BROWSE_FETCH, 1, 4, &cursor, buffer.data(), CollectBrowsed));
        CHECK(g_browsed[0] == "Name\tBrill");
        // Three rows have the positions 0 to 2, so 3 lies past the end.
        CHECK_FALSE(t.browse(in, c1, c2, "Cities", ZVD_BROWSE_FETCH, 3, 4, &cursor, buffer.data(), CollectBrowsed));
        CHECK(t.browse(in, c1, c2, "Cities", ZVD_BROWSE_CLOSE, 0, 4, &cursor, buffer.data(), NULL));
        CHECK(cursor == 0);
        // Closing has set the cursor to 0, and a fetch with that value must fail.
        CHECK_FALSE(t.browse(in, c1, c2, "Cities", ZVD_BROWSE_FETCH, 0, 4, &cursor, buffer.data(), CollectBrowsed));
        CHECK_FALSE(t.browse(in, c1, c2, "Nowhere", ZVD_BROWSE_OPEN, 0, 4, &cursor, buffer.data(), CollectBrowsed));
    }

    SECTION("a statement into a list view")
    {
        Window view(WC_LISTVIEWA, LVS_REPORT);
        // Starts as TRUE so that the later check proves the call itself wrote FALSE for a plain
        // select.
        BOOL changed = TRUE;
        REQUIRE(t.runIntoListView(in, c1, c2, view.hwnd, "Select * from [Big Table]", &changed));
        CHECK_FALSE(changed);
        CHECK(SendMessageA(view.hwnd, LVM_GETITEMCOUNT, 0, 0) == 2);
        char text[64] = "";
        LVITEMA item = {};
        // LVM_GETITEMTEXTA takes the row as its argument and the column from here; column 1 is
        // Label.
        item.iSubItem = 1;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(view.hwnd, LVM_GETITEMTEXTA, 0, (LPARAM)&item);
        CHECK(std::string(text) == "one");
        REQUIRE(t.runIntoListView(in, c1, c2, view.hwnd, "UPDATE \"Big Table\" SET \"Label\" = 'uno' WHERE \"Id\" = 1",
                                  &changed));
        CHECK(changed);
        // Puts the old label back, because the PostgreSQL tables are loaded once and shared by the
        // later sections.
        REQUIRE(t.runIntoListView(in, c1, c2, view.hwnd, "UPDATE \"Big Table\" SET \"Label\" = 'one' WHERE \"Id\" = 1",
                                  &changed));
    }

    SECTION("closing clears the pair")
    {
        // Closing works on copies, so c1 and c2 still hold the former pair, which must then be
        // refused.
        DWORD a = c1, b = c2;
        REQUIRE(t.closeSource(in, &a, &b));
        CHECK(a == 0);
        CHECK(b == 0);
        CHECK_FALSE(t.isTable(in, c1, c2, "Cities"));
        CHECK_FALSE(t.closeSource(in, &a, &b));
        // Keeps the destructor of source from closing the same pair again.
        source.c1 = source.c2 = 0;
    }
}

} // namespace

TEST_CASE("The loader fills the table for this version and reports the failures at level 2")
{
    LoadedLayer::Messages().clear();
    {
        LoadedLayer layer;
        REQUIRE(layer.Instance() != NULL);
        CHECK(layer.Table().browse != nullptr);
        CHECK(layer.Table().isAcceptableTable != nullptr);
        CHECK(LoadedLayer::Messages().empty());
    }
    // An old version gets its catalogue text, since the program's own strings are at hand. When
    // the module holds no such strings, or is NULL, text and help file each fall back to a line
    // with their own string number, 17702 and 17603.
    struct Case {
        WORD version;
        HINSTANCE strings;
        UINT id;
        const char* text;
        const char* help;
    } cases[] = {
        { 2, GetModuleHandleA(NULL), 17706, "Incompatible ZV Data Access DLL", "ZVDLOAD.HLP" },
        { 3, GetModuleHandleA("kernel32.dll"), 17702, "ZVDLOAD: Error #17702", "ZVDLOAD: Error #17603" },
        { 3, NULL, 17702, "ZVDLOAD: Error #17702", "ZVDLOAD: Error #17603" },
    };
    for (const Case& c : cases) {
        LoadedLayer::Messages().clear();
        LoadedLayer layer(c.version, c.strings);
        CHECK(layer.Instance() == NULL);
        // A failed load must leave no function in the table that a caller could mistake for a
        // working one.
        CHECK(layer.Table().openSource == nullptr);
        REQUIRE(LoadedLayer::Messages().size() == 1);
        const ReportedMessage& m = LoadedLayer::Messages()[0];
        CHECK(m.level == 2);
        CHECK(m.id == c.id);
        CHECK(m.text == c.text);
        CHECK(m.helpFile == c.help);
    }

    DataAccessTable table;
    // This record differs from the accepted one below only in its second member, and that alone
    // must make ZVD_INFO refuse it.
    ZVDINFO wrong = { 3, 1 };
    CHECK_FALSE(ZVD_INFO(&wrong, &table));
    ZVDINFO right = { 3, 0 };
    REQUIRE(ZVD_INFO(&right, &table));
    // The version is right here, so it is the missing strings module that makes createInstance
    // return NULL.
    ZVDACALLERINFO noInstance = { 3, NULL, "t", "i", NULL, NULL };
    CHECK(table.createInstance(&noInstance) == NULL);
}

TEST_CASE("The catalogue keeps the loader's texts")
{
    char text[300];
    struct { UINT id; const char* text; } strings[] = {
        { 17600, "ZVDA.DLL" }, { 17602, "ZVDirectory" }, { 17603, "ZVDLOAD.HLP" },
        { 17702, "Can't load string resource" }, { 17703, "Can't locate ZV Data Access DLL" },
        { 17704, "Can't load ZV Data Access DLL" }, { 17705, "GetProcAddress failure for ZVD_INFO\n" },
        { 17706, "Incompatible ZV Data Access DLL" }, { 17707, "Can't establish ZV Data Access DLL caller instance" },
        { 17708, ".\nODBC DLLs may be missing from Windows system directory." },
        { 17709, "\nYou won't be able to read database." },
    };
    for (const auto& s : strings) {
        // LoadStringA returns 0 for a missing string, so this stops the case before a stale buffer
        // is compared.
        REQUIRE(LoadStringA(GetModuleHandleA(NULL), s.id, text, sizeof text) > 0);
        CHECK(std::string(text) == s.text);
    }
}

TEST_CASE("SQLite files through ODBC")
{
    TempFolder folder;
    std::string path = folder.File("fixture.db");
    // Written anew for each section of the shared checks, so no section sees the changes of
    // another.
    REQUIRE(WriteSqliteFixture(path));
    CheckFixtureSource(path);
}

TEST_CASE("Sources that cannot be opened are refused with a message")
{
    TempFolder folder;
    LoadedLayer layer;
    REQUIRE(layer.Instance() != NULL);
    // This is a complete database, so its refusal must come from the name: a semicolon separates
    // the attributes of an ODBC connection string.
    WriteSqliteFixture(folder.File("a;b.db"));
    // The file has to exist, or the refusal could be the one for a missing file, 17720, instead of
    // 17722.
    HANDLE h = CreateFileA(folder.File("old.mdb").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    CloseHandle(h);
    // notes.txt is never created, yet 17723 is expected and not 17720: an unknown kind of file is
    // refused as such, whether or not it exists.
    struct { std::string path; UINT id; } cases[] = {
        { folder.File("missing.db"), 17720 },
        { folder.File("old.mdb"), 17722 },
        { folder.File("notes.txt"), 17723 },
        { folder.File("a;b.db"), 17721 },
        { folder.File("missing.dbf"), 17720 },
        { "DSN=", 17723 },
    };
    for (const auto& c : cases) {
        LoadedLayer::Messages().clear();
        OpenSource source(layer, c.path);
        CHECK_FALSE(source.IsOpen());
        CHECK(source.c2 == 0);
        REQUIRE(LoadedLayer::Messages().size() == 1);
        CHECK(LoadedLayer::Messages()[0].id == c.id);
    }
    // A missing SQLite file is not created by the attempt.
    CHECK(GetFileAttributesA(folder.File("missing.db").c_str()) == INVALID_FILE_ATTRIBUTES);
}

namespace {

// The fixture's bytes with a little-endian header field of the size at the offset replaced.
void DamageDbf(const std::string& from, const std::string& to, DWORD offset, uint32_t value, DWORD size)
{
    std::string bytes;
    HANDLE h = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(h, chunk, sizeof chunk, &got, NULL) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(h);
    // The field must lie inside the bytes read, as the copy below overwrites them in place.
    REQUIRE(bytes.size() > offset + size);
    // Copies the low bytes first on a little-endian machine: 0xFFF0 with size 2 is stored as F0
    // FF.
    memcpy(&bytes[offset], &value, size);
    h = CreateFileA(to.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
}

} // namespace

TEST_CASE("A dBase file whose header claims more than the file holds is refused at once, named")
{
    TempFolder folder;
    REQUIRE(WriteDbfFixture(folder.File("sound.dbf")));
    LoadedLayer layer;
    REQUIRE(layer.Instance() != NULL);
    // Record count at 4, header length at 8 (two bytes) and record length at 10 (two bytes).
    const struct { const char* what; DWORD offset; uint32_t value; DWORD size; } cases[] = {
        { "0x7FFFFFFF records", 4, 0x7FFFFFFF, 4 },
        { "1000 records", 4, 1000, 4 },
        { "3 records", 4, 3, 4 },
        { "a header past the end", 8, 0xFFF0, 2 },
        { "records 65,000 bytes long", 10, 65000, 2 },
    };
    for (const auto& c : cases) {
        INFO(c.what);
        std::string path = folder.File("damaged.dbf");
        // Each pass starts from the sound file, so just one header field is wrong at a time.
        DamageDbf(folder.File("sound.dbf"), path, c.offset, c.value, c.size);
        LoadedLayer::Messages().clear();
        const DWORD start = GetTickCount();
        OpenSource source(layer, path);
        // The limit catches an attempt to walk through the claimed records. The unsigned
        // difference stays right even if the tick count wraps to 0 in between.
        CHECK(GetTickCount() - start < 2000);
        CHECK_FALSE(source.IsOpen());
        REQUIRE(LoadedLayer::Messages().size() == 1);
        CHECK(LoadedLayer::Messages()[0].id == 17720);
        CHECK(LoadedLayer::Messages()[0].text.find("damaged.dbf") != std::string::npos);
    }
}

TEST_CASE("dBase files are one-table sources")
{
    TempFolder folder;
    std::string path = folder.File("Regions.dbf");
    REQUIRE(WriteDbfFixture(path));
    LoadedLayer layer;
    const DataAccessTable& t = layer.Table();
    OpenSource source(layer, path);
    REQUIRE(source.IsOpen());
    // The single table is named after the file without its extension.
    CHECK(t.isTable(layer.Instance(), source.c1, source.c2, "Regions"));
    CHECK(RecordCount(layer, source, "Regions") == 2);
    Collected got;
    REQUIRE(t.readRecords(layer.Instance(), source.c1, source.c2, "Select * from [Regions]", CollectRecord, &got));
    // The record of field names and the two data records.
    REQUIRE(got.records.size() == 3);
    CHECK(Text(got.records[0][1]) == "VALUE");
    CHECK(Text(got.records[1][0]) == "North");
    CHECK(Number(got.records[1][1]) == 12.5);
    CHECK(got.records[2][1].indicator == DBFIELD_NULL);
    LoadedLayer::Messages().clear();
    // Naming a single field instead of * is refused for a dBase source, with the same message as
    // an unknown table.
    CHECK_FALSE(t.readRecords(layer.Instance(), source.c1, source.c2, "SELECT NAME FROM Regions", CollectRecord, &got));
    CHECK(HasMessage(17726));
    std::vector<DatabaseFieldRecord> buffer(2);
    DWORD cursor = 0;
    // Opening at position 1 goes straight to the second record, whose VALUE is NULL and so leaves
    // nothing after the tab.
    REQUIRE(t.browse(layer.Instance(), source.c1, source.c2, "Regions", ZVD_BROWSE_OPEN, 1, 2, &cursor, buffer.data(),
                     CollectBrowsed));
    CHECK(g_browsed == std::vector<std::string>{ "NAME\tSouth", "VALUE\t" });
}

// The [.] tag hides the case from a default run; it has to be asked for, with ORRELIN_TEST_DSN
// naming the data source.
TEST_CASE("PostgreSQL through its data source name", "[postgresql][.]")
{
    const char* dsn = getenv("ORRELIN_TEST_DSN");
    REQUIRE(dsn != nullptr);
    std::string source = std::string("DSN=") + dsn;
    // The fresh server gets the fixture tables once, through the layer.
    static bool loaded = false;
    // Catch2 enters this case once per section within one process, and a repeated CREATE TABLE
    // would fail, so the flag must be static.
    if (!loaded) {
        LoadedLayer layer;
        OpenSource open(layer, source);
        REQUIRE(open.IsOpen());
        Window view(WC_LISTVIEWA, LVS_REPORT);
        BOOL changed;
        for (const std::string& statement : FixtureStatements())
            REQUIRE(layer.Table().runIntoListView(layer.Instance(), open.c1, open.c2, view.hwnd, statement.c_str(),
                                                  &changed));
        loaded = true;
    }
    CheckFixtureSource(source);
}

// Hidden as well, since it holds only where ODBC has been left unconfigured. The layer must still
// load there and merely answer that ODBC is not usable.
TEST_CASE("An empty ODBC configuration has no usable ODBC", "[odbc-absent][.]")
{
    LoadedLayer layer;
    REQUIRE(layer.Instance() != NULL);
    CHECK_FALSE(layer.Table().isOdbcInstalled(layer.Instance()));
}

TEST_CASE("ODBC lists the SQLite driver")
{
    LoadedLayer layer;
    CHECK(layer.Table().isOdbcInstalled(layer.Instance()));
}

TEST_CASE("The can't-load text stays under 256 characters")
{
    ZvdaInstance strings;
    // Only the caller record is filled in, without loading the layer, as the texts come from the
    // program's own strings.
    strings.caller = { ZVDA_VERSION, GetModuleHandleA(NULL), "Orrelin", "map.ini", NULL, NULL };
    CHECK(CantLoadText(strings, "odbc32.dll") ==
          "Can't load \"odbc32.dll.\nODBC DLLs may be missing from Windows system directory."
          "\nYou won't be able to read database.");
    // The opening takes 12 characters, the directory sentence 57 and the last sentence 36. With a
    // name of 170 the first two parts give 239; the last would make 275, so it is dropped.
    std::string longer(170, 'p');
    CHECK(CantLoadText(strings, longer) ==
          "Can't load \"" + longer + ".\nODBC DLLs may be missing from Windows system directory.");
    // Here 12 + 250 is already 262, so the general text without a name is used.
    CHECK(CantLoadText(strings, std::string(250, 'p')) == "Can't load ZV Data Access DLL");
}
