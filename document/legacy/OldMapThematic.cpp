// The thematic parameter and posted-data blocks of earlier-version layers turned into the current
// blocks of the layer's map kind; every old field read within its block.
#include "OldMapObjects.h"
#include "OldMapAttributes.h"
#include "core/services/Memory.h"
#include "document/Layer.h"
#include "document/PostDataBlock.h"
#include "document/ThematicBlock.h"
#include <cstring>
#include <memory>

namespace {

// The fonts of pie labels.
const FONTBUNDLE PIE_FONT = {0, 0, 3.0, 0x000000, 0, 0xFFFFFF};

void CopyDouble(const OldRecord& r, size_t at, double* out)
{
    r.Copy(at, out, sizeof *out);
}

// Two doubles copied as stored.
void CopyDoubles(const OldRecord& r, size_t at, double* a, double* b)
{
    CopyDouble(r, at, a);
    CopyDouble(r, at + 8, b);
}

// A count that the block must hold, entries of that size from `first` on.
int EntryCount(const OldRecord& r, long long count, long long most, size_t first, size_t entry)
{
    // Testing count before the product keeps entry * count from overflowing. Zero entries are
    // allowed, but the block must still reach first. Three second-generation pie entries need 71 +
    // 20 * 3 = 131 bytes.
    if (count < 0 || count > most)
        ThrowOldFileCorrupt();
    r.Require(first + entry * (size_t)count);
    return (int)count;
}

// Both sorts of range lie in one array of n = c1 + c2 entries. A first-generation block with c1 =
// 3 and c2 = 1 must hold 9 + 27 * 4 = 117 bytes. The old layout is packed, with fields at odd
// offsets, hence the record readers.
std::unique_ptr<ThematicBlock> Hatch(CPlotDoc* doc, const OldRecord& r, BOOL gen1)
{
    const size_t entries = gen1 ? 9 : 47, entry = gen1 ? 27 : 39;
    const long long c1 = gen1 ? r.I16(5) : r.I32(7), c2 = gen1 ? r.I16(7) : r.I32(11);
    // Each count is tested by itself because EntryCount sees only the sum: c1 = -1 with c2 = 2
    // would pass there as 1.
    if (c1 < 0 || c1 > HATCH_MAX_RANGES || c2 < 0 || c2 > 2)
        ThrowOldFileCorrupt();
    const int n = EntryCount(r, c1 + c2, HATCH_MAX_RANGES + 2, entries, entry);
    std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_HATCH, HatchBlockSize(n)));
    HatchBlock* b = block->Hatch();
    b->h.flags = r.U8(0);
    b->width = 250;
    b->numRanges = (int32_t)c1;
    b->specialRanges = (int32_t)c2;
    if (gen1) {
        b->h.column = r.I16(1);
        const uint16_t code = r.U16(3);
        // Codes 0x68, 0x69 and 0x6A become 0, 1 and 2; an unknown code falls back to 0 and is not
        // treated as corrupt.
        b->rangeType = code == 0x68 ? 0 : code == 0x69 ? 1 : code == 0x6A ? 2 : 0;
    } else {
        b->h.column = r.I32(1);
        b->rangeType = r.U16(5);
        b->minFill = ConvertGen2Fill(r, 15);
        b->maxFill = ConvertGen2Fill(r, 31);
    }
    for (int i = 0; i < n; ++i) {
        const size_t e = entries + entry * (size_t)i;
        HatchRange& range = b->Ranges()[i];
        range.kind = r.U8(e);
        if (gen1) {
            range.minimum = r.F32(e + 1);
            range.maximum = r.F32(e + 5);
            r.Copy(e + 9, &range.share, 4);
            range.count = r.U16(e + 13);
            range.fill = ConvertGen1Fill(doc, r, e + 15);
        } else {
            CopyDoubles(r, e + 1, &range.minimum, &range.maximum);
            r.Copy(e + 17, &range.share, 4);
            range.count = r.U16(e + 21);
            range.fill = ConvertGen2Fill(r, e + 23);
        }
    }
    // For the first generation the first and last ranges supply minFill and maxFill, both with
    // pattern -1. The n > 0 test keeps index n - 1 inside the array.
    if (gen1 && n > 0) {
        b->minFill = b->Ranges()[0].fill;
        b->minFill.pattern = -1;
        b->maxFill = b->Ranges()[n - 1].fill;
        b->maxFill.pattern = -1;
    }
    return block;
}

