// A scriptable filter for the loader's and the import bridge's tests. The file it runs on lists
// the records to emit, one a line; an identifier "-" is empty:
//   extents LEFT TOP RIGHT BOTTOM      the header carries these extents
//   point PID SID X Y
//   curve PID SID N X1 Y1 ... XN YN
//   area PID SID PARTS C1 .. CP X1 Y1 ...
//   ellipse|rect PID SID X0 Y0 X1 Y1 ANGLE
//   roundrect PID SID X0 Y0 X1 Y1 ANGLE RADIUS
//   arc|pie|chord PID SID AX AY BX BY SX SY EX EY
//   text X Y HEIGHT ANGLE ALIGN STYLE FACE [TEXT...]   ALIGN and STYLE as C numbers (0x0201)
//   bitmap X0 Y0 X1 Y1                 a 2 x 2 two-colour image
//   layer NAME
//   raw TYPE                           a bare record of any type
//   projection TYPE [MERIDIAN [ZONE [SOUTH]]]   the header's projection: type, central meridian,
//                                      State Plane zone, UTM south flag
//   progress FRACTION                  the progress callback; the run stops when it is told to
//   result N                           the run's result once every line is read
// and, for the next record only:
//   line B G R STYLE WIDTH [DASH...]   the line block (flag 0x08)
//   fill FB FG FR BB BG BR MODE KIND   the fill block, or a text's colours (flag 0x10)
//   pattern HEX...                     the fill's pattern bitmap, as bytes
//   flags F                            the attribute flags instead of 0x06 and the blocks' flags
//   parts N                            an area's part count instead of the counts given
//   position N                         the record's byte position
// The header's unused word (offset 16) echoes the request flags it was run with. The
// environment variable ZVITEST_MODE "noinfo" or "noopen" makes ZVI_INFO or open fail;
// ZVITEST_INFO sets the information code.
#include "libs/zviload/ImportProtocol.h"
#include "libs/dozizur2/ZVBitmap.h"

#include <algorithm>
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
    snprintf(field, ZVI_ID_SIZE, "%s", strcmp(text, "-") == 0 ? "" : text);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<double> Numbers(const char* p, const char** rest = NULL)
{
    std::vector<double> numbers;
    char* end;
    for (double v = strtod(p, &end); end != p; p = end, v = strtod(p, &end))
        numbers.push_back(v);
    if (rest)
        *rest = p;
    return numbers;
}

// The 2 x 2 image of bitmap records: black and white in a checker.
HGLOBAL CheckerDib()
{
    const size_t size = sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + 2 * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BYTE* p = (BYTE*)GlobalLock(block);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)p;
    h->biSize = sizeof *h;
    h->biWidth = 2;
    h->biHeight = 2;
    h->biPlanes = 1;
    h->biBitCount = 1;
    RGBQUAD* palette = (RGBQUAD*)(h + 1);
    palette[1] = RGBQUAD{255, 255, 255, 0};
    BYTE* rows = (BYTE*)(palette + 2);
    rows[0] = 0x80;
    rows[4] = 0x40;
    GlobalUnlock(block);
    return block;
}

class Script
{
public:
    explicit Script(ImportRequest* request) : m_request(request) {}

    int Run(const std::string& text)
    {
        const std::vector<std::string> lines = Lines(text);
        ImportHeaderRecord header = {};
        header.reserved = m_request->flags;
        int result = ZVI_RESULT_OK;
        for (const std::string& l : lines) {
            if (sscanf(l.c_str(), "extents %lf %lf %lf %lf", &header.extents[0], &header.extents[1],
                       &header.extents[2], &header.extents[3]) == 4)
                header.headerFlags |= ZVI_HDR_EXTENTS;
            int type = 0, zone = 0, south = 0;
            double meridian = 0;
            if (sscanf(l.c_str(), "projection %d %lf %d %d", &type, &meridian, &zone, &south) >= 1) {
                header.headerFlags |= ZVI_HDR_PROJECTION;
                header.projection.type = type;
                header.projection.scale = 1;
                header.projection.centralMeridian = meridian;
                header.projection.stateZone = zone;
                header.projection.utmSouth = (uint8_t)south;
            }
            sscanf(l.c_str(), "result %d", &result);
        }
        if (!Emit(header))
            return ZVI_RESULT_STOPPED;
        for (const std::string& l : lines)
            if (!Line(l))
                return ZVI_RESULT_STOPPED;
        ImportRecord end = {};
        end.type = ZVI_REC_END_OF_EXTENTS;
        Emit(end);
        return result;
    }

private:
    int Emit(ImportRecord& record) { return m_request->table->record(&record, m_request->context); }

