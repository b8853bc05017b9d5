// The layer's entries: sources opened by path or data source name, statements run into
// callbacks, table information, the browse cursor and the list fillers.
#include "DataAccessInstance.h"
#include "DbfSource.h"
#include "FieldValues.h"
#include "SqlText.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

// Implements the functions of a DataAccessTable, which ZVD_INFO fills in for a caller of the right
// version. OpenSource stores a source in the caller's instance and answers a pair of numbers;
// later calls pass the pair back and Find turns it into the source again. Statements become a
// RecordReader whose records are pushed to a callback or a list view, while a browse cursor keeps
// its reader in the instance between calls. A source must be open before it is queried, and
// closing it ends its cursors too.
extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

namespace {

// Raised before use, so the first instance gets 0x5A0001. It is the second number of each
// connection pair, by which Find refuses a pair from another instance.
DWORD g_instanceSerial = 0x5A0000;

bool UnixPathOf(const std::string& path, std::string& unixPath)
{
    WCHAR wide[MAX_PATH];
    // The length -1 converts the terminator too; a path that does not fit in MAX_PATH characters
    // with it fails here.
    if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return false;
    char* name = wine_get_unix_file_name(wide);
    if (!name)
        return false;
    unixPath = name;
    // Wine allocates the name on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, name);
    return true;
}

// The extension with its dot, in capitals: "C:\data.v2\roads.dbf" gives ".DBF", while
// "C:\data.v2\roads" gives an empty text, because its last dot lies before the last separator.
std::string ExtensionOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = (char)toupper((unsigned char)c);
    return extension;
}

// Only the first four characters are compared, in any case, so "dsn=roads" matches. A shorter path
// is compared at its own length and cannot match.
bool StartsWithDsn(const char* path) { return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path, (int)strnlen(path, 4), "DSN=", 4) == CSTR_EQUAL; }

// The records of a statement: the program's whole-table select over the listed table, any
// other single statement as it stands. Failures are reported.
std::unique_ptr<RecordReader> Query(ZvdaInstance* instance, DataSource* source, LPCSTR statement)
{
    std::string single, table;
    if (!statement || !IsSingleStatement(statement, &single)) {
        instance->Report(1, IDS_ZVD_ONE_STATEMENT);
        return nullptr;
    }
    std::unique_ptr<RecordReader> reader =
        ParseTableSelect(single, table) ? source->SelectTable(table) : source->RunStatement(single);
    // The message goes out here, so callers only test for null and do not report again.
    if (!reader)
        instance->Report(1, IDS_ZVD_DATABASE_ERROR, source->LastError().c_str());
    return reader;
}

// Reads every record; the callback answers whether to go on. TRUE when all came.
template <class Deliver>
BOOL DeliverAll(ZvdaInstance* instance, DataSource* source, RecordReader& reader, Deliver deliver)
{
    int count = reader.FieldCount();
    // Keeps at least one record, so the reader gets a real buffer even when the statement has no
    // columns.
    std::vector<DatabaseFieldRecord> records(count > 0 ? count : 1);
    // The one buffer is refilled for each record, so a callback must copy whatever it wants to
    // keep.
    while (reader.Next(records.data()))
        if (!deliver(records.data(), count))
            return FALSE;
    // Next answers false both at the end and on an error, and Failed tells the two apart. A stop
    // by the callback returns FALSE above without a message.
    if (reader.Failed()) {
        instance->Report(1, IDS_ZVD_DATABASE_ERROR, source->LastError().c_str());
        return FALSE;
    }
    return TRUE;
}

ZVDINSTANCE CreateInstance(const ZVDACALLERINFO* caller)
{
    // The module handle is required because the message texts are loaded from it.
    if (!caller || caller->version != ZVDA_VERSION || caller->instance == NULL)
        return NULL;
    ZvdaInstance* instance = new ZvdaInstance;
    instance->caller = *caller;
    instance->serial = ++g_instanceSerial;
    return instance;
}

BOOL CloseInstance(ZVDINSTANCE instance)
{
    // Deleting null does nothing, so closing a null instance also answers TRUE.
    delete instance;
    return TRUE;
}

