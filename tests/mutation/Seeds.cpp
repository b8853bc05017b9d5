/*
 * Builds the undamaged inputs that the tries mutate, and the save and load steps for a whole map.
 * ForEachSeedMap makes eleven sample documents, one empty, one with layers and nine themed, and
 * hands each to a visitor; most seed makers are such visitors that store some part of the document
 * as bytes. The text seeds come from shipped files and from generated projection descriptions
 * instead. Each seed also carries boundaries, the offsets where its records or lines meet.
 * PrepareMutationProcess has to run before a seed map is built. Keep the content and order stable,
 * since a seed number is replayed against a newly built list.
 */
#include "Seeds.h"
#include <algorithm>
#include "core/objects/IdLabel.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/AttribTables.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/Legend.h"
#include "document/PostDataBlock.h"
#include "libs/zvproj/PrjWkt.h"
#include "libs/zvproj/zvproj.h"
#include "document/Scalebar.h"
#include "document/ThematicBlock.h"
#include "tests/document/DocFixture.h"
#include "tests/document/IdentityLoadContext.h"
#include "tests/document/LayerTestSupport.h"
#include "view/Clipboard.h"
#include "view/ImagingTable.h"
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The callback ForEachSeedMap puts into the object shell, so that code asking for the current list
// gets the one of the seed document's current layer, or NULL when there is no document or layer.
DisplayList* CurrentLayerList()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer ? layer->GetObjectList() : NULL;
}

// Writes n points of a closed ring: dividing by n - 1 brings the last point back to the first, so
// 12 points make 11 corners. Needs n of at least 2. The end pointer it returns lets rings be
// written one behind the other.
tagGPOINT* Ring(tagGPOINT* out, double cx, double cy, double radius, int n)
{
    for (int k = 0; k < n; ++k) {
        double a = 2 * M_PI * k / (n - 1);
        out[k] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
    }
    return out + n;
}

const LINEBUNDLE kLine = {0x102030, 0, 2, 0};
const FILLBUNDLE kFill = {0x00A0FF, 0xFFFFFF, 2, -1, 1.0f};
const SymbolSpec kSymbol = {-1, 3, 200.0, RGB(255, 0, 0), 0, RGB(0, 0, 0)};

// Fields not named here stay zero.
FONTBUNDLE Font(double height)
{
    FONTBUNDLE f = {};
    f.height = height;
    f.color = 0x202020;
    f.bgColor = 0xFFFFFF;
    return f;
}

// Gives an object two labels that differ in kind, placement, angle and font size. Either text may
// be empty, which is a case of its own in the seeds.
void Label(DisplayList* list, DisplayObject* owner, const char* pid, const char* sid)
{
    FONTBUNDLE font = Font(10);
    CreateIDLabel(list, owner, pid, DO_PID, 0.0, LABEL_CENTER, NULL, &font);
    POINT offset = {120, -80};
    font = Font(8);
    CreateIDLabel(list, owner, sid, DO_SID, 0.3, LABEL_USER_DEFINED, &offset, &font);
}

// An area with a lake that holds an island.
DL_Area* IslandArea(DisplayList* list, double cx, double cy)
{
    // One block holds the three rings back to back, and sizes tells where each ends. The innermost
    // call runs first, so the order is outline, lake, island. The lake reaches 500 from the
    // centre, well inside the outline's 900.
    const int n = 12;
    tagGPOINT* v = (tagGPOINT*)MemAlloc(3 * n * sizeof(tagGPOINT));
    Ring(Ring(Ring(v, cx, cy, 900, n), cx + 100, cy, 400, n), cx + 100, cy, 150, n);
    UINT* sizes = (UINT*)MemAlloc(3 * sizeof(UINT));
    sizes[0] = sizes[1] = sizes[2] = n;
    return CreateArea(list, 0, v, 3 * n, sizes, 3, &kLine, &kFill, 1);
}