    // The pending attributes go into the record, then are reset.
    int EmitObject(ImportRecord& record, ImportLineAttr* line, ImportFillAttr* fill)
    {
        uint16_t flags = ZVI_ATTR_PID | ZVI_ATTR_SID;
        if (m_hasLine && line)
            *line = m_line, flags |= ZVI_ATTR_LINE;
        if (m_hasFill && fill) {
            *fill = m_fill, flags |= ZVI_ATTR_FILL;
            if (!m_pattern.empty())
                fill->pattern = (const BITMAPINFOHEADER*)m_pattern.data();
        }
        record.attributeFlags = m_flags >= 0 ? (uint16_t)m_flags : flags;
        record.filePosition = m_position;
        int result = Emit(record);
        m_hasLine = m_hasFill = false;
        m_flags = -1;
        m_parts = -1;
        m_position = 0;
        return result;
    }

    bool Directive(const char* kind, const char* p)
    {
        std::vector<double> n = Numbers(p);
        if (strcmp(kind, "line") == 0 && n.size() >= 5) {
            m_line = {};
            m_line.color = { (uint8_t)n[0], (uint8_t)n[1], (uint8_t)n[2] };
            m_line.style = (int32_t)n[3];
            m_line.width = n[4];
            m_line.dashCount = (int32_t)(n.size() - 5);
            for (size_t i = 5; i < n.size() && i - 5 < ZVI_MAX_DASHES; i++)
                m_line.dashes[i - 5] = (float)n[i];
            m_hasLine = true;
        } else if (strcmp(kind, "fill") == 0 && n.size() == 8) {
            m_fill = {};
            m_fill.foreground = { (uint8_t)n[0], (uint8_t)n[1], (uint8_t)n[2] };
            m_fill.background = { (uint8_t)n[3], (uint8_t)n[4], (uint8_t)n[5] };
            m_fill.mode = (int32_t)n[6];
            m_fill.kind = (int32_t)n[7];
            m_hasFill = true;
        } else if (strcmp(kind, "pattern") == 0) {
            m_pattern.clear();
            char* end;
            for (unsigned long byte = strtoul(p, &end, 16); end != p; p = end, byte = strtoul(p, &end, 16))
                m_pattern.push_back((uint8_t)byte);
        } else if (strcmp(kind, "flags") == 0 && n.size() == 1) {
            m_flags = (int)strtol(p, NULL, 0);
        } else if (strcmp(kind, "parts") == 0 && n.size() == 1) {
            m_parts = (int)n[0];
        } else if (strcmp(kind, "position") == 0 && n.size() == 1) {
            m_position = (uint32_t)n[0];
        } else {
            return false;
        }
        return true;
    }

    // 0 when the record callback asked to stop.
    bool Line(const std::string& l)
    {
        char kind[16];
        int used = 0;
        if (sscanf(l.c_str(), "%15s%n", kind, &used) != 1)
            return true;
        const char* p = l.c_str() + used;
        if (Directive(kind, p))
            return true;
        if (strcmp(kind, "text") == 0)
            return Text(p);
        if (strcmp(kind, "progress") == 0) {
            ImportProgressRecord progress = {};
            progress.fraction = atof(p);
            if (m_request->table->progress)
                m_request->table->progress(0, m_request->context, 0, &progress);
            return progress.abort != 1;
        }
        if (strcmp(kind, "layer") == 0) {
            char name[256] = "";
            sscanf(p, " %255[^\n]", name);
            ImportLayerRecord layer = {};
            layer.type = ZVI_REC_LAYER;
            layer.name = name;
            return EmitObject(layer, NULL, NULL) != 0;
        }
        if (strcmp(kind, "raw") == 0) {
            ImportRectRecord raw = {};
            raw.type = atoi(p);
            return EmitObject(raw, NULL, NULL) != 0;
        }
        if (strcmp(kind, "bitmap") == 0) {
            std::vector<double> n = Numbers(p);
            if (n.size() != 4)
                return true;
            ZVBitmap image;
            image.ChangeFromDIB(CheckerDib());
            ImportBitmapRecord bitmap = {};
            bitmap.type = ZVI_REC_BITMAP;
            bitmap.image = &image;
            bitmap.corners[0] = { n[0], n[1] };
            bitmap.corners[1] = { n[2], n[3] };
            return EmitObject(bitmap, NULL, NULL) != 0;
        }
        return Identified(kind, p);
    }

    bool Text(const char* p)
    {
        ImportTextRecord text = {};
        text.type = ZVI_REC_TEXT;
        char align[16], style[16], face[64];
        int used = 0;
        if (sscanf(p, "%lf %lf %lf %lf %15s %15s %63s%n", &text.position.x, &text.position.y, &text.height,
                   &text.angle, align, style, face, &used) != 7)
            return true;
        text.alignment = (uint16_t)strtol(align, NULL, 0);
        text.style = (int16_t)strtol(style, NULL, 0);
        // A face of 32 characters or more fills the field without a terminator.
        if (strcmp(face, "-") != 0)
            memcpy(text.faceName, face, std::min(strlen(face), sizeof text.faceName));
        std::string body = p + used;
        body.erase(0, body.find_first_not_of(' ') == std::string::npos ? body.size() : body.find_first_not_of(' '));
        text.text = body.c_str();
        return EmitText(text) != 0;
    }