// For the first generation, flags 1 and a limit of 200 dots are fixed values, not read ones. Its
// fields are the fill at 0, line at 12, column at 26, radius at 28 and dot value at 30, so the
// block needs at least 38 bytes.
std::unique_ptr<ThematicBlock> Density(CPlotDoc* doc, const OldRecord& r, BOOL gen1)
{
    std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_DENSITY, sizeof(DensityBlock)));
    DensityBlock* b = block->Density();
    if (gen1) {
        b->h.flags = 1;
        b->fill = ConvertGen1Fill(doc, r, 0);
        b->line = ConvertGen1Line(r, 12);
        b->h.column = r.I16(26);
        b->dotRadius = r.I16(28);
        b->maxDots = 200;
        CopyDouble(r, 30, &b->dotValue);
    } else {
        b->h.flags = r.U8(0);
        b->fill = ConvertGen2Fill(r, 1);
        b->line = ConvertGen2Line(r, 17);
        b->h.column = r.I32(29);
        b->dotRadius = r.I32(33);
        b->maxDots = r.I32(37);
        CopyDouble(r, 41, &b->dotValue);
    }
    return block;
}

std::unique_ptr<ThematicBlock> Pie(CPlotDoc* doc, const OldRecord& r, BOOL gen1)
{
    // An entry is a column index followed by a fill: 2 + 12 bytes in the first generation, 4 + 16
    // in the second.
    const size_t entries = gen1 ? 62 : 71, entry = gen1 ? 14 : 20;
    const int n = EntryCount(r, gen1 ? r.I16(0) : r.I32(1), CHART_MAX_VARIABLES, entries, entry);
    std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_PIE, PieBlockSize(n)));
    PieBlock* b = block->Pie();
    // The shared column field carries the number of variables here; the columns themselves come
    // from the entries.
    b->h.column = n;
    b->font = PIE_FONT;
    if (gen1) {
        b->h.flags = 1;
        b->minDiameter = r.I16(2);
        b->maxDiameter = r.I16(4);
        CopyDoubles(r, 6, &b->dataMin, &b->dataMax);
        b->offsetType = (uint16_t)r.I16(22);
        b->offsetX = r.I16(24);
        // The y offset changes sign in both generations, as in the other converters: a stored 12
        // becomes -12. The 16-bit value is widened to int before the negation, so -32768 does not
        // overflow.
        b->offsetY = -r.I16(26);
        b->line = ConvertGen1Line(r, 28);
    } else {
        b->h.flags = r.U8(0);
        b->minDiameter = r.I32(5);
        b->maxDiameter = r.I32(9);
        CopyDoubles(r, 13, &b->dataMin, &b->dataMax);
        b->offsetType = r.U16(29);
        b->offsetX = r.I32(31);
        b->offsetY = -r.I32(35);
        b->line = ConvertGen2Line(r, 39);
    }
    for (int i = 0; i < n; ++i) {
        const size_t e = entries + entry * (size_t)i;
        PieVariable& v = b->Variables()[i];
        v.column = gen1 ? r.I16(e) : r.I32(e);
        v.fill = gen1 ? ConvertGen1Fill(doc, r, e + 2) : ConvertGen2Fill(r, e + 4);
        // No limits are read from the old entry, so each variable gets the fixed range 0 to
        // 1000000.
        v.minimum = 0.0;
        v.maximum = 1000000.0;
    }
    return block;
}