// A single ring, which needs no array of ring sizes: NULL goes with a count of 1.
DL_Area* SimpleArea(DisplayList* list, double cx, double cy, double radius)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(8 * sizeof(tagGPOINT));
    Ring(v, cx, cy, radius, 8);
    return CreateArea(list, 0, v, 8, NULL, 1, &kLine, &kFill, 1);
}

// A zigzag with a vertex every 300 units. From (100, 100) it starts at (100, 0) and goes on to
// (400, 350) and (700, 0).
DL_Curve* Curve(DisplayList* list, double x, double y, int n)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    for (int k = 0; k < n; ++k)
        v[k] = {x + 300.0 * k, y + ((k % 2) ? 250.0 : -100.0)};
    return CreateCurve(list, v, n, &kLine, NULL, 1);
}

DL_Text* Text(DisplayList* list, double x, double y, const char* text, double angle = 0.0)
{
    const tagGPOINT at = {x, y};
    FONTBUNDLE font = Font(12);
    return CreateText(list, DO_TEXT, &at, angle, &font, text, 0, 1);
}

// Applies a rotation in radians and a shift, without scaling. An angle of 0.4 is about 23 degrees.
void Turn(DisplayObject* object, double angle, double dx, double dy)
{
    const tagGMAT2 m = {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), dx, dy};
    object->Transform(&m, DOT_AFTER, 1.0, FALSE, FALSE);
}

// A packed 4-bit DIB of 8 x 4 pixels in a movable block.
HGLOBAL SmallDib()
{
    // Eight pixels of 4 bits fill exactly the 4 bytes that a DIB row is aligned to, so no padding
    // is needed. The size is 40 for the header, 64 for 16 colours and 16 for the pixels, 120 bytes
    // in all.
    const DWORD row = 4, size = sizeof(BITMAPINFOHEADER) + 16 * 4 + row * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)GlobalLock(block);
    h->biSize = sizeof *h;
    h->biWidth = 8;
    h->biHeight = 4;
    h->biPlanes = 1;
    h->biBitCount = 4;
    // The pixels are the last part of a packed DIB, so they are found from the end. The colour
    // table before them keeps the zeros of the allocation.
    BYTE* bits = (BYTE*)h + size - row * 4;
    // Values past 255 wrap in the cast: the last byte is 15 * 19 = 285, stored as 29.
    for (DWORD i = 0; i < row * 4; ++i)
        bits[i] = (BYTE)(i * 0x13);
    GlobalUnlock(block);
    return block;
}

