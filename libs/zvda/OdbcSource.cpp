// ODBC sources: connection, table list, identifier quoting and statement readers.
#include "OdbcSource.h"
#include "FieldValues.h"
#include "SqlText.h"

#include <sqlext.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Opens databases through ODBC and answers for their tables, fields and statements. OpenOdbcSource
// connects and gives the connection to an OdbcSource, which lets only listed names, quoted for the
// driver, into the statements it builds. OdbcReader runs a statement and turns fetched rows into
// field records; ReadOnlyReader wraps one while ReadOnlyMode keeps the connection read-only.
// Readers use the source's connection, so they must be destroyed before it. Statements go to the
// driver as UTF-8; names and values come back in the ANSI code page.
void RefuseExtension(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_error(context, "Loading extensions is not allowed.", -1);
}

// Run on every SQLite connection of the process as it opens, the driver's among them: no
// statement's text loads code, whatever the driver turns on afterwards.
int GuardSqliteConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // The SQL function takes a file name, or a file name and an entry point, so both forms are
    // replaced.
    for (int arguments = 1; arguments <= 2; arguments++)
        sqlite3_create_function(db, "load_extension", arguments, SQLITE_UTF8, nullptr, RefuseExtension, nullptr,
                                nullptr);
    // Any other result would make SQLite fail the opening of the connection.
    return SQLITE_OK;
}

// Joins up to three diagnostic records of a handle, one to a line. It has to be called before the
// handle is freed or used for another call, since either discards the records. When a handle
// cannot be allocated, the reason lies with its parent, which is why callers then pass the
// connection or the environment.
std::string Diagnostics(SQLSMALLINT kind, SQLHANDLE handle)
{
    std::string text;
    for (SQLSMALLINT i = 1; i <= 3; i++) {
        SQLCHAR state[6] = "", message[512] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(kind, handle, i, state, &native, message, sizeof message, &length)))
            break;
        if (!text.empty())
            text += "\n";
        text += Utf8ToAnsi((const char*)message);
    }
    return text.empty() ? "ODBC call failed" : text;
}

// Columns of these types are fetched as double; the others are fetched as characters.
bool IsNumberType(SQLSMALLINT type)
{
    switch (type) {
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_INTEGER: case SQL_SMALLINT: case SQL_FLOAT: case SQL_REAL:
    case SQL_DOUBLE: case SQL_BIGINT: case SQL_TINYINT: case SQL_BIT:
        return true;
    default:
        return false;
    }
}

