// The end-to-end check behind "./run --import-dialog [file]": the import file-open dialog over
// the program's map.ini and filters, then the filter chosen for the first file picked in it.
#include "libs/zviload/zviload.h"
#include "libs/zvlibw/zvlibw.h"

#include <cstdio>
#include <string>

namespace {

int ShowMessage(ZVMESSAGE* m)
{
    printf("message %u: %s\n", m->id, m->text);
    return 2;
}

std::string BesideProgram(const char* name)
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string path = module;
    return path.substr(0, path.find_last_of("\\/") + 1) + name;
}

} // namespace

int main(int argc, char** argv)
{
    std::string ini = BesideProgram("map.ini");
    HINSTANCE instance = GetModuleHandleA(NULL);
    _ZVCALLERINFO caller = { instance, "Orrelin", ini.c_str(), ShowMessage, NULL };
    const uint16_t version = ZVI_INTERFACE_VERSION;
    if (!ZVLIBWInitialize(&caller))
        return 1;
    HZVILOAD loader = OpenImportFilterSystem(instance, &version);
    if (loader == NULL)
        return 1;
    std::string initial = argc > 1 ? argv[1] : "";
    std::vector<char> names(initial.begin(), initial.end());
    names.push_back(0);
    int result = ImportFilesOpenDialog(loader, IDS_ZVI_FILTER_SECTION, "Import Boundary File", NULL, 0, names);
    printf("dialog result %d\n", result);
    if (result == ZVI_DLG_CHOSEN) {
        // One file: its full path; several: the folder, then the first name.
        std::string first = names.data();
        const char* next = names.data() + first.size() + 1;
        if (*next)
            first += std::string("\\") + next;
        char library[256] = "";
        int chosen = ChooseImportFilter(loader, IDS_ZVI_FILTER_SECTION, first.c_str(), library);
        printf("file %s\nfilter %d %s\n", first.c_str(), chosen, library);
        std::string text = "File: " + first + "\nFilter: " + (chosen == 1 ? library : "none");
        MessageBoxA(NULL, text.c_str(), "Import filter", MB_OK);
    }
    CloseImportFilterSystem(loader);
    ZVLIBWTerminate();
    return 0;
}