// Several layers holding every object class, labels and transforms.
void FillBaseMap(CPlotDoc* doc)
{
    // Relies on a new document already having a layer, which becomes the first one here; the other
    // three are added behind it.
    LayerList& layers = doc->m_layers;
    PlotLayer* coast = layers.GetLastLayer();
    coast->m_strName = "Coast";
    coast->SetVisible(TRUE);
    DisplayList* list = coast->GetObjectList();
    list->m_dwShowMask = 0xFFFF;
    Label(list, IslandArea(list, 2000, 2000), "PID-1", "SID-1");
    DL_Area* turned = SimpleArea(list, 5000, 1500, 600);
    Turn(turned, 0.4, 100, -50);
    Label(list, turned, "PID-2", "");
    Text(list, 3000, 4000, "Harbour", 0.2);
    DL_Scale* scale = new DL_Scale;
    scale->m_rect = {500, 500, 2500, 800};
    scale->m_position = {500, 500};
    scale->m_strDescription = "Scale";
    scale->m_strUnitName = "km";
    list->AddObject(scale);

    // Shapes and pictures in a layer of their own.
    PlotLayer* pictures = layers.AddNewLayer(doc, "Pictures");
    list = pictures->GetObjectList();
    list->m_dwShowMask = 0xFFFF;
    // Runs through the type codes from rectangle to circle, so they have to be consecutive. The
    // code also sets the place: shapes are 500 wide at steps of 600, which leaves gaps of 100.
    for (BYTE type = DO_RECTANGLE; type <= DO_CIRCLE; ++type) {
        const tagGRECT r = {600.0 * type, 7000, 600.0 * type + 500, 7400};
        DL_Solid* solid = CreateSolid(list, type, 0, 0.0, &r, &kLine, &kFill, type == DO_ELLIPSE ? 0.5 : 0.0, 0, 1);
        if (solid && type == DO_SQUARE)
            Label(list, solid, "S", "Square");
    }
    ZVBitmap image;
    // If the conversion fails, the map goes without this picture and the seed is still built.
    if (image.ChangeFromDIB(SmallDib())) {
        const tagGRECT r = {100, 8000, 900, 8600};
        CreateBitmapObject(list, image, &r, 1);
    }
    const tagGRECT wmfRect = {1000, 8000, 1800, 8600}, emfRect = {2000, 8000, 2800, 8600};
    // With no file name both metafiles are recorded in memory. Closing the device context ends the
    // recording and yields the handle that is passed on.
    HDC dc = CreateMetaFileA(NULL);
    Rectangle(dc, 10, 10, 90, 90);
    CreateMetafileObject(list, CloseMetaFile(dc), &wmfRect, 1);
    dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    Ellipse(dc, 10, 10, 90, 90);
    CreateEnhMetafileObject(list, CloseEnhMetaFile(dc), &emfRect, 1);

    PlotLayer* roads = layers.AddNewLayer(doc, "Roads");
    list = roads->GetObjectList();
    list->m_dwShowMask = 0xFFFF;
    // One plain labelled curve and one with a rotation, so the layer holds objects with and
    // without a transform applied.
    Label(list, Curve(list, 100, 100, 6), "R1", "Main");
    DL_Curve* bent = Curve(list, 400, 3000, 3);
    Turn(bent, -0.7, 0, 0);
    roads->m_nVariables = 2;
    roads->m_variableColumns[1] = 5;
    strcpy(roads->m_szDataPath, "roads.dat");

    PlotLayer* towns = layers.AddNewLayer(doc, "Towns");
    list = towns->GetObjectList();
    list->m_dwShowMask = 0xFFFF;
    // Points at (1000, 6000), (1700, 5700) and (2400, 5400). The middle one gets an empty first
    // label.
    for (int i = 0; i < 3; ++i) {
        const tagGPOINT p = {1000.0 + 700 * i, 6000.0 - 300 * i};
        DL_Point* point = CreatePoint(list, &p, &kSymbol, 0.1 * i, 1, 0, i);
        Label(list, point, i == 1 ? "" : "T", "Town");
    }
    towns->SetVisible(FALSE);
    // The current layer and the graticule are two different layers, neither of them the first, so
    // a reader that mixes up or drops these references changes the document.
    layers.m_pCurrent = roads;
    layers.m_pGraticule = towns;

    zvc::LINEITEM dash;
    WORD dashes[2] = {40, 20};
    // The style enters the table only if Set accepts it. The default line then refers to it by
    // what Add returns, moved up by ZVC_FIRST_TABLE_STYLE to keep it apart from the built-in
    // numbers.
    if (dash.Set("Dashed", zvc::ZVC_CUSTOM_STYLE, 2, dashes))
        doc->m_defLine.style = (uint16_t)(zvc::ZVC_FIRST_TABLE_STYLE + doc->m_lineStyleTable.Add(dash, TRUE));
    doc->m_mapSettings.flags = MAPSET_LIMITS_VALID;
    doc->m_mapSettings.world.SetRect(-10, 50, 10, 30);
    doc->m_ptScale = {2.0, -2.0};
}

// Fills the header that the theme blocks share. The size covers the whole block, header included,
// so it must be at least that of a ThemeHeader.
ThematicBlock* NewBlock(UINT type, UINT size)
{
    ThematicBlock* b = new ThematicBlock(type, size);
    ((ThemeHeader*)b->GetData())->tag = ThematicTag(type);
    ((ThemeHeader*)b->GetData())->column = 2;
    return b;
}

// A block with a byte pattern in place of real class records: 3, 10, 17 and so on. The step is
// odd, so 256 different values pass before it repeats, and a lost or shifted byte shows.
void* Table(size_t size)
{
    void* p = MemAlloc(size);
    memset(p, 0, size);
    for (size_t i = 0; i < size; ++i)
        ((BYTE*)p)[i] = (BYTE)(i * 7 + 3);
    return p;
}