std::unique_ptr<ThematicBlock> Bar(CPlotDoc* doc, const OldRecord& r, BOOL gen1)
{
    const size_t entries = gen1 ? 42 : 63, entry = gen1 ? 36 : 48;
    const int n = EntryCount(r, gen1 ? r.I16(0) : r.I32(1), CHART_MAX_VARIABLES, entries, entry);
    std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_BAR, BarBlockSize(n)));
    BarBlock* b = block->Bar();
    b->h.column = n;
    if (gen1) {
        b->h.flags = 2;
        b->offsetType = (uint16_t)r.I16(2);
        b->offsetX = r.I16(4);
        b->offsetY = -r.I16(6);
        b->line = ConvertGen1Line(r, 8);
    } else {
        b->h.flags = r.U8(0);
        CopyDoubles(r, 5, &b->value1, &b->value2);
        b->offsetType = r.U16(21);
        b->offsetX = r.I32(23);
        b->offsetY = -r.I32(27);
        b->line = ConvertGen2Line(r, 31);
    }
    for (int i = 0; i < n; ++i) {
        const size_t e = entries + entry * (size_t)i;
        BarVariable& v = b->Variables()[i];
        // The pointers stand in file order. The four numbers are 2 bytes apart in the first
        // generation and 4 in the second, so barWidth is at e + 2 or e + 4.
        int32_t* values[4] = {&v.column, &v.barWidth, &v.minHeight, &v.maxHeight};
        for (int k = 0; k < 4; ++k)
            *values[k] = gen1 ? r.I16(e + 2 * k) : r.I32(e + 4 * k);
        // The doubles follow the four numbers and the fill follows the doubles: 8 + 16 + 12 = 36
        // bytes, or 16 + 16 + 16 = 48.
        CopyDoubles(r, e + (gen1 ? 8 : 16), &v.dataMin, &v.dataMax);
        v.fill = gen1 ? ConvertGen1Fill(doc, r, e + 24) : ConvertGen2Fill(r, e + 32);
    }
    return block;
}

std::unique_ptr<ThematicBlock> Symbol(const OldRecord& r, BOOL gen1)
{
    std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_SYMBOL, sizeof(SymbolBlock)));
    SymbolBlock* b = block->Symbol();
    if (gen1) {
        b->h.column = r.I16(0);
        // Bit 0x02 is forced on whatever the record holds: stored flags of 0x01 become 0x03.
        b->h.flags = (uint8_t)(r.U8(2) | 0x02);
        b->minSize = r.I16(4);
        b->maxSize = r.I16(6);
        CopyDoubles(r, 46, &b->dataMin, &b->dataMax);
        b->originX = r.I16(12);
        b->originY = r.I16(14);
        b->offsetX = r.I16(16);
        b->offsetY = -r.I16(18);
        // The first generation gives a one-byte symbol code and two colors; font and size are not
        // read from it and get the fixed values -1 and 10.
        b->symbol.font = -1;
        b->symbol.number = MapGen1SymbolCode(r.U8(3));
        b->symbol.size = 10.0;
        b->symbol.fill = r.U32(38);
        b->symbol.line = r.U32(20);
    } else {
        b->h.column = r.I32(0);
        b->h.flags = r.U8(4);
        b->minSize = r.I32(5);
        b->maxSize = r.I32(9);
        CopyDoubles(r, 45, &b->dataMin, &b->dataMax);
        b->originX = r.I32(13);
        b->originY = r.I32(17);
        b->offsetX = r.I32(21);
        b->offsetY = -r.I32(25);
        b->symbol = ConvertGen2Symbol(r, 29);
    }
    return block;
}

