// Fixture databases for the data-access tests, the layer loaded through its loader, and the
// messages it reported.
#pragma once

#include "libs/zvda/zvda.h"

#include <string>
#include <vector>

// The tables every fixture database holds, as portable SQL.
const std::vector<std::string>& FixtureStatements();

// A fresh folder under the temporary folder, removed with its files at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// The Unix path of a Windows path.
std::string UnixPath(const std::string& path);
// Writes a fresh SQLite database file with the fixture tables; FALSE on a failure.
bool WriteSqliteFixture(const std::string& path);
// Writes a dBase file: a text field NAME, a number VALUE, one NULL value in the second record.
bool WriteDbfFixture(const std::string& path);

struct ReportedMessage
{
    WORD level;
    UINT id;
    std::string text;
    std::string helpFile;
};

// The layer loaded with a caller record of this program; messages are collected.
class LoadedLayer
{
public:
    explicit LoadedLayer(WORD version = ZVDA_VERSION, HINSTANCE strings = GetModuleHandleA(NULL));
    ~LoadedLayer();
    ZVDINSTANCE Instance() const { return m_instance; }
    const DataAccessTable& Table() const { return m_table; }
    static std::vector<ReportedMessage>& Messages();

private:
    DataAccessTable m_table;
    ZVDINSTANCE m_instance;
};

// An open source of the loaded layer, closed at the end.
class OpenSource
{
public:
    OpenSource(LoadedLayer& layer, const std::string& path);
    ~OpenSource();
    bool IsOpen() const { return c1 != 0; }
    DWORD c1 = 0, c2 = 0;

private:
    LoadedLayer& m_layer;
};