// Builds a theme block with plausible values for its kind. The counts written into a block must
// match the space allocated for its entries, because readers and writers go by them.
ThematicBlock* ThemeOfKind(UINT type)
{
    ThematicBlock* b = NULL;
    switch (type) {
    case MAP_HATCH: {
        b = NewBlock(type, HatchBlockSize(3));
        HatchBlock* h = b->Hatch();
        // Two ranges and one special range make the three entries the block was sized for. The
        // last gets minimum 3.0, maximum 5.0 and count 6.
        h->numRanges = 2;
        h->specialRanges = 1;
        h->width = 33;
        for (int i = 0; i < 3; ++i) {
            h->Ranges()[i].minimum = i * 1.5;
            h->Ranges()[i].maximum = i * 2.5;
            h->Ranges()[i].count = (uint16_t)(i + 4);
            h->Ranges()[i].fill = {(COLORREF)(0x10 * i), 0, 1, (int16_t)-1, 1.0f};
        }
        break;
    }
    case MAP_DENSITY:
        b = NewBlock(type, sizeof(DensityBlock));
        b->Density()->dotRadius = 3;
        b->Density()->maxDots = 500;
        b->Density()->dotValue = 12.75;
        break;
    case MAP_PIE: {
        b = NewBlock(type, PieBlockSize(2));
        b->Pie()->minDiameter = 10;
        b->Pie()->maxDiameter = 90;
        for (int i = 0; i < 2; ++i) {
            b->Pie()->Variables()[i].column = 100 + i;
            b->Pie()->Variables()[i].fill = {(COLORREF)i, 0xFFFFFF, 2, -1, 1.0f};
        }
        break;
    }
    case MAP_BAR:
        b = NewBlock(type, BarBlockSize(2));
        for (int i = 0; i < 2; ++i) {
            b->Bar()->Variables()[i].column = i + 1;
            b->Bar()->Variables()[i].dataMax = 99.0;
        }
        break;
    case MAP_SYMBOL:
        b = NewBlock(type, sizeof(SymbolBlock));
        b->Symbol()->symbol = {-1, 4, 150.0, 0xFF, 0, 0};
        break;
    case MAP_PRISM:
        b = NewBlock(type, sizeof(PrismBlock));
        // The table set below has room for this many classes, so both numbers have to change
        // together. The same holds for the pins and for the points of the line graph.
        b->Prism()->numClasses = 2;
        b->Prism()->zMax = 1000;
        b->m_pTable = Table(2 * PRISM_CLASS_SIZE);
        break;
    case MAP_PIN:
        b = NewBlock(type, sizeof(PinBlock));
        b->Pin()->numClasses = 2;
        b->Pin()->font = {0, 0, 8.0, 0, 0, 0xFFFFFF};
        b->m_pTable = Table(2 * sizeof(PinClass));
        break;
    case MAP_LINEGRAPH:
        b = NewBlock(type, sizeof(LineGraphBlock));
        b->LineGraph()->numPoints = 2;
        b->LineGraph()->graphHeight = 400;
        b->m_pTable = Table(2 * sizeof(LineGraphPoint));
        break;
    default:
        // Uses MAP_FLOW and not the argument, so that a type without a case of its own still gives
        // a block whose type fits its layout.
        b = NewBlock(MAP_FLOW, sizeof(FlowBlock));
        b->Flow()->maxWidth = 40;
        b->Flow()->endSize = 1.5;
        break;
    }
    return b;
}

