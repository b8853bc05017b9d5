// The metafile readers: Paste Special's break-apart of a clipboard metafile (the enhanced
// metafile GDI makes of the bytes goes through the paste routine and the metafile filter into the
// current layer of a new map, placed as in quiet mode), and Import Boundary File of enhanced and
// Windows metafiles. What is accepted is saved, read again and drawn. Seeds are the Copy of the
// seed map and of each layer's selection (as an enhanced metafile and as the picture rendered
// from it), and metafiles of the drawing calls the filter reads.
#include "MetafileReaders.h"
#include "BoundaryReaders.h"
#include "Seeds.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "geo/ImportProgressLink.h"
#include "geo/MetafileBreakApart.h"
#include "view/Clipboard.h"
#include "view/ClipboardParts.h"
#include "view/PastePlacement.h"
#include <memory>

namespace {

FileBytes MetafileBytes(HENHMETAFILE metafile)
{
    FileBytes bytes(metafile ? GetEnhMetaFileBits(metafile, 0, NULL) : 0);
    if (!bytes.empty())
        GetEnhMetaFileBits(metafile, (UINT)bytes.size(), bytes.data());
    return bytes;
}

uint32_t U32At(const FileBytes& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
}

// The start of each record.
std::vector<size_t> RecordBoundaries(const FileBytes& bytes)
{
    std::vector<size_t> at;
    for (size_t record = 0; record + 8 <= bytes.size();) {
        at.push_back(record);
        const uint32_t size = U32At(bytes, record + 4);
        if (size < 8)
            break;
        record += size;
    }
    at.push_back(bytes.size());
    return at;
}

// The header's size of the whole metafile: GDI refuses a metafile longer than its bytes, and
// one that makes a clipboard handle always names its own size.
FileBytes WithOwnSize(FileBytes bytes)
{
    const size_t kBytesField = 48;
    for (size_t i = 0; i < 4 && kBytesField + 4 <= bytes.size(); ++i)
        bytes[kBytesField + i] = (unsigned char)(bytes.size() >> (8 * i));
    return bytes;
}

SeedFile MetafileSeed(const std::string& name, HENHMETAFILE metafile)
{
    SeedFile seed;
    seed.name = name;
    seed.bytes = MetafileBytes(metafile);
    seed.boundaries = RecordBoundaries(seed.bytes);
    return seed;
}

// Polylines, polygons with holes, Bezier curves, a filled path, boxes and texts, with pens,
// brushes and fonts selected and a world transform.
HENHMETAFILE DrawnMetafile()
{
    const RECT frame = {0, 0, 5000, 4000};
    HDC dc = CreateEnhMetaFileA(NULL, NULL, &frame, NULL);
    if (!dc)
        return NULL;
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 6, RGB(0, 0, 160));
    HBRUSH hatched = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
    HFONT font = CreateFontA(-24, 0, 300, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, dashed);
    const POINT line[4] = {{10, 10}, {80, 40}, {150, 10}, {220, 60}};
    Polyline(dc, line, 4);
    SelectObject(dc, hatched);
    const POINT rings[10] = {{300, 20}, {500, 20}, {500, 200}, {300, 200}, {300, 20},
                             {350, 60}, {450, 60}, {450, 150}, {350, 150}, {350, 60}};
    const INT counts[2] = {5, 5};
    PolyPolygon(dc, rings, counts, 2);
    SelectObject(dc, wide);
    const POINT triangle[3] = {{20, 300}, {120, 250}, {160, 380}};
    Polygon(dc, triangle, 3);
    const POINT bezier[4] = {{200, 300}, {260, 220}, {320, 380}, {380, 300}};
    PolyBezier(dc, bezier, 4);
    BeginPath(dc);
    MoveToEx(dc, 420, 300, NULL);
    LineTo(dc, 520, 260);
    LineTo(dc, 560, 360);
    CloseFigure(dc);
    EndPath(dc);
    StrokeAndFillPath(dc);
    Rectangle(dc, 600, 20, 700, 90);
    Ellipse(dc, 600, 120, 700, 200);
    RoundRect(dc, 600, 230, 700, 300, 20, 20);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(20, 20, 20));
    TextOutA(dc, 40, 420, "Harbour", 7);
    const WCHAR wide_text[] = {'N', 'o', 'r', 't', 'h', 0};
    ExtTextOutW(dc, 300, 420, 0, NULL, wide_text, 5, NULL);
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM turn = {0.8f, 0.6f, -0.6f, 0.8f, 100, 500};
    SetWorldTransform(dc, &turn);
    Polyline(dc, line, 4);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    DeleteObject(dashed);
    DeleteObject(wide);
    DeleteObject(hatched);
    DeleteObject(font);
    return metafile;
}

// The Copy of the seed map as a whole, and of each layer's objects all selected.
std::vector<SeedFile> MetafileSeeds()
{
    std::vector<SeedFile> seeds;
    VisitLayersSeedMap([&](CPlotDoc* doc) {
        if (RecordClipboardCopy(NULL, FALSE))
            seeds.push_back(MetafileSeed("entire map", GetClipboardMetafile()));
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            doc->m_layers.m_pCurrent = layer;
            if (layer->GetObjectList()->SelectAll() > 0 && RecordClipboardCopy(NULL, TRUE))
                seeds.push_back(MetafileSeed("selection of " + std::string((LPCSTR)layer->m_strName),
                                             GetClipboardMetafile()));
        }
        FreeClipboardMetafile();
    });
    HENHMETAFILE drawn = DrawnMetafile();
    seeds.push_back(MetafileSeed("drawn", drawn));
    DeleteEnhMetaFile(drawn);
    return seeds;
}

