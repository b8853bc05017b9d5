// The import options and their settings.
#include "ImportOptions.h"
#include "core/settings/defset.h"

// Keeps the import options in one function-local static that loading fills and storing reads, so a
// reference held from an earlier call sees later changes.
ImportOptions& GetImportOptions()
{
    static ImportOptions options = {0, 0};
    return options;
}

void LoadImportOptions()
{
    ImportOptions& o = GetImportOptions();
    GetIntSetting(DS_fiAppend, 1, &o.append, RANGE_GE_LE, 0, 1);
    GetIntSetting(DS_fiOptions, 1, &o.options, RANGE_GE_LE, 0, 1);
}

void StoreImportOptions()
{
    const ImportOptions& o = GetImportOptions();
    SetIntSetting(DS_fiAppend, o.append);
    SetIntSetting(DS_fiOptions, o.options);
}
