// The installed theme table.
#include "ThemeTable.h"

// Zero-initialised, so each member is NULL; s_table starts here and returns here, hence is itself
// never NULL.
static const ThemeTable s_none = {};
static const ThemeTable* s_table = &s_none;

const ThemeTable& GetThemeTable()
{
    return *s_table;
}

void SetThemeTable(const ThemeTable* table)
{
    s_table = table ? table : &s_none;
}

const MapTypeOps* GetMapTypeOps(WORD mapType)
{
    return s_table->opsOf ? s_table->opsOf(mapType) : NULL;
}