BOOL IsOdbcInstalled(ZVDINSTANCE instance) { return instance && instance->odbc.HasDrivers(); }

// A "DSN=" name and a .DB file are opened through ODBC, a .DBF file through its own reader, and
// anything else is reported and refused. Once the arguments pass, both numbers are zeroed and get
// their values only after the source is stored, so a failed open leaves a pair that Find rejects.
BOOL OpenSource(HWND owner, ZVDINSTANCE instance, DWORD* c1, DWORD* c2, LPCSTR path)
{
    if (!instance || !c1 || !c2 || !path)
        return FALSE;
    *c1 = *c2 = 0;
    std::string error;
    std::unique_ptr<DataSource> source;
    // Settled before the path is examined, so missing ODBC is reported as such rather than as a
    // failed open. A .DBF file opens without it.
    bool viaOdbc = StartsWithDsn(path) || ExtensionOf(path) == ".DB";
    if (viaOdbc && instance->odbc.Get() == SQL_NULL_HENV) {
        instance->ReportText(2, IDS_ZVD_CANT_LOAD, CantLoadText(*instance, "odbc32.dll"));
        return FALSE;
    }
    if (StartsWithDsn(path)) {
        std::string name = path + 4;
        if (name.empty()) {
            instance->Report(1, IDS_ZVD_UNKNOWN_TYPE, path);
            return FALSE;
        }
        source = OpenOdbcSource(instance->odbc, owner, "DSN=" + ConnectionValue(AnsiToUtf8(name)), true, path, error);
    } else {
        std::string extension = ExtensionOf(path);
        if (extension == ".MDB") {
            instance->Report(1, IDS_ZVD_NO_ACCESS_DRIVER, path);
            return FALSE;
        }
        if (extension != ".DB" && extension != ".DBF") {
            instance->Report(1, IDS_ZVD_UNKNOWN_TYPE, path);
            return FALSE;
        }
        DWORD attributes = GetFileAttributesA(path);
        std::string unixPath;
        // A directory whose name merely ends in ".dbf" is refused like a missing file.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !UnixPathOf(path, unixPath)) {
            instance->Report(1, IDS_ZVD_OPEN_FAILED, path, "The file does not exist.");
            return FALSE;
        }
        if (extension == ".DBF") {
            source = OpenDbfSource(path, unixPath, error);
        } else if (NeedsBraces(unixPath)) {
            // The SQLite driver reads no braces: such a path cannot be passed safely.
            instance->Report(1, IDS_ZVD_PATH_UNUSABLE, path);
            return FALSE;
        } else {
            // NoCreat=1 tells the driver not to create a database file that is missing.
            source = OpenOdbcSource(instance->odbc, owner, "DRIVER={SQLite3};Database=" + unixPath + ";NoCreat=1",
                                    false, path, error);
        }
    }
    if (!source) {
        instance->Report(1, IDS_ZVD_OPEN_FAILED, path, error.c_str());
        return FALSE;
    }
    // Closing a source does not give its number back, so an old pair does not lead to a source
    // opened later.
    DWORD id = instance->nextConnection++;
    instance->sources[id] = std::move(source);
    *c1 = id;
    *c2 = instance->serial;
    return TRUE;
}

BOOL CloseSource(ZVDINSTANCE instance, DWORD* c1, DWORD* c2)
{
    if (!instance || !c1 || !c2 || !instance->Find(*c1, *c2))
        return FALSE;
    // The cursors go before the source, since their readers came from it. erase answers the
    // following iterator, so the loop steps on by itself only past cursors it keeps.
    for (auto it = instance->cursors.begin(); it != instance->cursors.end();)
        it = it->second.c1 == *c1 ? instance->cursors.erase(it) : std::next(it);
    instance->sources.erase(*c1);
    *c1 = *c2 = 0;
    return TRUE;
}