bool IsBinaryType(SQLSMALLINT type)
{
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// Drops a UTF-8 sequence cut at the end of a truncated value.
void TrimCutSequence(std::string& text)
{
    // Steps back over the continuation bytes at the end to the byte before them, then compares how
    // many that byte calls for with how many are there. For 41 E2 82, back is 1 and E2 needs 2, so
    // the text is cut to the single byte 41. A complete sequence has need equal to back and stays.
    size_t i = text.size();
    size_t back = 0;
    while (i > 0 && back < 4 && ((unsigned char)text[i - 1] & 0xC0) == 0x80) {
        i--;
        back++;
    }
    if (i == 0)
        return;
    unsigned char lead = (unsigned char)text[i - 1];
    size_t need = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (need != back)
        text.resize(need > back ? i - 1 : text.size());
}

// Constructed with a statement handle but not yet executed: Run has to succeed before Next can
// give records. Run also collects the column names and types that FieldCount, FieldName and
// ReadField rely on.
class OdbcReader : public RecordReader
{
public:
    OdbcReader(SQLHDBC dbc, std::string statement) : m_statement(std::move(statement))
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt))) {
            m_stmt = SQL_NULL_HSTMT;
            m_failed = true;
            // There is no statement handle to ask, so the reason comes from the connection.
            m_error = Diagnostics(SQL_HANDLE_DBC, dbc);
        }
    }
    ~OdbcReader() override
    {
        if (m_stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }

    bool Run()
    {
        if (m_stmt == SQL_NULL_HSTMT)
            return false;
        SQLRETURN r = SQLExecDirect(m_stmt, (SQLCHAR*)m_statement.c_str(), SQL_NTS);
        // SQL_NO_DATA is how ODBC 3 reports an update or delete that touched no row, so it counts
        // as success.
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
            return Fail();
        SQLSMALLINT count = 0;
        SQLNumResultCols(m_stmt, &count);
        // Restart comes through here again, and without clearing the columns would be listed
        // twice.
        m_names.clear();
        m_types.clear();
        for (SQLSMALLINT i = 1; i <= count; i++) {
            SQLCHAR name[256] = "";
            SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(SQLDescribeCol(m_stmt, i, name, sizeof name, &length, &type, &size, &digits,
                                              &nullable)))
                return Fail();
            m_names.push_back(Utf8ToAnsi((const char*)name));
            m_types.push_back(type);
        }
        SQLLEN rows = 0;
        // The row count is asked for only when there are no result columns; a driver that does not
        // know it may give -1, which is passed over.
        if (count == 0 && SQL_SUCCEEDED(SQLRowCount(m_stmt, &rows)) && rows > 0)
            m_changed = (long)rows;
        return true;
    }

    const std::string& Error() const { return m_error; }

    int FieldCount() const override { return (int)m_names.size(); }
    std::string FieldName(int index) const override
    {
        return index >= 0 && index < FieldCount() ? m_names[index] : std::string();
    }
    bool Failed() const override { return m_failed; }
    long RowsChanged() const override { return m_changed; }

    bool Next(DatabaseFieldRecord* records) override
    {
        // A statement without columns has no cursor, and fetching from it would be an error
        // instead of a plain end.
        if (m_failed || m_names.empty())
            return false;
        SQLRETURN r = SQLFetch(m_stmt);
        if (r == SQL_NO_DATA)
            return false;
        if (!SQL_SUCCEEDED(r))
            return Fail();
        // Columns are read from left to right, the order that every driver supports for
        // SQLGetData.
        for (int i = 0; i < FieldCount(); i++)
            if (!ReadField(i, records[i]))
                return Fail();
        return true;
    }

    bool Restart() override
    {
        // The open cursor must be closed before the handle can execute again. The result is
        // ignored, because having no open cursor is no obstacle here.
        SQLCloseCursor(m_stmt);
        m_failed = false;
        return Run();
    }

private:
    bool ReadField(int i, DatabaseFieldRecord& record)
    {
        // ODBC numbers columns from one, the vectors from zero.
        SQLUSMALLINT column = (SQLUSMALLINT)(i + 1);
        SQLLEN indicator = 0;
        if (IsNumberType(m_types[i])) {
            double value = 0;
            if (!SQL_SUCCEEDED(SQLGetData(m_stmt, column, SQL_C_DOUBLE, &value, sizeof value, &indicator)))
                return false;
            if (indicator == SQL_NULL_DATA)
                SetFieldNull(record, DBFIELD_NUMBER);
            else
                SetFieldNumber(record, value);
            return true;
        }
        INT16 type = IsBinaryType(m_types[i]) ? DBFIELD_OTHER : DBFIELD_TEXT;
        // A UTF-8 character takes up to four bytes but may become a single ANSI byte, so the
        // buffer is four times the record's value size. A text that is still too long for the
        // record is cut by SetFieldText.
        char value[4 * DBFIELD_VALUE_SIZE + 1] = "";
        SQLRETURN r = SQLGetData(m_stmt, column, SQL_C_CHAR, value, sizeof value, &indicator);
        if (!SQL_SUCCEEDED(r))
            return false;
        if (indicator == SQL_NULL_DATA) {
            SetFieldNull(record, type);
            return true;
        }
        std::string text(value, strnlen(value, sizeof value));
        // Success with info can mean that the value was cut, perhaps inside a character. Left in,
        // the broken end would make Utf8ToAnsi take the whole text for something other than UTF-8
        // and return it unconverted.
        if (r == SQL_SUCCESS_WITH_INFO)
            TrimCutSequence(text);
        SetFieldText(record, type, Utf8ToAnsi(text));
        return true;
    }

    bool Fail()
    {
        // A reason already stored is kept.
        if (m_error.empty())
            m_error = Diagnostics(SQL_HANDLE_STMT, m_stmt);
        m_failed = true;
        return false;
    }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::string m_statement;
    std::vector<std::string> m_names;
    std::vector<SQLSMALLINT> m_types;
    std::string m_error;
    bool m_failed = false;
    long m_changed = 0;
};