// A themed layer of one kind: its block, posted data, a legend with parts and a labelled area.
void FillThemedMap(CPlotDoc* doc, UINT type)
{
    PlotLayer* layer = doc->m_layers.GetLastLayer();
    layer->m_strName = "Theme";
    DisplayList* list = layer->GetObjectList();
    list->m_dwShowMask = 0xFFFF;
    Label(list, SimpleArea(list, 1500, 1500, 700), "A", "B");
    // The type and the block have to agree, since the type says how the block's bytes are laid
    // out. The legend below repeats it.
    layer->m_wMapType = (WORD)type;
    layer->m_pThematic = ThemeOfKind(type);
    PostDataBlock* post = NewPostDataBlock(2);
    for (UINT i = 0; i < 2; ++i) {
        // Cleared and copied as bytes, so fields not set here are zero and do not carry leftovers
        // from the stack, which would make the seed differ from run to run.
        PostVariable v;
        memset((void*)&v, 0, sizeof v);
        v.column = 3 + i;
        v.placement = (uint16_t)i;
        v.offsetX = 10;
        v.font = Font(9);
        strcpy(v.labelFormat.prefix, "$");
        memcpy(&post->Variables()[i], &v, sizeof v);
    }
    layer->m_pPostData = post;
    DL_Legend* legend = new DL_Legend;
    legend->m_rect = {3000, 3000, 4500, 4200};
    legend->m_wMapType = (WORD)type;
    legend->m_wLegendFlags = LEGF_TITLE | LEGF_RECT_FRAME;
    // The legend is an object of the layer's list and has a list of its own for its parts, which
    // gives nested lists in the saved stream.
    DisplayList* parts = legend->GetContents();
    parts->m_dwShowMask = 0xFFFF;
    SimpleArea(parts, 3700, 3600, 500);
    Text(parts, 3100, 3100, "Title");
    Text(parts, 3100, 3400, "0 - 10");
    list->AddObject(legend);
    // The layer points to the same legend object that its list holds; it is not a second one.
    layer->m_pLegend = legend;
    PlotLayer* second = doc->m_layers.AddNewLayer(doc, "Outline");
    Curve(second->GetObjectList(), 0, 0, 4);
}

// The seed maps, each built in a document of its own.
template <class Visit>
void ForEachSeedMap(Visit visit)
{
    // The shell lives on this stack frame, so it is taken out again at the end of the function,
    // before its address goes stale.
    ObjectShell shell = {};
    shell.getCurrentLayerList = CurrentLayerList;
    SetObjectShell(&shell);
    const UINT kinds[] = {MAP_HATCH, MAP_DENSITY, MAP_PIE, MAP_BAR, MAP_SYMBOL,
                          MAP_PRISM, MAP_PIN,     MAP_LINEGRAPH, MAP_FLOW};
    // -2 is the empty map, -1 the one with layers, and from 0 on i is an index into kinds.
    for (int i = -2; i < (int)(sizeof kinds / sizeof kinds[0]); ++i) {
        std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
        // Declared after the document, so the pin is released before the document is destroyed.
        CPlotDocPin pin(doc.get());
        // VisitLayersSeedMap and AttributeTableSeeds choose their maps by these names, so a change
        // here must be made there too.
        std::string name = "empty";
        if (i == -1) {
            FillBaseMap(doc.get());
            name = "layers";
        } else if (i >= 0) {
            FillThemedMap(doc.get(), kinds[i]);
            name = "theme " + std::to_string(kinds[i]);
        }
        // A theme is kept only with data to rebuild it from.
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
            doc->m_layers.GetNextLayer(pos)->m_dbHandles[0] = 1;
        visit(doc.get(), name);
        // The 1 stands for no handle that was ever opened, so it is taken back before the document
        // is destroyed.
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
            doc->m_layers.GetNextLayer(pos)->m_dbHandles[0] = 0;
    }
    SetObjectShell(NULL);
}

SeedFile ArchiveSeed(const std::string& name, const Bytes& bytes)
{
    SeedFile s;
    s.name = name;
    s.bytes.assign(bytes.begin(), bytes.end());
    s.boundaries = ArchiveBoundaries(s.bytes);
    return s;
}

SeedFile TextSeed(const std::string& name, const FileBytes& bytes)
{
    SeedFile s;
    s.name = name;
    s.bytes = bytes;
    s.boundaries = LineBoundaries(bytes);
    return s;
}

