// One open database source behind the layer's entries, and the records of one statement.
#pragma once

#include "zvda.h"

#include <memory>
#include <string>
#include <vector>

// The records of one statement, read forward; Restart runs it again from the first record.
class RecordReader
{
public:
    virtual ~RecordReader() = default;
    virtual int FieldCount() const = 0;
    virtual std::string FieldName(int index) const = 0;
    // FALSE at the end or on a failure (then Failed is TRUE).
    virtual bool Next(DatabaseFieldRecord* records) = 0;
    virtual bool Failed() const = 0;
    virtual bool Restart() = 0;
    // Rows a statement without records changed.
    virtual long RowsChanged() const { return 0; }
};

class DataSource
{
public:
    virtual ~DataSource() = default;

    const std::string& Path() const { return m_path; }
    // The reason of the last failure, for the message.
    const std::string& LastError() const { return m_error; }

    // The source's tables as it names them; FALSE when they cannot be listed.
    virtual bool ListTables(std::vector<std::string>& names) = 0;
    virtual bool CountRecords(const std::string& table, INT32& count) = 0;
    virtual bool ListFields(const std::string& table, std::vector<std::string>& names) = 0;
    // Every record of a listed table.
    virtual std::unique_ptr<RecordReader> SelectTable(const std::string& table) = 0;
    // A statement of one statement; NULL when it cannot be run.
    virtual std::unique_ptr<RecordReader> RunStatement(const std::string& statement) = 0;
    virtual bool IsValidStatement(const std::string& statement) = 0;
    // "SELECT field FROM table [WHERE where]" over a listed table and one of its fields, run so
    // that it cannot change the source; check only prepares it. NULL when it cannot be run (or
    // after a good check).
    virtual std::unique_ptr<RecordReader> SelectField(const std::string& table, const std::string& field,
                                                      const std::string& where, bool checkOnly, bool* valid)
    {
        (void)table, (void)field, (void)where, (void)checkOnly;
        *valid = Fail("This source answers only the select of its whole table.");
        return nullptr;
    }

    bool HasTable(const std::string& table)
    {
        std::vector<std::string> names;
        if (!ListTables(names))
            return false;
        for (const std::string& name : names)
            if (name == table)
                return true;
        return false;
    }

protected:
    bool Fail(const std::string& error)
    {
        m_error = error;
        return false;
    }

    std::string m_path;
    std::string m_error;
};