// The connection kept from changing the source while it lives: SQLite's query-only switch,
// else the driver's read-only access mode.
class ReadOnlyMode
{
public:
    ReadOnlyMode(SQLHDBC dbc, bool sqlite) : m_dbc(dbc), m_sqlite(sqlite)
    {
        if (m_sqlite)
            m_set = Execute("PRAGMA query_only = 1");
        else
            m_set = SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_ACCESS_MODE, (SQLPOINTER)SQL_MODE_READ_ONLY, 0));
    }
    ~ReadOnlyMode()
    {
        // Only a mode that was really set is undone.
        if (!m_set)
            return;
        if (m_sqlite)
            Execute("PRAGMA query_only = 0");
        else
            SQLSetConnectAttr(m_dbc, SQL_ATTR_ACCESS_MODE, (SQLPOINTER)SQL_MODE_READ_WRITE, 0);
    }
    bool IsSet() const { return m_set; }

private:
    bool Execute(const char* statement)
    {
        // The switch runs on a handle of its own, freed at once, so it does not disturb a reader's
        // statement.
        SQLHSTMT stmt;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt)))
            return false;
        bool ok = SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)statement, SQL_NTS));
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return ok;
    }

    SQLHDBC m_dbc;
    bool m_sqlite;
    bool m_set = false;

    ReadOnlyMode(const ReadOnlyMode&) = delete;
    ReadOnlyMode& operator=(const ReadOnlyMode&) = delete;
};

// A reader whose source stays read-only until it is done; the statement goes first.
class ReadOnlyReader : public RecordReader
{
public:
    ReadOnlyReader(std::unique_ptr<OdbcReader> reader, std::unique_ptr<ReadOnlyMode> mode)
        : m_reader(std::move(reader)), m_mode(std::move(mode))
    {
    }
    // Members are destroyed in reverse order, which would lift the read-only mode first. The
    // explicit reset frees the statement while the mode still holds.
    ~ReadOnlyReader() override { m_reader.reset(); }
    int FieldCount() const override { return m_reader->FieldCount(); }
    std::string FieldName(int index) const override { return m_reader->FieldName(index); }
    bool Next(DatabaseFieldRecord* records) override { return m_reader->Next(records); }
    bool Failed() const override { return m_reader->Failed(); }
    bool Restart() override { return m_reader->Restart(); }

private:
    std::unique_ptr<OdbcReader> m_reader;
    std::unique_ptr<ReadOnlyMode> m_mode;
};