// The record starts of a Windows metafile: its 18-byte header, then sizes in words.
std::vector<size_t> WindowsRecordBoundaries(const FileBytes& bytes)
{
    std::vector<size_t> at;
    for (size_t record = 18; record + 6 <= bytes.size();) {
        at.push_back(record);
        const uint32_t words = U32At(bytes, record);
        if (words < 3)
            break;
        record += 2 * (size_t)words;
    }
    at.push_back(bytes.size());
    return at;
}

SeedFile WindowsMetafileSeed(const std::string& name, HMETAFILE metafile)
{
    SeedFile seed;
    seed.name = name;
    seed.bytes.resize(metafile ? GetMetaFileBitsEx(metafile, 0, NULL) : 0);
    if (!seed.bytes.empty())
        GetMetaFileBitsEx(metafile, (UINT)seed.bytes.size(), seed.bytes.data());
    seed.boundaries = WindowsRecordBoundaries(seed.bytes);
    return seed;
}

// Polylines, a polygon with a hole, boxes and a text, with pens, brushes and a font selected,
// in the anisotropic mapping mode.
HMETAFILE DrawnWindowsMetafile()
{
    HDC dc = CreateMetaFileA(NULL);
    if (!dc)
        return NULL;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, NULL);
    SetWindowExtEx(dc, 800, 600, NULL);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(120, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 90, 200));
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const POINT line[4] = {{10, 10}, {80, 40}, {150, 10}, {220, 60}};
    Polyline(dc, line, 4);
    const POINT rings[8] = {{300, 20}, {500, 20}, {500, 200}, {300, 200}, {350, 60}, {450, 60}, {450, 150}, {350, 150}};
    const INT counts[2] = {4, 4};
    PolyPolygon(dc, rings, counts, 2);
    Rectangle(dc, 600, 20, 700, 90);
    Ellipse(dc, 600, 120, 700, 200);
    MoveToEx(dc, 20, 300, NULL);
    LineTo(dc, 200, 380);
    TextOutA(dc, 40, 420, "Harbour", 7);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    HMETAFILE metafile = CloseMetaFile(dc);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
    return metafile;
}

// The small enhanced seeds, the picture Copy renders of a layer's selection, and a drawn one. A
// file cut short is refused at once: the whole map's many records would take the suite's tries.
std::vector<SeedFile> ImportedMetafileSeeds()
{
    std::vector<SeedFile> seeds;
    for (const SeedFile& seed : MetafileSeeds())
        if (seed.boundaries.size() < 100)
            seeds.push_back(seed);
    VisitLayersSeedMap([&](CPlotDoc* doc) {
        PlotLayer* roads = doc->m_layers.m_pCurrent;
        if (!roads || roads->GetObjectList()->SelectAll() == 0 || !RecordClipboardCopy(NULL, TRUE))
            return;
        if (HANDLE block = RenderMetafilePict(NULL)) {
            if (const METAFILEPICT* picture = (const METAFILEPICT*)GlobalLock(block)) {
                seeds.push_back(WindowsMetafileSeed("picture of the selection", picture->hMF));
                GlobalUnlock(block);
            }
            FreeMetafilePictBlock(block);
        }
        FreeClipboardMetafile();
    });
    HMETAFILE drawn = DrawnWindowsMetafile();
    seeds.push_back(WindowsMetafileSeed("drawn Windows metafile", drawn));
    DeleteMetaFile(drawn);
    return seeds;
}

// The filter tells the kinds apart by their bytes.
TryOutcome TryMetafileImport(const FileBytes& bytes)
{
    const std::string path = ScratchFolder() + "try.emf";
    return WriteFileBytes(path, bytes) ? ImportAndSave(path) : TRY_UNSOUND;
}

BOOL BreakApart(HANDLE metafile, BYTE enhanced, DisplayList* target)
{
    ImportProgressLink link;
    return BreakApartMetafile(&link, metafile, enhanced, target);
}

BOOL Quiet() { return TRUE; }

// The window the paste is placed in: hidden, of a map window's size.
HWND PasteWindow()
{
    static HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 640, 480, NULL, NULL, NULL, NULL);
    return window;
}

TryOutcome TryMetafilePaste(const FileBytes& bytes)
{
    PrepareImportSystem();
    SetMetafileBreaker(BreakApart);
    SetPastePlacementQuietQuery(Quiet);
    // What the clipboard holds is what GDI made of the bytes.
    const FileBytes held = WithOwnSize(bytes);
    HENHMETAFILE metafile = SetEnhMetaFileBits((UINT)held.size(), held.data());
    if (!metafile)
        return TRY_CLEAN_ERROR;
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    BOOL pasted;
    {
        CPlotDocPin pin(doc.get());
        CUndoScope scope(IDS_UNDO_PASTE);
        pasted = PasteMetafileAsObjects(PasteWindow(), metafile, TRUE);
        scope.End(pasted);
    }
    DeleteEnhMetaFile(metafile);
    if (!pasted)
        return DocumentIsSoundMap(doc.get()) ? TRY_CLEAN_ERROR : TRY_UNSOUND;
    LastTryObjectCount() = CountObjects(doc.get());
    return SaveReadAgainAndDraw(doc.get());
}

} // namespace

std::vector<MutationReader> MetafileReaders()
{
    return {
        {"metafile paste", MetafileSeeds, TryMetafilePaste, 500},
        // Every file asks for its projection: the suite runs fewer of these.
        {"metafile import", ImportedMetafileSeeds, TryMetafileImport, 400},
    };
}
