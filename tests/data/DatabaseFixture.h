// SQLite and dBase fixture files for the database table tests, and the data-access layer
// loaded and installed for the data linkage while a fixture lives.
#pragma once

#include "data/DatabaseTables.h"

#include <shapefil.h>
#include <sqlite3.h>

#include <catch2/catch.hpp>

#include <string>
#include <vector>

extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

inline std::string UnixPathOf(const std::string& path)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* name = wine_get_unix_file_name(wide);
    std::string out = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// A fresh SQLite file holding the statements' tables.
inline void WriteSqliteFile(const std::string& path, const std::vector<std::string>& statements)
{
    DeleteFileA(path.c_str());
    sqlite3* db = nullptr;
    REQUIRE(sqlite3_open(UnixPathOf(path).c_str(), &db) == SQLITE_OK);
    REQUIRE(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK);
    for (const std::string& statement : statements)
        REQUIRE(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
    REQUIRE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
}

// The table "People" of n records (Id, Name, Score), with a NULL Name in every fifth record
// and a NULL Score in every seventh; and the tables "MSysObjects" and "msysnotes".
inline std::vector<std::string> PeopleStatements(int n)
{
    std::vector<std::string> statements = {
        "CREATE TABLE People (Id INTEGER, Name TEXT, Score REAL)",
        "CREATE TABLE MSysObjects (A INTEGER)",
        "CREATE TABLE msysnotes (B INTEGER)",
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n) +
            ") INSERT INTO People SELECT i, CASE WHEN i % 5 = 0 THEN NULL ELSE 'P' || i END, "
            "CASE WHEN i % 7 = 0 THEN NULL ELSE i * 1.5 END FROM k",
    };
    return statements;
}

inline void WriteDbfFile(const std::string& path)
{
    DBFHandle dbf = DBFCreate(UnixPathOf(path).c_str());
    REQUIRE(dbf != nullptr);
    REQUIRE(DBFAddField(dbf, "NAME", FTString, 20, 0) == 0);
    REQUIRE(DBFAddField(dbf, "VALUE", FTDouble, 12, 3) == 1);
    REQUIRE(DBFWriteStringAttribute(dbf, 0, 0, "North"));
    REQUIRE(DBFWriteDoubleAttribute(dbf, 0, 1, 12.5));
    REQUIRE(DBFWriteStringAttribute(dbf, 1, 0, "South"));
    REQUIRE(DBFWriteNULLAttribute(dbf, 1, 1));
    DBFClose(dbf);
}

// A temporary folder removed with its files.
struct DatabaseFolder {
    std::string path;
    DatabaseFolder()
    {
        char base[MAX_PATH], name[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        GetTempFileNameA(base, "dbt", 0, name);
        DeleteFileA(name);
        CreateDirectoryA(name, NULL);
        path = name;
    }
    ~DatabaseFolder()
    {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((path + "\\" + data.cFileName).c_str());
            while (FindNextFileA(find, &data));
            FindClose(find);
        }
        RemoveDirectoryA(path.c_str());
    }
    std::string File(const char* name) const { return path + "\\" + name; }
};

int CollectDataAccessMessage(WORD level, UINT id, LPCSTR text, LPCSTR helpFile);

// The data-access layer loaded and installed; its messages collected.
struct InstalledDataAccess {
    DataAccessTable table;
    ZVDINSTANCE instance;
    static std::vector<UINT>& Messages()
    {
        static std::vector<UINT> ids;
        return ids;
    }
    // The texts of the messages, in the same order.
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    InstalledDataAccess()
    {
        ZVDACALLERINFO caller = { ZVDA_VERSION, GetModuleHandleA(NULL), "DataTests", "map.ini",
                                 CollectDataAccessMessage, NULL };
        instance = LoadDataAccessDll(GetModuleHandleA(NULL), &caller, &table);
        REQUIRE(instance != NULL);
        InstallDatabaseTables(&table, instance);
        Messages().clear();
        Texts().clear();
    }
    ~InstalledDataAccess()
    {
        InstallDatabaseTables(NULL, NULL);
        UnloadDataAccessDll(instance, &table);
    }
};

inline int CollectDataAccessMessage(WORD, UINT id, LPCSTR text, LPCSTR)
{
    InstalledDataAccess::Messages().push_back(id);
    InstalledDataAccess::Texts().push_back(text ? text : "");
    return 2;
}
