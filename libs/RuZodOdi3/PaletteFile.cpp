#include "PaletteFile.h"
#include "zvcText.h"

namespace zvc {

namespace {

struct PaletteLoad {
    BOOL (*addEntry)(const char* text, void* table);
    void* table;
    BOOL ok;
};

BOOL AddPaletteLine(const char* line, void* context)
{
    PaletteLoad* load = (PaletteLoad*)context;
    const char* p = SkipBlanks(line);
    if (*p == '\0' || *p == ';')
        return TRUE;
    if (!load->addEntry(p, load->table)) {
        load->ok = FALSE;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL LoadPaletteFile(const char* path, BOOL (*addEntry)(const char* text, void* table), void* table)
{
    PaletteLoad load = {addEntry, table, TRUE};
    return ForEachFileLine(path, AddPaletteLine, &load) && load.ok;
}

}  // namespace zvc
