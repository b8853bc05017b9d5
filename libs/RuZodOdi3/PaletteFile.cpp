/*
 * Turns palette text into table entries: both loaders hand the lines to AddPaletteLine, which
 * skips comments, passes the others to the caller's addEntry and keeps the outcome in a
 * PaletteLoad on the loader's stack. Entries added before a malformed line stay in the caller's
 * table.
 */
#include "PaletteFile.h"
#include "zvcText.h"

namespace zvc {

namespace {

struct PaletteLoad {
    PaletteEntryReader addEntry;
    void* table;
    int line;      // the line read last, from 1
    int entries;
    BOOL ok;
};

BOOL AddPaletteLine(const char* line, void* context)
{
    PaletteLoad* load = (PaletteLoad*)context;
    ++load->line;
    const char* p = SkipBlanks(line);
    if (*p == '\0' || *p == ';')
        return TRUE;
    // load->line was raised before this call, so it still names the malformed line when
    // LoadPaletteFile builds its message.
    if (!load->addEntry(p, load->table)) {
        load->ok = FALSE;
        return FALSE;
    }
    ++load->entries;
    return TRUE;
}

}  // namespace

BOOL LoadPaletteFile(const char* path, PaletteEntryReader addEntry, void* table, std::string* fault)
{
    PaletteLoad load = {addEntry, table, 0, 0, TRUE};
    std::string text, why;
    if (!ReadWholeFile(path, text))
        why = "the file cannot be read";
    else if (text.find('\0') != std::string::npos)
        why = "the file holds bytes that are not text";
    else if (ForEachTextLine(text, AddPaletteLine, &load), !load.ok)
        why = "line " + std::to_string(load.line) + " is not an entry of this table";
    else if (load.entries == 0)
        why = "the file holds no entries";
    // On success why is empty, which also clears an earlier message.
    if (fault)
        *fault = why;
    return why.empty();
}

BOOL LoadPaletteText(const std::string& text, PaletteEntryReader addEntry, void* table)
{
    PaletteLoad load = {addEntry, table, 0, 0, TRUE};
    ForEachTextLine(text, AddPaletteLine, &load);
    return load.ok && load.entries > 0;
}

}  // namespace zvc