// Owns a connected handle and builds its own statements from names checked against the driver's
// lists. The names are looked up again on each use, so a table created or dropped meanwhile is
// noticed.
class OdbcSource : public DataSource
{
public:
    // Takes over a connection that is already open. The driver is asked for its quote character,
    // product name and case rule; where it does not answer, the member's default stays: no quote
    // character, not SQLite, and mixed case.
    OdbcSource(SQLHDBC dbc, const std::string& path) : m_dbc(dbc)
    {
        m_path = path;
        SQLCHAR quote[8] = "";
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
            m_quote = (const char*)quote;
        SQLCHAR dbms[64] = "";
        if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &length)))
            m_sqlite = strncmp((const char*)dbms, "SQLite", 6) == 0;
        SQLUSMALLINT identifierCase = SQL_IC_MIXED;
        if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase, NULL)))
            m_identifierCase = identifierCase;
    }
    ~OdbcSource() override
    {
        // A connection has to be disconnected before its handle can be freed.
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }

    bool ListTables(std::vector<std::string>& names) override
    {
        if (!LoadTables())
            return false;
        names.clear();
        for (const auto& table : m_tables)
            names.push_back(table.first);
        return true;
    }

    bool CountRecords(const std::string& table, INT32& count) override
    {
        std::string quoted;
        if (!QuotedTable(table, quoted))
            return false;
        OdbcReader reader(m_dbc, "SELECT COUNT(*) FROM " + quoted);
        DatabaseFieldRecord record;
        // record is filled only by a successful Next, so it must not be looked at when this test
        // fails.
        if (!reader.Run() || reader.FieldCount() != 1 || !reader.Next(&record))
            return Fail(reader.Error());
        // Some drivers give the count as text.
        double value = 0;
        if (record.type == DBFIELD_NUMBER)
            memcpy(&value, record.value, sizeof value);
        else
            value = atof(record.value);
        // A count outside the INT32 range becomes 0: 3000000000 is above 2147483647 and gives 0.
        count = value >= 0 && value <= 0x7FFFFFFF ? (INT32)value : 0;
        return true;
    }

    bool ListFields(const std::string& table, std::vector<std::string>& names) override
    {
        std::string quoted;
        if (!QuotedTable(table, quoted))
            return false;
        // The condition is never true, so the driver describes the columns without delivering a
        // row.
        OdbcReader reader(m_dbc, "SELECT * FROM " + quoted + " WHERE 1=0");
        if (!reader.Run())
            return Fail(reader.Error());
        names.clear();
        for (int i = 0; i < reader.FieldCount(); i++)
            names.push_back(reader.FieldName(i));
        return true;
    }

    std::unique_ptr<RecordReader> SelectTable(const std::string& table) override
    {
        std::string quoted;
        if (!QuotedTable(table, quoted))
            return nullptr;
        return Run("SELECT * FROM " + quoted);
    }

    // The text is converted and run as given. The reader comes back already executed and stands
    // before the first record.
    std::unique_ptr<RecordReader> RunStatement(const std::string& statement) override
    {
        return Run(AnsiToUtf8(statement));
    }

    bool IsValidStatement(const std::string& statement) override
    {
        SQLHSTMT stmt;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt)))
            return Fail(Diagnostics(SQL_HANDLE_DBC, m_dbc));
        std::string text = AnsiToUtf8(statement);
        SQLSMALLINT columns = 0;
        // Preparing does not execute the statement. Some drivers put off the real work until the
        // result is described, so asking for the column count brings out errors that SQLPrepare
        // alone would let pass.
        bool valid = SQL_SUCCEEDED(SQLPrepare(stmt, (SQLCHAR*)text.c_str(), SQL_NTS)) &&
                     SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns));
        // The reason has to be fetched before the handle is freed below.
        if (!valid)
            Fail(Diagnostics(SQL_HANDLE_STMT, stmt));
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return valid;
    }

    std::unique_ptr<RecordReader> SelectField(const std::string& table, const std::string& field,
                                              const std::string& where, bool checkOnly, bool* valid) override
    {
        *valid = false;
        std::string quotedTable, quotedField, statement;
        if (!QuotedTable(table, quotedTable) || !QuotedField(table, field, quotedField))
            return nullptr;
        std::string text = "SELECT " + quotedField + " FROM " + quotedTable;
        if (!where.empty())
            text += " WHERE " + AnsiToUtf8(where);
        // The finished text is tested, not only the condition, because where is free text and
        // could bring in a second statement.
        if (!IsSingleStatement(text, &statement)) {
            Fail("Only one statement can be run at a time.");
            return nullptr;
        }
        // Set before anything is prepared or run. On each early return below, the local object's
        // destructor gives the connection its normal mode back.
        auto readOnly = std::make_unique<ReadOnlyMode>(m_dbc, m_sqlite);
        if (!readOnly->IsSet()) {
            Fail("The source cannot be read without the right to change it.");
            return nullptr;
        }
        if (checkOnly) {
            *valid = IsValidStatement(statement);
            return nullptr;
        }
        auto reader = std::make_unique<OdbcReader>(m_dbc, statement);
        // reader is declared after readOnly, so on this return the statement is freed before the
        // mode is lifted.
        if (!reader->Run()) {
            Fail(reader->Error());
            return nullptr;
        }
        *valid = true;
        // Both objects move into the result, so the connection stays read-only until the caller
        // destroys the reader. Other work on the same connection is held to that mode too.
        return std::make_unique<ReadOnlyReader>(std::move(reader), std::move(readOnly));
    }

