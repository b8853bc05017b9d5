// The dBase source: its one table is named by the file name less its extension.
#include "DbfSource.h"
#include "FieldValues.h"

#include "libs/zvdbf/DbfTable.h"

#include <cstring>

namespace {

// Serves one dBase file as a database of a single table, reading it through shapelib.
// OpenDbfSource opens the file and gives it to a DbfSource, which answers only to its own table
// name and hands out a DbfReader for the records. A reader works on the source's open file and
// writes its failure reason into the source's error text, so it must not outlive the source. SQL
// statements are refused; selecting the whole table is the one way to the records.
std::string TableNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last dot starts the extension: "a.b.dbf" gives "a.b", and a name without a dot
    // stays whole.
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Strips spaces at both ends; a null pointer or a text of spaces alone gives "". For "  AB " a is
// 2 and b is 3, so two characters are kept.
std::string Trimmed(const char* text)
{
    std::string s = text ? text : "";
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

class DbfReader : public RecordReader
{
public:
    // A record that cannot be read ends the reading with the reason in error.
    DbfReader(DbfTable& table, const std::string& path, std::string& error)
        : m_table(table), m_dbf(table.Handle()), m_path(path), m_error(error)
    {
        int count = DBFGetFieldCount(m_dbf);
        for (int i = 0; i < count; i++) {
            // One byte more than the longest name shapelib reads, for the terminator.
            char name[XBASE_FLDNAME_LEN_READ + 1] = "";
            m_types.push_back(DBFGetFieldInfo(m_dbf, i, name, NULL, NULL));
            m_names.push_back(name);
        }
    }

    int FieldCount() const override { return (int)m_names.size(); }
    std::string FieldName(int index) const override
    {
        return index >= 0 && index < FieldCount() ? m_names[index] : std::string();
    }
    bool Failed() const override { return m_failed; }
    bool Restart() override
    {
        m_next = 0;
        m_failed = false;
        return true;
    }

    // Fills one record per column, so the caller's array needs at least FieldCount() elements.
    // m_next moves on only after the last field is filled.
    bool Next(DatabaseFieldRecord* records) override
    {
        // A failure sticks: reading goes on only after Restart clears it.
        if (m_failed || m_next >= m_table.RecordCount())
            return false;
        if (!m_table.ReadRecord(m_next)) {
            // m_next counts from zero and the message from one, so a failure at index 0 is
            // reported as record 1.
            m_error = "The dBase file \"" + m_path + "\" is damaged: record " + std::to_string(m_next + 1) +
                      " cannot be read.";
            m_failed = true;
            return false;
        }
        for (int i = 0; i < FieldCount(); i++) {
            // A null field still gets the type its column has when filled, number or text.
            if (DBFIsAttributeNULL(m_dbf, m_next, i)) {
                SetFieldNull(records[i], m_types[i] == FTInteger || m_types[i] == FTDouble ? DBFIELD_NUMBER
                                                                                            : DBFIELD_TEXT);
                continue;
            }
            if (m_types[i] == FTInteger || m_types[i] == FTDouble) {
                SetFieldNumber(records[i], DBFReadDoubleAttribute(m_dbf, m_next, i));
                continue;
            }
            const char* text = DBFReadStringAttribute(m_dbf, m_next, i);
            if (!text) {
                m_failed = true;
                return false;
            }
            SetFieldText(records[i], DBFIELD_TEXT, Trimmed(text));
        }
        m_next++;
        return true;
    }

private:
    DbfTable& m_table;
    DBFHandle m_dbf;
    std::string m_path;
    // This is the source's own m_error, so its LastError also gives the reason a reader stopped.
    std::string& m_error;
    std::vector<std::string> m_names;
    std::vector<DBFFieldType> m_types;
    int m_next = 0;
    bool m_failed = false;
};

class DbfSource : public DataSource
{
public:
    DbfSource(std::unique_ptr<DbfTable> file, const std::string& path)
        : m_file(std::move(file)), m_table(TableNameOf(path))
    {
        m_path = path;
    }

    bool ListTables(std::vector<std::string>& names) override
    {
        names.assign(1, m_table);
        return true;
    }

    bool CountRecords(const std::string& table, INT32& count) override
    {
        if (!IsTable(table))
            return false;
        count = m_file->RecordCount();
        return true;
    }

    bool ListFields(const std::string& table, std::vector<std::string>& names) override
    {
        if (!IsTable(table))
            return false;
        // This reader is made only for the names its constructor collects; no record is read.
        DbfReader reader(*m_file, m_path, m_error);
        names.clear();
        for (int i = 0; i < reader.FieldCount(); i++)
            names.push_back(reader.FieldName(i));
        return true;
    }

    std::unique_ptr<RecordReader> SelectTable(const std::string& table) override
    {
        if (!IsTable(table))
            return nullptr;
        return std::make_unique<DbfReader>(*m_file, m_path, m_error);
    }

    std::unique_ptr<RecordReader> RunStatement(const std::string&) override
    {
        Fail("A dBase file answers only the select of its whole table.");
        return nullptr;
    }

    bool IsValidStatement(const std::string&) override
    {
        return Fail("A dBase file answers only the select of its whole table.");
    }

private:
    bool IsTable(const std::string& table)
    {
        // Fail returns false, so a wrong name both stores the reason and makes the result false.
        // The comparison is case-sensitive.
        return table == m_table || Fail("The table \"" + table + "\" is not in the database.");
    }

    // Owned here and only referenced by the readers.
    std::unique_ptr<DbfTable> m_file;
    std::string m_table;
};

} // namespace

// unixPath is used only to open the file; path gives the table name and appears in the messages.
std::unique_ptr<DataSource> OpenDbfSource(const std::string& path, const std::string& unixPath, std::string& error)
{
    auto file = std::make_unique<DbfTable>();
    // A header claiming more records than the file holds is damage before anything is read.
    if (file->Open(unixPath.c_str(), nullptr) != DbfTable::DBF_OPENED || file->Overstated()) {
        error = "The file is not a dBase file or is damaged.";
        return nullptr;
    }
    return std::make_unique<DbfSource>(std::move(file), path);
}