BOOL ReadRecords(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR statement, ZVDRECORDPROC callback, void* user)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    if (!source || !callback)
        return FALSE;
    std::unique_ptr<RecordReader> reader = Query(instance, source, statement);
    if (!reader)
        return FALSE;
    // The field names come first, as a header record of texts.
    std::vector<DatabaseFieldRecord> names(std::max(1, reader->FieldCount()));
    for (int i = 0; i < reader->FieldCount(); i++)
        SetFieldText(names[i], DBFIELD_TEXT, reader->FieldName(i));
    // A statement without columns sends no header record. A callback answering zero to the header
    // ends the call before any record is read.
    if (reader->FieldCount() > 0 && !callback(names.data(), user, reader->FieldCount()))
        return FALSE;
    return DeliverAll(instance, source, *reader, [&](const DatabaseFieldRecord* records, int count) {
        return callback(records, user, count) != 0;
    });
}

// Works like ReadRecords, but sends no header record and passes a second caller value through to
// the callback.
BOOL ReadRows(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR statement, ZVDROWPROC callback, void* user,
              void* extra)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    if (!source || !callback)
        return FALSE;
    std::unique_ptr<RecordReader> reader = Query(instance, source, statement);
    return reader && DeliverAll(instance, source, *reader, [&](const DatabaseFieldRecord* records, int count) {
               return callback(records, user, extra, count) != 0;
           });
}

// Copies the whole text or nothing. The terminator needs room too: seven characters require a size
// of at least 8.
BOOL CopyText(const std::string& text, LPSTR out, int size)
{
    if (!out || size <= 0 || text.size() >= (size_t)size)
        return FALSE;
    memcpy(out, text.c_str(), text.size() + 1);
    return TRUE;
}

// What name means depends on kind: a statement for the validity check, a table for the record
// count and the fields, and nothing for the source path. Of count and text, only the one that the
// kind fills has to be given.
BOOL GetInfo(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR name, int kind, WORD index, INT32* count, LPSTR text,
             int size)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    if (!source)
        return FALSE;
    if (kind == ZVD_INFO_SOURCE_PATH)
        return CopyText(source->Path(), text, size);
    if (!name)
        return FALSE;
    if (kind == ZVD_INFO_STATEMENT_VALID) {
        std::string single, table;
        if (!IsSingleStatement(name, &single)) {
            instance->Report(1, IDS_ZVD_ONE_STATEMENT);
            return FALSE;
        }
        // Nothing is delivered here: a whole-table select is valid when its table exists, and
        // other statements are judged by the source.
        bool valid = ParseTableSelect(single, table) ? source->HasTable(table) : source->IsValidStatement(single);
        if (!valid)
            instance->Report(1, IDS_ZVD_DATABASE_ERROR, source->LastError().c_str());
        return valid;
    }
    if (kind == ZVD_INFO_RECORD_COUNT)
        return count && source->CountRecords(name, *count);
    std::vector<std::string> fields;
    // A kind not handled above and not about fields stops here, before the fields are listed.
    if ((kind != ZVD_INFO_FIELD_COUNT && kind != ZVD_INFO_FIELD_NAME) || !source->ListFields(name, fields))
        return FALSE;
    if (kind == ZVD_INFO_FIELD_COUNT) {
        if (!count)
            return FALSE;
        *count = (INT32)fields.size();
        return TRUE;
    }
    // The index counts from zero, so with 5 fields the last is 4 and 5 answers FALSE.
    return index < fields.size() && CopyText(fields[index], text, size);
}

BOOL IsTable(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR name)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    return source && name && *name && source->HasTable(name);
}

BOOL IsAcceptableTable(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR name)
{
    // A name must fit in DBTABLE_NAME_SIZE bytes together with its terminator. The cast below
    // keeps letters above 0x7F from counting as negative and being refused as control characters.
    if (!IsTable(instance, c1, c2, name) || strlen(name) >= DBTABLE_NAME_SIZE)
        return FALSE;
    for (const char* p = name; *p; p++)
        if ((unsigned char)*p < 0x20)
            return FALSE;
    return TRUE;
}

void ClearListView(HWND list)
{
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // Deleting column 0 moves the rest down, so the same message is repeated until it fails for
    // want of a column.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0))
        ;
}