std::unique_ptr<ThematicBlock> Prism(const OldRecord& r, BOOL gen1)
{
    std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_PRISM, sizeof(PrismBlock)));
    PrismBlock* b = block->Prism();
    // The second generation has a flags byte at 12, which moves its 32-bit column to 13. The first
    // has a 16-bit column at 12 and gets flags 1.
    b->prismFlags = gen1 ? 1 : r.U8(12);
    b->column = gen1 ? r.I16(12) : r.I32(13);
    int16_t* words[5] = {&b->zMin, &b->zMax, &b->rotation, &b->tilt, &b->distance};
    for (int k = 0; k < 5; ++k)
        *words[k] = r.I16(2 + 2 * (size_t)k);
    // Distances below 5, negative ones included, are raised to 5.
    if (b->distance < 5)
        b->distance = 5;
    // Nothing from here on is read from the record; every prism block gets the same values. The
    // memcpy sizes come from the local arrays, so these must not outgrow the block's fields.
    b->dataMin = 0.0;
    b->dataMax = 0.0;
    b->lightH = -45.0;
    b->lightV = 65.0;
    const uint32_t colors1[3] = {0xFFFFFF, 0xFFFFFF, 0};
    const uint32_t colors2[4] = {0xFF0000, 0xFFFFFF, 0xFF0000, 0xFF0000};
    const uint32_t colors3[4] = {0, 0xFFFFFF, 0xFF0000, 0xFF};
    memcpy(b->colors1, colors1, sizeof colors1);
    b->materialFlags = 12;
    memcpy(b->colors2, colors2, sizeof colors2);
    b->value1 = 80.0;
    memcpy(b->colors3, colors3, sizeof colors3);
    b->value2 = 80.0;
    b->colorMethod = 2;
    b->colorColumnFlags = 0;
    b->colorColumn = 3;
    b->classMethod = 2;
    b->numClasses = 0;
    b->classTable = 0;
    return block;
}

std::unique_ptr<ThematicBlock> Pin(CPlotDoc* doc, const BYTE* parameters)
{
    // parameters must point to at least 76 bytes: the record copies that many before any of its
    // checks can apply.
    const OldRecord p(parameters, 76);
    std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_PIN, sizeof(PinBlock)));
    PinBlock* b = block->Pin();
    const uint16_t flags = p.U16(0);
    // Bit 0 stays, bit 2 moves to bit 1, bit 3 moves to bit 2 and the rest is dropped: 0x0D gives
    // 1 | 2 | 4 = 7, and 0x02 gives 0.
    b->flags = (uint16_t)((flags & 1) | ((flags >> 1) & 2) | ((flags >> 1) & 4));
    b->column = 0;
    b->labelColumn = p.I32(6);
    b->xColumn = p.I32(10);
    b->yColumn = p.I32(14);
    b->labelFrequency = 1;
    b->symbolAngle = 0;
    b->labelAngle = 0;
    b->offsetType = p.U16(18);
    b->offsetX = p.I32(20);
    b->offsetY = -p.I32(24);
    b->font = ConvertGen2Font(doc, p, 28, TRUE);
    b->labelFormat = LabelFormat();
    b->append = 1;
    b->classMethod = 2;
    b->numClasses = 1;
    // numClasses = 1 promises one table entry, this zeroed PinClass. It is attached to the block
    // before its symbol is read, so the block already holds it if that read throws.
    PinClass* classes = (PinClass*)MemAlloc(sizeof(PinClass));
    memset(classes, 0, sizeof(PinClass));
    block->m_pTable = classes;
    classes->symbol = ConvertGen2Symbol(p, 44);
    return block;
}

// Hands the block to the layer. The conversion is finished by now, so a corrupt record throws
// while the layer still has its old block. A null block leaves the layer with none.
void StoreThematic(PlotLayer* layer, std::unique_ptr<ThematicBlock> block)
{
    delete layer->m_pThematic;
    layer->m_pThematic = block.release();
}

// The layer's map type picks the converter, so it must be set before the call. A type without a
// converter, or a first-generation pin layer, gives a null block, and the layer's previous block
// is still deleted.
void ConvertThematic(OldMapImport& import, PlotLayer* layer, OldLayerContent& content, BOOL gen1)
{
    CPlotDoc* doc = import.doc;
    const OldRecord& r = content.thematic;
    std::unique_ptr<ThematicBlock> block;
    switch (layer->m_wMapType) {
    case MAP_HATCH: block = Hatch(doc, r, gen1); break;
    case MAP_DENSITY: block = Density(doc, r, gen1); break;
    case MAP_PIE: block = Pie(doc, r, gen1); break;
    case MAP_BAR: block = Bar(doc, r, gen1); break;
    case MAP_SYMBOL: block = Symbol(r, gen1); break;
    case MAP_PRISM: block = Prism(r, gen1); break;
    case MAP_PIN:
        if (!gen1)
            block = Pin(doc, content.pinParameters);
        break;
    default: break;
    }
    StoreThematic(layer, std::move(block));
}

