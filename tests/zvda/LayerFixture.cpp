// Fixture databases and the loaded layer.
#include "LayerFixture.h"

#include <shapefil.h>
#include <sqlite3.h>

#include <string>

// Builds the folders and database files the tests read, and loads the layer and opens sources in
// objects whose destructors undo it. Paths stay in Windows form until UnixPath turns them for
// sqlite3_open and DBFCreate. What the layer reports goes through CollectMessage into one static
// list shared by all LoadedLayer objects, so a test clears it before the step it checks. An
// OpenSource keeps a reference to its layer and must be destroyed first.
extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

namespace {

int CollectMessage(WORD level, UINT id, LPCSTR text, LPCSTR helpFile)
{
    // A null text becomes an empty one, as a std::string cannot be built from a null pointer.
    LoadedLayer::Messages().push_back({ level, id, text ? text : "", helpFile ? helpFile : "" });
    return 2;
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // Following these two entries would recurse into the same folder or climb into its
            // parent.
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // RemoveDirectoryA takes only an empty folder, so the contents go first.
    RemoveDirectoryA(folder.c_str());
}

} // namespace

const std::vector<std::string>& FixtureStatements()
{
    static const std::vector<std::string> statements = {
        "CREATE TABLE \"Cities\" (\"Name\" VARCHAR(200), \"Population\" DOUBLE PRECISION, \"Code\" INTEGER, "
        "\"Note\" VARCHAR(200))",
        "INSERT INTO \"Cities\" VALUES ('Avalon', 1250.5, 7, 'coastal')",
        "INSERT INTO \"Cities\" VALUES ('Brill', NULL, 8, NULL)",
        "INSERT INTO \"Cities\" VALUES (NULL, 300, NULL, '" + std::string(150, 'x') + "')",
        "CREATE TABLE \"Big Table\" (\"Id\" INTEGER, \"Label\" VARCHAR(40))",
        "INSERT INTO \"Big Table\" VALUES (1, 'one')",
        "INSERT INTO \"Big Table\" VALUES (2, 'two')",
        "CREATE TABLE \"MSysX\" (\"A\" INTEGER)",
        "CREATE TABLE \"msysy\" (\"B\" INTEGER)",
    };
    return statements;
}

TempFolder::TempFolder()
{
    char base[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    GetTempFileNameA(base, "zvd", 0, name);
    // With 0 as its number GetTempFileNameA also creates the file, which must go before a folder
    // can take the name.
    DeleteFileA(name);
    CreateDirectoryA(name, NULL);
    m_path = name;
}

TempFolder::~TempFolder() { RemoveTree(m_path); }

std::string UnixPath(const std::string& path)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* name = wine_get_unix_file_name(wide);
    std::string out = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

bool WriteSqliteFixture(const std::string& path)
{
    sqlite3* db = nullptr;
    DeleteFileA(path.c_str());
    if (sqlite3_open(UnixPath(path).c_str(), &db) != SQLITE_OK) {
        // sqlite3_open can hand back a connection even when it fails, and that one needs closing
        // too.
        sqlite3_close(db);
        return false;
    }
    bool ok = true;
    // After the first failure ok stays false and the remaining statements are skipped.
    for (const std::string& statement : FixtureStatements())
        ok = ok && sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool WriteDbfFixture(const std::string& path)
{
    DBFHandle dbf = DBFCreate(UnixPath(path).c_str());
    if (!dbf)
        return false;
    // DBFAddField returns the new field's index, so 0 and 1 mean success here.
    bool ok = DBFAddField(dbf, "NAME", FTString, 20, 0) == 0 && DBFAddField(dbf, "VALUE", FTDouble, 12, 3) == 1 &&
              DBFWriteStringAttribute(dbf, 0, 0, "North") && DBFWriteDoubleAttribute(dbf, 0, 1, 12.5) &&
              DBFWriteStringAttribute(dbf, 1, 0, "South") && DBFWriteNULLAttribute(dbf, 1, 1);
    DBFClose(dbf);
    return ok;
}

LoadedLayer::LoadedLayer(WORD version, HINSTANCE strings)
{
    ZVDACALLERINFO caller = { version, strings, "Orrelin", "map.ini", CollectMessage, NULL };
    m_instance = LoadDataAccessDll(GetModuleHandleA(NULL), &caller, &m_table);
}

LoadedLayer::~LoadedLayer() { UnloadDataAccessDll(m_instance, &m_table); }

std::vector<ReportedMessage>& LoadedLayer::Messages()
{
    // The message callback gets no user pointer, so the list has to be static.
    static std::vector<ReportedMessage> messages;
    return messages;
}

OpenSource::OpenSource(LoadedLayer& layer, const std::string& path) : m_layer(layer)
{
    layer.Table().openSource(NULL, layer.Instance(), &c1, &c2, path.c_str());
}

OpenSource::~OpenSource()
{
    // A test that closes the source itself sets c1 to 0 to prevent a second close here.
    if (c1 != 0)
        m_layer.Table().closeSource(m_layer.Instance(), &c1, &c2);
}