BOOL RunIntoListView(ZVDINSTANCE instance, DWORD c1, DWORD c2, HWND listView, LPCSTR statement, BOOL* changed)
{
    if (changed)
        *changed = FALSE;
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    if (!source || !IsWindow(listView))
        return FALSE;
    std::unique_ptr<RecordReader> reader = Query(instance, source, statement);
    if (!reader)
        return FALSE;
    // Cleared only after the statement was accepted, so a refused one leaves the old contents in
    // view.
    ClearListView(listView);
    // No columns means there is nothing to show; changed becomes TRUE only if at least one row was
    // affected.
    if (reader->FieldCount() == 0) {
        if (changed)
            *changed = reader->RowsChanged() > 0;
        return TRUE;
    }
    for (int i = 0; i < reader->FieldCount(); i++) {
        std::string name = reader->FieldName(i);
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 100;
        column.pszText = &name[0];
        SendMessageA(listView, LVM_INSERTCOLUMNA, i, (LPARAM)&column);
    }
    int row = 0;
    return DeliverAll(instance, source, *reader, [&](const DatabaseFieldRecord* records, int count) {
        for (int i = 0; i < count; i++) {
            std::string text = FieldText(records[i]);
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.iSubItem = i;
            item.pszText = &text[0];
            // The first field inserts the row and the others set texts in it, so field 0 has to
            // come first.
            SendMessageA(listView, i == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, row, (LPARAM)&item);
        }
        row++;
        return true;
    });
}

// The browsed record as "name\tvalue" texts.
void DeliverBrowsed(RecordReader& reader, const DatabaseFieldRecord* records, DatabaseFieldRecord* buffer,
                    int fieldCount, ZVDBROWSEPROC callback)
{
    int width = 0;
    // The buffer holds fieldCount records, so further columns of the table are left out.
    int count = std::min(fieldCount, reader.FieldCount());
    for (int i = 0; i < count; i++)
        width = std::max(width, (int)reader.FieldName(i).size());
    for (int i = 0; i < count; i++) {
        std::string line = reader.FieldName(i) + "\t" + FieldText(records[i]);
        SetFieldText(buffer[i], DBFIELD_TEXT, line);
        // A null field still gets its line with the name, and its indicator tells it from an empty
        // text.
        if (records[i].indicator == DBFIELD_NULL)
            buffer[i].indicator = DBFIELD_NULL;
    }
    if (callback)
        callback(buffer, width, count);
}

// position is the number of records read so far, which is also the index of the next one. From
// position 3, index 5 reads records 3, 4 and 5 and leaves 6. Asking for 5 again finds 5 < 6, so
// the reader restarts and reads six records from the beginning.
BOOL FetchBrowsed(ZvdaInstance::Cursor& cursor, INT32 index, INT32 fieldCount, DatabaseFieldRecord* buffer,
                  ZVDBROWSEPROC callback)
{
    RecordReader& reader = *cursor.reader;
    if (index < 0)
        return FALSE;
    if (index < cursor.position) {
        if (!reader.Restart())
            return FALSE;
        cursor.position = 0;
    }
    std::vector<DatabaseFieldRecord> records(std::max(1, reader.FieldCount()));
    while (cursor.position <= index) {
        // An index past the end fails here with position at the number of records read, so a
        // smaller index can still be fetched afterwards by a restart.
        if (!reader.Next(records.data()))
            return FALSE;
        cursor.position++;
    }
    DeliverBrowsed(reader, records.data(), buffer, fieldCount, callback);
    return TRUE;
}

BOOL Browse(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR table, int operation, INT32 index, INT32 fieldCount,
            DWORD* cursor, DatabaseFieldRecord* buffer, ZVDBROWSEPROC callback)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    if (!source || !cursor)
        return FALSE;
    if (operation == ZVD_BROWSE_OPEN) {
        if (!table || !buffer || fieldCount <= 0)
            return FALSE;
        std::unique_ptr<RecordReader> reader = source->SelectTable(table);
        if (!reader)
            return FALSE;
        ZvdaInstance::Cursor opened{ c1, std::move(reader), 0 };
        // The cursor is stored only after its first fetch succeeds, so a table without a record at
        // index, such as an empty one, does not open.
        if (!FetchBrowsed(opened, index, fieldCount, buffer, callback))
            return FALSE;
        DWORD id = instance->nextCursor++;
        instance->cursors[id] = std::move(opened);
        *cursor = id;
        return TRUE;
    }
    auto it = instance->cursors.find(*cursor);
    // A cursor answers only to the connection that opened it, even within one instance.
    if (it == instance->cursors.end() || it->second.c1 != c1)
        return FALSE;
    if (operation == ZVD_BROWSE_CLOSE) {
        instance->cursors.erase(it);
        *cursor = 0;
        return TRUE;
    }
    return operation == ZVD_BROWSE_FETCH && buffer && fieldCount > 0 &&
           FetchBrowsed(it->second, index, fieldCount, buffer, callback);
}