    int EmitText(ImportTextRecord& text)
    {
        const bool hasFill = m_hasFill;
        if (hasFill) {
            text.color = m_fill.foreground;
            text.background = m_fill.background;
        }
        uint16_t flags = hasFill ? ZVI_ATTR_FILL : 0;
        text.attributeFlags = m_flags >= 0 ? (uint16_t)m_flags : flags;
        text.filePosition = m_position;
        int result = Emit(text);
        m_hasLine = m_hasFill = false;
        m_flags = -1;
        m_position = 0;
        return result;
    }

    bool Identified(const char* kind, const char* p)
    {
        char pid[80], sid[80];
        int used = 0;
        if (sscanf(p, "%79s %79s%n", pid, sid, &used) != 2)
            return true;
        std::vector<double> n = Numbers(p + used);
        ImportAreaRecord area = {};
        ImportCurveRecord curve = {};
        ImportPointRecord point = {};
        ImportEllipseRecord ellipse = {};
        ImportRectRecord rect = {};
        ImportArcRecord arc = {};
        ImportIdentified* record = NULL;
        ImportFillAttr* fill = NULL;
        std::vector<int32_t> counts;
        std::vector<tagGPOINT> points;
        size_t first = 0;
        if (strcmp(kind, "point") == 0 && n.size() == 2) {
            point.position = { n[0], n[1] };
            record = &point, point.type = ZVI_REC_POINT, fill = &point.fill;
        } else if (strcmp(kind, "curve") == 0 && !n.empty()) {
            record = &curve, curve.type = ZVI_REC_CURVE, first = 1;
        } else if (strcmp(kind, "area") == 0 && !n.empty()) {
            size_t parts = (size_t)n[0];
            for (size_t i = 0; i < parts && 1 + i < n.size(); i++)
                counts.push_back((int32_t)n[1 + i]);
            record = &area, area.type = ZVI_REC_AREA, first = 1 + parts, fill = &area.fill;
        } else if (strcmp(kind, "ellipse") == 0 && n.size() == 5) {
            ellipse.corners[0] = { n[0], n[1] };
            ellipse.corners[1] = { n[2], n[3] };
            ellipse.angle = n[4];
            record = &ellipse, ellipse.type = ZVI_REC_ELLIPSE, fill = &ellipse.fill;
        } else if ((strcmp(kind, "rect") == 0 && n.size() == 5) || (strcmp(kind, "roundrect") == 0 && n.size() == 6)) {
            rect.corners[0] = { n[0], n[1] };
            rect.corners[1] = { n[2], n[3] };
            rect.angle = n[4];
            rect.radius = n.size() == 6 ? n[5] : 0;
            rect.type = n.size() == 6 ? ZVI_REC_ROUNDRECT : ZVI_REC_RECTANGLE;
            record = &rect, fill = &rect.fill;
        } else if ((strcmp(kind, "arc") == 0 || strcmp(kind, "pie") == 0 || strcmp(kind, "chord") == 0) &&
                   n.size() == 8) {
            arc.cornerA = { n[0], n[1] };
            arc.cornerB = { n[2], n[3] };
            arc.start = { n[4], n[5] };
            arc.end = { n[6], n[7] };
            arc.type = kind[0] == 'a' ? ZVI_REC_ARC : kind[0] == 'p' ? ZVI_REC_PIE : ZVI_REC_CHORD;
            record = &arc, fill = &arc.fill;
        } else {
            return true;
        }
        for (size_t i = first; i + 1 < n.size(); i += 2)
            points.push_back({ n[i], n[i + 1] });
        curve.pointCount = (int32_t)points.size();
        curve.points = points.data();
        area.partCount = m_parts >= 0 ? m_parts : (int32_t)counts.size();
        area.partCounts = counts.data();
        area.points = points.data();
        CopyId(record->pid, pid);
        CopyId(record->sid, sid);
        return EmitObject(*record, &record->line, fill) != 0;
    }

    ImportRequest* m_request;
    ImportLineAttr m_line = {};
    ImportFillAttr m_fill = {};
    std::vector<uint8_t> m_pattern;
    bool m_hasLine = false, m_hasFill = false;
    int m_flags = -1, m_parts = -1;
    uint32_t m_position = 0;
};

int Run(ImportFilterInstance, ImportRequest* request)
{
    HANDLE file = CreateFileA(request->path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ZVI_RESULT_BAD_FORMAT;
    std::string text(GetFileSize(file, NULL), 0);
    DWORD read = 0;
    BOOL ok = ReadFile(file, &text[0], (DWORD)text.size(), &read, NULL) && read == text.size();
    CloseHandle(file);
    return ok ? Script(request).Run(text) : ZVI_RESULT_BAD_FORMAT;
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
