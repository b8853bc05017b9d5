// The filter tests' harness.
#include "FilterHarness.h"

#include <cstdio>
#include <cstring>

namespace {

struct RunState
{
    CollectedRun* run;
    int count;
    int stopAt;
    std::vector<double>* fractions;
    int abortAt;
};

int Progress(uint32_t, void* context, int kind, ImportProgressRecord* record)
{
    RunState& state = *(RunState*)context;
    if (kind != 0)
        return 0;
    state.fractions->push_back(record->fraction);
    record->abort = state.abortAt > 0 && (int)state.fractions->size() >= state.abortAt ? 1 : 0;
    return 0;
}

BoundaryObject CopyRecord(const ImportRecord* record, CollectedRun& run)
{
    BoundaryObject o;
    if (record->type == ZVI_REC_TEXT) {
        const ImportTextRecord* r = (const ImportTextRecord*)record;
        o.type = r->type;
        o.attributeFlags = r->attributeFlags;
        o.points = { r->position };
        run.texts.push_back({ r->position, r->height, r->angle, std::string(r->faceName, strnlen(r->faceName, 32)),
                              r->text ? r->text : "", r->style, r->alignment, r->attributeFlags, r->color,
                              r->background });
        return o;
    }
    o.type = record->type;
    o.filePosition = record->filePosition;
    o.attributeFlags = record->attributeFlags;
    const ImportIdentified* id = (const ImportIdentified*)record;
    o.pid = id->pid;
    o.sid = id->sid;
    o.line = id->line;
    switch (record->type) {
    case ZVI_REC_POINT: {
        const ImportPointRecord* r = (const ImportPointRecord*)record;
        o.fill = r->fill;
        o.points = { r->position };
        break;
    }
    case ZVI_REC_CURVE: {
        const ImportCurveRecord* r = (const ImportCurveRecord*)record;
        o.points.assign(r->points, r->points + r->pointCount);
        break;
    }
    case ZVI_REC_AREA: {
        const ImportAreaRecord* r = (const ImportAreaRecord*)record;
        o.fill = r->fill;
        o.partCounts.assign(r->partCounts, r->partCounts + r->partCount);
        size_t total = 0;
        for (int32_t c : o.partCounts)
            total += c;
        o.points.assign(r->points, r->points + total);
        break;
    }
    case ZVI_REC_ELLIPSE: {
        const ImportEllipseRecord* r = (const ImportEllipseRecord*)record;
        o.fill = r->fill;
        o.points = { r->corners[0], r->corners[1] };
        break;
    }
    case ZVI_REC_RECTANGLE:
    case ZVI_REC_ROUNDRECT: {
        const ImportRectRecord* r = (const ImportRectRecord*)record;
        o.fill = r->fill;
        o.points = { r->corners[0], r->corners[1] };
        run.radii.back() = r->radius;
        break;
    }
    case ZVI_REC_ARC:
    case ZVI_REC_PIE:
    case ZVI_REC_CHORD: {
        const ImportArcRecord* r = (const ImportArcRecord*)record;
        o.fill = r->fill;
        o.points = { r->cornerA, r->cornerB, r->start, r->end };
        break;
    }
    }
    return o;
}

int Collect(ImportRecord* record, void* context)
{
    RunState& state = *(RunState*)context;
    if (state.stopAt > 0 && ++state.count >= state.stopAt)
        return 0;
    if (record->type == ZVI_REC_HEADER) {
        state.run->hasHeader = true;
        state.run->header = *(const ImportHeaderRecord*)record;
    } else if (record->type == ZVI_REC_END_OF_EXTENTS) {
        state.run->ended = true;
    } else {
        state.run->radii.push_back(0);
        state.run->objects.push_back(CopyRecord(record, *state.run));
    }
    return 1;
}

} // namespace

FilterHarness::FilterHarness(const char* dll) : m_library(LoadLibraryA(dll)), m_table(), m_filter(0)
{
    REQUIRE(m_library != NULL);
    ZVI_INFO_PROC info = (ZVI_INFO_PROC)(void*)GetProcAddress(m_library, ZVI_INFO_NAME);
    REQUIRE(info != NULL);
    const uint16_t version[3] = { ZVI_INTERFACE_VERSION, 0, 0 };
    REQUIRE(info(version, &m_table));
    const uint16_t open = ZVI_INTERFACE_VERSION;
    m_filter = m_table.open(&open);
    REQUIRE(m_filter != 0);
    m_table.record = Collect;
}

FilterHarness::~FilterHarness()
{
    if (m_filter != 0)
        m_table.close(m_filter);
    FreeLibrary(m_library);
}

CollectedRun FilterHarness::Run(ImportRequest& request, const std::vector<uint8_t>* bytes)
{
    CollectedRun run;
    fractions.clear();
    RunState state = { &run, 0, stopAt, &fractions, abortAt };
    m_table.progress = Progress;
    request.table = &m_table;
    request.context = &state;
    if (bytes != NULL)
        run.result = m_table.runFromMemory(m_filter, &request, bytes->data(), (uint32_t)bytes->size());
    else
        run.result = m_table.run(m_filter, &request);
    return run;
}

CollectedRun FilterHarness::RunFile(const std::string& path, uint16_t flags)
{
    ImportRequest request = {};
    request.flags = flags;
    request.path = path.c_str();
    return Run(request, NULL);
}

CollectedRun FilterHarness::RunMemory(const std::vector<uint8_t>& bytes)
{
    REQUIRE(m_table.runFromMemory != NULL);
    ImportRequest request = {};
    request.flags = 3;
    request.path = "";
    return Run(request, &bytes);
}

std::string ScratchPath(const std::string& name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

std::string WriteScratch(const std::string& name, const std::string& bytes)
{
    std::string path = ScratchPath(name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    return path;
}

std::string PointText(const std::vector<tagGPOINT>& points)
{
    std::string text;
    char pair[64];
    for (const tagGPOINT& p : points) {
        snprintf(pair, sizeof pair, "%s%g,%g", text.empty() ? "" : " ", p.x, p.y);
        text += pair;
    }
    return text;
}