private:
    // A field of a listed table, quoted as the driver wants.
    bool QuotedField(const std::string& table, const std::string& field, std::string& quoted)
    {
        std::vector<std::string> fields;
        if (!ListFields(table, fields))
            return false;
        for (const std::string& listed : fields) {
            // Names are compared exactly, case included, in the ANSI form that ListFields gives.
            if (listed != field)
                continue;
            // ListFields converted the names for the program, but the statement needs them in
            // UTF-8 again.
            std::string own = AnsiToUtf8(listed);
            if (!QuoteIdentifier(own, m_quote, FoldsCase(own), quoted))
                return Fail("The field name \"" + field + "\" cannot be quoted for this driver.");
            return true;
        }
        return Fail("The field \"" + field + "\" is not in the table \"" + table + "\".");
    }

    std::unique_ptr<RecordReader> Run(const std::string& statement)
    {
        auto reader = std::make_unique<OdbcReader>(m_dbc, statement);
        if (!reader->Run()) {
            Fail(reader->Error());
            return nullptr;
        }
        return reader;
    }

    // The source's own table names (UTF-8) by the program's names.
    bool LoadTables()
    {
        // Starts from an empty list each time, so a failed listing does not leave the names of an
        // earlier one.
        m_tables.clear();
        SQLHSTMT stmt;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt)))
            return Fail(Diagnostics(SQL_HANDLE_DBC, m_dbc));
        // The NULL arguments set no limit on catalog, schema or name; only the kinds, tables and
        // views, are restricted.
        bool ok = SQL_SUCCEEDED(SQLTables(stmt, NULL, 0, NULL, 0, NULL, 0, (SQLCHAR*)"TABLE,VIEW", SQL_NTS));
        if (!ok)
            Fail(Diagnostics(SQL_HANDLE_STMT, stmt));
        while (ok) {
            SQLRETURN r = SQLFetch(stmt);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r)) {
                ok = Fail(Diagnostics(SQL_HANDLE_STMT, stmt));
                break;
            }
            char name[1024] = "";
            SQLLEN indicator = 0;
            // Column 3 of the SQLTables result is the table name. A row is passed over when its
            // name is unreadable, null or too long for the buffer, since a shortened name would
            // not match the real table.
            if (!SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &indicator)) ||
                indicator == SQL_NULL_DATA || indicator >= (SQLLEN)sizeof name)
                continue;
            bool exact = true;
            std::string own = Utf8ToAnsi(name, &exact);
            // Names the program cannot write are left out.
            if (exact && !own.empty() && own.size() < DBTABLE_NAME_SIZE)
                m_tables.emplace_back(own, name);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return ok;
    }

    // Only a listed table gets into a statement, quoted as the driver wants.
    bool QuotedTable(const std::string& table, std::string& quoted)
    {
        if (!LoadTables())
            return false;
        for (const auto& listed : m_tables) {
            if (listed.first != table)
                continue;
            // The program's name only finds the entry; the source's own UTF-8 spelling goes into
            // the statement.
            if (!QuoteIdentifier(listed.second, m_quote, FoldsCase(listed.second), quoted))
                return Fail("The table name \"" + table + "\" cannot be quoted for this driver.");
            return true;
        }
        return Fail("The table \"" + table + "\" is not in the database.");
    }

    // TRUE when the driver would read the name unquoted in another case.
    bool FoldsCase(const std::string& name) const
    {
        // With SQL_IC_LOWER, "Orders" gives TRUE because of its capital and "orders" gives FALSE.
        // With SQL_IC_UPPER, both give TRUE and "ORDERS" gives FALSE. Under the other case rules
        // the result is FALSE.
        for (unsigned char c : name) {
            if (m_identifierCase == SQL_IC_LOWER && isupper(c))
                return true;
            if (m_identifierCase == SQL_IC_UPPER && islower(c))
                return true;
        }
        return false;
    }

    SQLHDBC m_dbc;
    bool m_sqlite = false;
    std::string m_quote;
    SQLUSMALLINT m_identifierCase = SQL_IC_MIXED;
    std::vector<std::pair<std::string, std::string>> m_tables;
};

} // namespace