// Owns the post-data block while its entries are converted, so that a throw midway frees it. Pass
// it by reference: a copy would free the same block again.
struct HeldPostData {
    explicit HeldPostData(UINT count) : block(NewPostDataBlock(count)) {}
    ~HeldPostData() { MemFree(block); }
    PostDataBlock* block;
};

void StorePostData(PlotLayer* layer, HeldPostData& held)
{
    MemFree(layer->m_pPostData);
    layer->m_pPostData = held.block;
    // The layer owns the block now; without this the destructor would free what the layer points
    // to.
    held.block = NULL;
}

void ConvertGen2PostData(OldMapImport& import, PlotLayer* layer, const OldRecord& r)
{
    const size_t entry = 177;
    // The limit r.Size() / entry bounds the count before the exact test. 356 bytes give a limit of
    // 2, but two entries need 4 + 354 = 358, so a count of 2 is corrupt there.
    const int n = EntryCount(r, r.U32(0), r.Size() / entry, 4, entry);
    HeldPostData held((UINT)n);
    for (int i = 0; i < n; ++i) {
        const size_t e = 4 + entry * (size_t)i;
        PostVariable& v = held.block->Variables()[i];
        v.reserved = r.U16(e);
        v.column = r.I32(e + 2);
        v.position = r.U16(e + 6);
        v.xColumn = r.U16(e + 8);
        v.yColumn = r.U16(e + 10);
        v.placement = r.U16(e + 12);
        v.offsetX = r.I32(e + 14);
        v.offsetY = -r.I32(e + 18);
        v.font = ConvertGen2Font(import.doc, r, e + 69, TRUE);
        v.labelFormat = CopyOldLabelFormat(r, e + 109);
    }
    StorePostData(layer, held);
}

void ConvertGen1PostData(OldMapImport& import, PlotLayer* layer, const OldRecord& r, const OldFontNames& names)
{
    const size_t entry = 66;
    static const Gen1FontFields POST_FONT = {37, 39, 40, 52, 56, 60};
    const int n = EntryCount(r, r.I16(0), r.Size() / entry, 2, entry);
    HeldPostData held((UINT)n);
    for (int i = 0; i < n; ++i) {
        const size_t e = 2 + entry * (size_t)i;
        PostVariable& v = held.block->Variables()[i];
        v.reserved = r.U16(e);
        v.column = r.I16(e + 2);
        // Code 0x67 becomes 1 and any other code becomes 0.
        v.position = r.I16(e + 4) == 0x67 ? 1 : 0;
        v.xColumn = r.U16(e + 6);
        v.yColumn = r.U16(e + 8);
        v.placement = r.U16(e + 10);
        v.offsetX = r.I16(e + 12);
        v.offsetY = -r.I16(e + 14);
        v.font = ConvertGen1Font(import.doc, r, e, POST_FONT, names);
        v.labelFormat = LabelFormat();
    }
    StorePostData(layer, held);
}

} // namespace

void ConvertGen2LayerBlocks(OldMapImport& import, PlotLayer* layer, OldLayerContent& content)
{
    // Pin layers are converted from content.pinParameters and not from content.thematic, so they
    // must get through even when hasThematic is false.
    if (content.hasThematic || layer->m_wMapType == MAP_PIN)
        ConvertThematic(import, layer, content, FALSE);
    if (content.hasPostData)
        ConvertGen2PostData(import, layer, content.postData);
}

void ConvertGen1LayerBlocks(OldMapImport& import, PlotLayer* layer, OldLayerContent& content)
{
    if (content.hasThematic)
        ConvertThematic(import, layer, content, TRUE);
    if (content.hasPostData)
        ConvertGen1PostData(import, layer, content.postData, content.fontNames);
}