// Kinds other than ZVD_COMBO_BOX are handled as a list box, so the callers check kind beforehand.
void FillControl(HWND control, int kind, const std::vector<std::string>& names)
{
    UINT reset = kind == ZVD_COMBO_BOX ? CB_RESETCONTENT : LB_RESETCONTENT;
    UINT add = kind == ZVD_COMBO_BOX ? CB_ADDSTRING : LB_ADDSTRING;
    SendMessageA(control, reset, 0, 0);
    for (const std::string& name : names)
        SendMessageA(control, add, 0, (LPARAM)name.c_str());
}

BOOL FillTableNames(ZVDINSTANCE instance, DWORD c1, DWORD c2, HWND control, int kind)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    std::vector<std::string> names;
    // The names are fetched before the control is reset, so a failure keeps its old entries.
    if (!source || !IsWindow(control) || (kind != ZVD_COMBO_BOX && kind != ZVD_LIST_BOX) || !source->ListTables(names))
        return FALSE;
    FillControl(control, kind, names);
    return TRUE;
}

BOOL FillFieldNames(ZVDINSTANCE instance, DWORD c1, DWORD c2, HWND list, int kind, LPCSTR table)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    std::vector<std::string> names;
    if (!source || !table || !IsWindow(list) || (kind != ZVD_COMBO_BOX && kind != ZVD_LIST_BOX) ||
        !source->ListFields(table, names))
        return FALSE;
    FillControl(list, kind, names);
    return TRUE;
}

// Without a callback this only checks that the table, field and condition can be used. A null
// condition counts as an empty one.
BOOL ReadFieldRows(ZVDINSTANCE instance, DWORD c1, DWORD c2, LPCSTR table, LPCSTR field, LPCSTR where,
                   ZVDROWPROC callback, void* user, void* extra)
{
    DataSource* source = instance ? instance->Find(c1, c2) : nullptr;
    if (!source || !table || !field)
        return FALSE;
    bool valid = false;
    std::unique_ptr<RecordReader> reader =
        source->SelectField(table, field, where ? where : "", callback == nullptr, &valid);
    // valid is tested before the reader, because a mere check succeeds without looking at the
    // reader.
    if (!valid) {
        instance->Report(1, IDS_ZVD_DATABASE_ERROR, source->LastError().c_str());
        return FALSE;
    }
    if (!callback)
        return TRUE;
    return reader && DeliverAll(instance, source, *reader, [&](const DatabaseFieldRecord* records, int count) {
               return callback(records, user, extra, count) != 0;
           });
}

} // namespace

void FillDataAccessTable(DataAccessTable* table)
{
    table->createInstance = CreateInstance;
    table->closeInstance = CloseInstance;
    table->isOdbcInstalled = IsOdbcInstalled;
    table->openSource = OpenSource;
    table->closeSource = CloseSource;
    table->readRecords = ReadRecords;
    table->readRows = ReadRows;
    table->getInfo = GetInfo;
    table->isTable = IsTable;
    table->runIntoListView = RunIntoListView;
    table->browse = Browse;
    table->fillTableNames = FillTableNames;
    table->fillFieldNames = FillFieldNames;
    table->isAcceptableTable = IsAcceptableTable;
    table->readFieldRows = ReadFieldRows;
}

BOOL ZVD_INFO(const ZVDINFO* info, DataAccessTable* table)
{
    if (!table)
        return FALSE;
    // Cleared before the version test, so a refused caller finds null entries instead of
    // leftovers.
    memset(table, 0, sizeof *table);
    if (!info || info->version != ZVDA_VERSION || info->reserved != 0)
        return FALSE;
    FillDataAccessTable(table);
    return TRUE;
}