// An environment can be freed only after its connections. ZvdaInstance declares odbc before
// sources and cursors, so its destruction takes the cursors first, then the sources, then this.
OdbcEnvironment::~OdbcEnvironment()
{
    if (m_env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

// Makes the environment on first use and returns the same one afterwards. After a failure m_env
// stays null, so the next call tries again. SQLite ignores a repeated registration of the same
// function, so such a retry adds nothing twice.
SQLHENV OdbcEnvironment::Get()
{
    if (m_env == SQL_NULL_HENV) {
        // Registered once for the process, before any connection.
        sqlite3_auto_extension((void (*)())GuardSqliteConnection);
        SQLHENV env;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
            return SQL_NULL_HENV;
        // ODBC requires the version before a connection can be allocated from the environment.
        if (!SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0))) {
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            return SQL_NULL_HENV;
        }
        m_env = env;
    }
    return m_env;
}

// Asks for the first driver only; finding one is enough. An environment that cannot be made counts
// as having none.
bool OdbcEnvironment::HasDrivers()
{
    SQLHENV env = Get();
    if (env == SQL_NULL_HENV)
        return false;
    SQLCHAR name[256], attributes[512];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    return SQL_SUCCEEDED(SQLDrivers(env, SQL_FETCH_FIRST, name, sizeof name, &nameLength, attributes,
                                    sizeof attributes, &attributesLength));
}

std::unique_ptr<DataSource> OpenOdbcSource(OdbcEnvironment& environment, HWND owner, const std::string& connection,
                                           bool mayPrompt, const std::string& path, std::string& error)
{
    SQLHENV env = environment.Get();
    if (env == SQL_NULL_HENV) {
        error = "ODBC cannot be set up";
        return nullptr;
    }
    SQLHDBC dbc;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        error = Diagnostics(SQL_HANDLE_ENV, env);
        return nullptr;
    }
    SQLCHAR completed[1024];
    SQLSMALLINT length = 0;
    // A dialog needs both permission and an owner window. With mayPrompt TRUE but owner NULL, the
    // driver must connect from the string alone or fail.
    SQLUSMALLINT completion = mayPrompt && owner != NULL ? SQL_DRIVER_COMPLETE : SQL_DRIVER_NOPROMPT;
    SQLRETURN r = SQLDriverConnect(dbc, mayPrompt ? owner : NULL, (SQLCHAR*)connection.c_str(), SQL_NTS, completed,
                                   sizeof completed, &length, completion);
    // The completed string may hold what the user typed: it is wiped, never kept.
    SecureZeroMemory(completed, sizeof completed);
    if (!SQL_SUCCEEDED(r)) {
        // The reason is read before the handle that holds it is freed.
        error = Diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return nullptr;
    }
    // From here the source owns the connection and closes it in its destructor.
    return std::make_unique<OdbcSource>(dbc, path);
}