// Puts a carriage return before each bare newline and leaves existing pairs alone: "a\nb\r\n"
// becomes "a\r\nb\r\n". The test for i == 0 keeps a leading newline from looking before the text.
FileBytes WithCrLf(const FileBytes& text)
{
    FileBytes out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

// Sets up process-wide state that both the seed maps and the readers use. The child calls it
// before makeSeeds, because building the maps already records metafiles and creates objects.
void PrepareMutationProcess()
{
    EnsureTestApp();
    // The imaging library as the program starts it: without it no metafile is recorded.
    const IMAINITINFO imaging = {sizeof imaging, IMA_VERSION};
    ImaInit(&imaging, &GetImagingTable());
    SetStartupSettings(1000);
    // The vertex limit of a start-up on NT: without it an import keeps no object.
    CAppSettings::SetMaxVertexCount(0x0FFFFFFF);
    InstallDrawableHost();
    // Reports of damaged files go nowhere: each try stands for itself.
    ErrorState::SetFlags(0);
}

// Stores a whole document through its own Serialize, with the tables, load context and pin in
// place for that time. Exceptions pass to the caller, unlike in LoadMapStream.
FileBytes SaveMapStream(CPlotDoc* doc)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    CPlotDocPin pin(doc);
    Bytes bytes = StoreForDoc(doc, [&](CArchive& ar) { doc->Serialize(ar); });
    return FileBytes(bytes.begin(), bytes.end());
}

// Reads a stream into doc. False means that the framework threw, which is the expected answer to a
// damaged file; doc may then be partly filled. Exceptions of other types are not caught here, so
// in a try they count as a crash.
bool LoadMapStream(CPlotDoc* doc, const FileBytes& bytes)
{
    try {
        // Created inside the try block, so the pin, the scope and the tables are already released
        // when the catch block runs.
        CAttribTables tables("memory.zvm");
        CLoadContextScope scope(doc, &tables);
        CPlotDocPin pin(doc);
        LoadForDoc(doc, Bytes(bytes.begin(), bytes.end()), [&](CArchive& ar) { doc->Serialize(ar); });
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

std::vector<SeedFile> MapStreamSeeds()
{
    std::vector<SeedFile> seeds;
    ForEachSeedMap([&](CPlotDoc* doc, const std::string& name) {
        FileBytes bytes = SaveMapStream(doc);
        seeds.push_back(ArchiveSeed(name, Bytes(bytes.begin(), bytes.end())));
    });
    return seeds;
}

// Builds the whole series of maps but shows the visitor just the one with layers. The document is
// destroyed after the visit, so no pointer into it may be kept.
void VisitLayersSeedMap(const std::function<void(CPlotDoc*)>& visit)
{
    ForEachSeedMap([&](CPlotDoc* doc, const std::string& name) {
        if (name == "layers")
            visit(doc);
    });
}

std::vector<SeedFile> ClipboardStreamSeeds()
{
    std::vector<SeedFile> seeds;
    ForEachSeedMap([&](CPlotDoc* doc, const std::string& name) {
        int i = 0;
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos; ++i) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            // The shell's callback answers with the current layer's list, so each layer is made
            // current before its selection is rendered.
            doc->m_layers.m_pCurrent = layer;
            // A layer with nothing to select gives no seed. The counter still advances, so the
            // number in a name is the layer's position and not a running count of seeds.
            if (layer->GetObjectList()->SelectAll() == 0)
                continue;
            HANDLE block = RenderNativeFormat(NULL);
            if (!block)
                continue;
            const BYTE* p = (const BYTE*)GlobalLock(block);
            // Copied before the block is freed. GlobalSize may exceed the size asked for, so the
            // seed can end in a few bytes beyond the data.
            Bytes bytes(p, p + GlobalSize(block));
            GlobalUnlock(block);
            GlobalFree(block);
            seeds.push_back(ArchiveSeed(name + " selection " + std::to_string(i), bytes));
        }
    });
    return seeds;
}

