// A scriptable filter for the loader's tests. The file it runs on lists the records to emit,
// one a line:
//   extents LEFT TOP RIGHT BOTTOM      the header carries these extents
//   point PID SID X Y
//   curve PID SID N X1 Y1 ... XN YN
//   area PID SID PARTS C1 .. CP X1 Y1 ...
// The header's unused word (offset 16) echoes the request flags it was run with. The
// environment variable ZVITEST_MODE "noinfo" or "noopen" makes ZVI_INFO or open fail;
// ZVITEST_INFO sets the information code.
#include "libs/zviload/ImportProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Mode(const char* name)
{
    char value[64] = "";
    GetEnvironmentVariableA(name, value, sizeof value);
    return value;
}

ImportFilterInstance Open(const uint16_t* version)
{
    return Mode("ZVITEST_MODE") == "noopen" || *version != ZVI_INTERFACE_VERSION ? 0 : 0x1234;
}

void Close(ImportFilterInstance)
{
}

int Info(ImportFilterInfo* info, UINT_PTR)
{
    info->code = (uint16_t)atoi(Mode("ZVITEST_INFO").c_str());
    return 1;
}

void CopyId(char* field, const char* text)
{
    snprintf(field, ZVI_ID_SIZE, "%s", text);
}

int Emit(ImportRequest* request, ImportRecord& record)
{
    return request->table->record(&record, request->context);
}

int RunScript(ImportRequest* request, const std::string& text)
{
    ImportHeaderRecord header = {};
    header.reserved = request->flags;
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& l : lines)
        if (sscanf(l.c_str(), "extents %lf %lf %lf %lf", &header.extents[0], &header.extents[1], &header.extents[2],
                   &header.extents[3]) == 4)
            header.headerFlags |= ZVI_HDR_EXTENTS;
    if (!Emit(request, header))
        return ZVI_RESULT_STOPPED;
    for (const std::string& l : lines) {
        char kind[16], pid[80], sid[80];
        int used = 0;
        if (sscanf(l.c_str(), "%15s %79s %79s%n", kind, pid, sid, &used) != 3)
            continue;
        const char* p = l.c_str() + used;
        std::vector<double> numbers;
        char* end;
        for (double v = strtod(p, &end); end != p; p = end, v = strtod(p, &end))
            numbers.push_back(v);
        ImportAreaRecord area = {};
        ImportCurveRecord curve = {};
        ImportPointRecord point = {};
        ImportIdentified* record = NULL;
        std::vector<int32_t> counts;
        std::vector<tagGPOINT> points;
        size_t first = 0;
        if (strcmp(kind, "point") == 0 && numbers.size() == 2) {
            point.position = { numbers[0], numbers[1] };
            record = &point, point.type = ZVI_REC_POINT;
        } else if (strcmp(kind, "curve") == 0 && !numbers.empty()) {
            record = &curve, curve.type = ZVI_REC_CURVE, first = 1;
        } else if (strcmp(kind, "area") == 0 && !numbers.empty()) {
            size_t parts = (size_t)numbers[0];
            for (size_t i = 0; i < parts && 1 + i < numbers.size(); i++)
                counts.push_back((int32_t)numbers[1 + i]);
            record = &area, area.type = ZVI_REC_AREA, first = 1 + parts;
        } else {
            continue;
        }
        for (size_t i = first; i + 1 < numbers.size(); i += 2)
            points.push_back({ numbers[i], numbers[i + 1] });
        curve.pointCount = (int32_t)points.size();
        curve.points = points.data();
        area.partCount = (int32_t)counts.size();
        area.partCounts = counts.data();
        area.points = points.data();
        record->attributeFlags = ZVI_ATTR_PID | ZVI_ATTR_SID;
        CopyId(record->pid, pid);
        CopyId(record->sid, sid);
        if (!Emit(request, *record))
            return ZVI_RESULT_STOPPED;
    }
    ImportRecord end = {};
    end.type = ZVI_REC_END_OF_EXTENTS;
    Emit(request, end);
    return ZVI_RESULT_OK;
}

int Run(ImportFilterInstance, ImportRequest* request)
{
    HANDLE file = CreateFileA(request->path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ZVI_RESULT_BAD_FORMAT;
    std::string text(GetFileSize(file, NULL), 0);
    DWORD read = 0;
    BOOL ok = ReadFile(file, &text[0], (DWORD)text.size(), &read, NULL) && read == text.size();
    CloseHandle(file);
    return ok ? RunScript(request, text) : ZVI_RESULT_BAD_FORMAT;
}

} // namespace

extern "C" int WINAPI ZVI_INFO(const uint16_t version[3], ImportFilterTable* table)
{
    if (Mode("ZVITEST_MODE") == "noinfo" || version[0] != ZVI_INTERFACE_VERSION)
        return 0;
    table->open = Open;
    table->close = Close;
    table->info = Info;
    table->run = Run;
    return 1;
}
