// The end-to-end check of the report writer over the data-access layer: the layer loaded as the
// program loads it, a database file opened, every record of a table written as a table report
// (a level-1 heading, the report time and date, the field names and one tab-separated line
// per record), and the
// report window shown until it is closed.
#include "core/services/AppSettings.h"
#include "data/DataReport.h"
#include "libs/zvda/zvda.h"

#include <afxwin.h>

#include <cstdio>
#include <string>

namespace {

int ShowMessage(WORD level, UINT id, LPCSTR text, LPCSTR)
{
    printf("message %u (level %u): %s\n", id, level, text ? text : "");
    return 2;
}

int AppendRecord(const DatabaseFieldRecord* records, void* user, int fieldCount)
{
    std::string& text = *(std::string*)user;
    for (int i = 0; i < fieldCount; i++) {
        if (i > 0)
            text += "\t";
        if (records[i].indicator == DBFIELD_NULL)
            continue;
        if (records[i].type == DBFIELD_NUMBER) {
            double value;
            memcpy(&value, records[i].value, sizeof value);
            char number[64];
            snprintf(number, sizeof number, "%g", value);
            text += number;
        } else {
            text += records[i].value;
        }
    }
    text += "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        printf("usage: DataReportCheck FILE TABLE\n");
        return 2;
    }
    CWinApp app("Orrelin");
    // The program's logical coordinate range, which bounds the tab stops.
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    DataAccessTable table;
    ZVDACALLERINFO caller = { ZVDA_VERSION, GetModuleHandleA(NULL), "Orrelin", "map.ini", ShowMessage, NULL };
    ZVDINSTANCE instance = LoadDataAccessDll(GetModuleHandleA(NULL), &caller, &table);
    if (!instance)
        return 1;
    DWORD c1 = 0, c2 = 0;
    if (!table.openSource(NULL, instance, &c1, &c2, argv[1]))
        return 1;
    std::string text;
    INT32 fields = 0;
    table.getInfo(instance, c1, c2, argv[2], ZVD_INFO_FIELD_COUNT, 0, &fields, NULL, 0);
    std::string select = std::string("Select * from [") + argv[2] + "]";
    if (!table.readRecords(instance, c1, c2, select.c_str(), AppendRecord, &text))
        return 1;
    printf("%s", text.c_str());

    CFrameWnd* main = new CFrameWnd;
    main->Create(NULL, "Orrelin", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    CArray<int> widths;
    for (int i = 1; i <= fields; i++)
        widths.Add(15 * i);
    CDataReport writer;
    writer.WriteTableReport(argv[2], text.c_str(), widths);
    MSG msg;
    while (FindWindowA("ZvcReportViewer", NULL) && GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    table.closeSource(instance, &c1, &c2);
    UnloadDataAccessDll(instance, &table);
    return 0;
}