std::vector<SeedFile> LayerRecordSeeds()
{
    std::vector<SeedFile> seeds;
    ForEachSeedMap([&](CPlotDoc* doc, const std::string& name) {
        IdentityLoadContext context;
        int i = 0;
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos; ++i) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            // WriteObject puts the runtime class ahead of the object's data, so this seed
            // exercises class lookup as well. ListRecordSeeds calls Serialize directly and has no
            // such header for the list itself.
            Bytes bytes = StoreForDoc(doc, [&](CArchive& ar) { ar.WriteObject(layer); });
            seeds.push_back(ArchiveSeed(name + " layer " + std::to_string(i), bytes));
        }
    });
    return seeds;
}

std::vector<SeedFile> ListRecordSeeds()
{
    std::vector<SeedFile> seeds;
    ForEachSeedMap([&](CPlotDoc* doc, const std::string& name) {
        IdentityLoadContext context;
        int i = 0;
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos; ++i) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            DisplayList* list = layer->GetObjectList();
            list->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
            Bytes bytes = StoreForDoc(doc, [&](CArchive& ar) { list->Serialize(ar, FALSE); });
            seeds.push_back(ArchiveSeed(name + " list " + std::to_string(i), bytes));
            // Set by FillThemedMap, so the parts of a legend become a seed of their own, apart
            // from the layer list that contains the legend.
            if (DL_Legend* legend = (DL_Legend*)layer->m_pLegend) {
                DisplayList* parts = legend->GetContents();
                parts->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
                bytes = StoreForDoc(doc, [&](CArchive& ar) { parts->Serialize(ar, FALSE); });
                seeds.push_back(ArchiveSeed(name + " legend parts", bytes));
            }
        }
    });
    return seeds;
}

std::vector<SeedFile> AttributeTableSeeds()
{
    std::vector<SeedFile> seeds;
    ForEachSeedMap([&](CPlotDoc* doc, const std::string& name) {
        // Two maps are enough: the tables as a new document has them, and those with the dashed
        // line style added by FillBaseMap.
        if (name != "empty" && name != "layers")
            return;
        Bytes bytes = StoreForDoc(doc, [&](CArchive& ar) {
            // The tables follow each other without a separator made here, so a reader has to take
            // them in this same order.
            doc->m_fontTable.Serialize(ar);
            doc->m_lineStyleTable.Serialize(ar);
            doc->m_fillPatternTable.Serialize(ar);
        });
        seeds.push_back(ArchiveSeed(name + " tables", bytes));
    });
    return seeds;
}

// Z: is the drive on which Wine shows the Unix root by default, so the folder has to be an
// absolute Unix path. A file that cannot be opened gives empty bytes.
FileBytes ShippedFile(const char* name)
{
    std::string path = std::string("Z:") + ORRELIN_FILES_DIR + "/" + name;
    FileBytes bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD got;
    // At the end of the file ReadFile succeeds with 0 bytes, so the count is tested as well as the
    // result.
    while (ReadFile(h, chunk, sizeof chunk, &got, NULL) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(h);
    return bytes;
}

// Gives each file as it is and with CRLF line ends, so readers meet both forms whichever one is
// shipped.
std::vector<SeedFile> ShippedFileSeeds(const char* name)
{
    FileBytes shipped = ShippedFile(name);
    std::vector<SeedFile> seeds{TextSeed(name, shipped), TextSeed(std::string(name) + " crlf", WithCrLf(shipped))};
    if (strcmp(name, "map.set") == 0) {
        // The first '*' line, with a comment that takes it past 255 characters.
        std::string text(shipped.begin(), shipped.end());
        // The newline in the search ties the match to the start of a line. The file must have such
        // a line after its first one, ended by a newline. Both newlines stay, so only the text
        // between them is replaced.
        size_t at = text.find("\nfoZVM*");
        size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, "foZVM*          = C:\\maps\\coast.zvm   ; " + std::string(300, 'c'));
        FileBytes bytes(text.begin(), text.end());
        seeds.push_back(TextSeed("map.set long line", bytes));
    }
    return seeds;
}

