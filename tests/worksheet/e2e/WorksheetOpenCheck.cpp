// The end-to-end check behind "./run --worksheet-open-dialog": the worksheet library started
// over the program's map.ini as the program starts it, then its Open dialog for several files
// with the Lotus group, and the format found for each chosen file.
#include "worksheet/WksFileDialog.h"
#include "worksheet/WksStartup.h"

#include <cstdio>
#include <string>

namespace {

int ShowMessage(ZVMESSAGE* m)
{
    if (!(m->style & 0x4000))
        return 1;
    printf("message %u (level %u): %s\n", m->id, m->style & 0x000F, m->text ? m->text : "");
    return 1;
}

std::string BesideProgram(const char* name)
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string path = module;
    return path.substr(0, path.find_last_of("\\/") + 1) + name;
}

} // namespace

int main()
{
    WksInitInfo info;
    InitWksInitInfo(&info);
    info.instance = GetModuleHandleA(NULL);
    lstrcpynA(info.title, "Orrelin", sizeof info.title);
    lstrcpynA(info.iniFile, BesideProgram("map.ini").c_str(), sizeof info.iniFile);
    info.messageProc = ShowMessage;
    int result = InitWorksheetLibrary(&info);
    printf("worksheet start-up result %d\n", result);
    if (!result)
        return 1;
    CWksMultiOpenDialog dialog(NULL);
    dialog.SetGrouping(TRUE);
    int answer = dialog.Run();
    printf("dialog result %d\n", answer);
    for (int n = 1; n <= dialog.GetFileCount(); n++) {
        int format = dialog.GetFileFormat(n);
        if (!IsReadableFormat(format) || !ResolveFileFormat(dialog.GetFilePath(n).c_str(), &format))
            format = WKS_NO_FORMAT;
        printf("file %s format %d\n", dialog.GetFilePath(n).c_str(), format);
    }
    ExitWorksheetLibrary(result);
    return 0;
}