std::vector<SeedFile> PrjSeeds()
{
    struct Seed {
        const char* name;
        int type;
        double lon0, lat0, p1, p2, k, unitMetres;
        bool south;
        int datum;
        const char* zone; // a State Plane zone's name
    };
    // The rows vary projection, hemisphere, unit and datum. Rows that give no zone leave it null.
    const Seed kinds[] = {
        {"longitude/latitude", ZVProj::PROJTYPE_LATLON, 0, 0, 0, 0, 1, 1, false, ZVProj::DATUM_WGS_84},
        {"UTM 15 north", ZVProj::PROJTYPE_UTM, -93, 0, 0, 0, 0.9996, 1, false, ZVProj::DATUM_WGS_84},
        {"UTM 23 south", ZVProj::PROJTYPE_UTM, -45, 0, 0, 0, 0.9996, 1, true, ZVProj::DATUM_WGS_84},
        {"transverse Mercator in feet", ZVProj::PROJTYPE_TRANSVERSE_MERCATOR, 9, 1, 0, 0, 0.9999, 0.3048, false, 0},
        {"Lambert conformal conic", ZVProj::PROJTYPE_LAMBERT_CONFORMAL, -96, 23, 29.5, 45.5, 1, 1, false,
         ZVProj::DATUM_WGS_84},
        {"Mollweide 160E", ZVProj::PROJTYPE_MOLLWEIDE, 160, 0, 0, 0, 1, 1, false, ZVProj::DATUM_WGS_84},
        {"polar stereographic", ZVProj::PROJTYPE_STEREOGRAPHIC, -45, 90, 0, 0, 0.994, 1, false, ZVProj::DATUM_WGS_84},
        {"State Plane in US feet", ZVProj::PROJTYPE_STATE_PLANE_FEET, 0, 0, 0, 0, 1, 1200.0 / 3937.0, false, 0,
         "Texas Central"},
    };
    std::vector<SeedFile> seeds;
    for (const Seed& k : kinds) {
        ZVProj::PROJDATA d = {};
        d.type = k.type;
        d.centralMeridian = k.lon0;
        d.originLat = k.lat0;
        d.stdParallel1 = k.p1;
        d.stdParallel2 = k.p2;
        d.centralScaleFactor = k.k;
        // The usual UTM offsets in metres: 500000 east, and 10000000 north on the southern
        // hemisphere to keep northings positive.
        d.falseEasting = k.type == ZVProj::PROJTYPE_UTM ? 500000 : 0;
        d.falseNorthing = k.south ? 10000000 : 0;
        d.utmSouth = k.south;
        // Units per metre, the inverse of the column: 0.3048 gives about 3.2808.
        d.scale = 1 / k.unitMetres;
        d.ellipsoid = ZVProj::ELLIPSOID_WGS_84;
        d.majorAxis = 6378137.0;
        d.flattening = 1 / 298.257223563;
        // A null zone stops the loop at once and leaves stateZone at 0. Otherwise the zone's index
        // is looked up by its exact name.
        for (int zone = 0; k.zone && zone < ZVProj::STATE_ZONE_COUNT; zone++)
            if (strcmp(ZVProj::FindStateZone(zone)->name, k.zone) == 0)
                d.stateZone = zone;
        std::string wkt;
        // A projection that cannot be written as text gives no seed, so the list may be shorter
        // than the table.
        if (!ZVProj::WritePrjWkt(d, k.datum, wkt))
            continue;
        // One line: its records are the bracketed nodes and their comma-separated values.
        SeedFile seed = TextSeed(std::string(k.name) + ".prj", FileBytes(wkt.begin(), wkt.end()));
        // A boundary is the offset just after the bracket or comma. In UNIT["Meter",1] these are 5
        // and 13.
        for (size_t i = 0; i < wkt.size(); i++)
            if (wkt[i] == '[' || wkt[i] == ',')
                seed.boundaries.push_back(i + 1);
        // The new offsets were appended behind those found by TextSeed, so the list is put back in
        // ascending order.
        std::sort(seed.boundaries.begin(), seed.boundaries.end());
        seeds.push_back(seed);
    }
    return seeds;
}
