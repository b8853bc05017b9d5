/*
 * Reads, writes, sizes and copies the records behind the thematic map kinds, some of which end in
 * a variable number of entries. SerializeThematicBlock handles both directions: it writes or
 * checks a byte size, then hands the block to the serializer of its kind, where the order of the
 * calls is the file layout. Blocks are checked against their own counts before they are stored or
 * copied, while loading checks sizes and counts as they arrive and throws an archive exception on
 * damage. CopyThematicBlock works in memory and then remaps the style indices to the target
 * document. Each block owns its record, a table and two caches.
 */
#include "ThematicBlock.h"
#include "core/services/Memory.h"
#include "PlotDoc.h"
#include "core/services/error.h"
#include <cstring>
#include <vector>

namespace {

// Used for sizes and counts that contradict each other; data that simply ends too early raises
// endOfFile instead.
[[noreturn]] void ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

// Record size of a kind with n entries; damage when n is negative or the size passes 32 bits.
UINT SizeWithEntries(UINT fixed, UINT entry, long long n)
{
    if (n < 0)
        ThrowDamaged();
    // The sum is done in 64 bits so that a huge count cannot wrap to a small size: 268435456
    // entries of 16 bytes come to 4294967296, which 32 bits would turn into 0.
    unsigned long long size = fixed + entry * (unsigned long long)n;
    if (size > 0xFFFFFFFFull)
        ThrowDamaged();
    return (UINT)size;
}

// The record without its trailing entries, so for hatch, pie and bar maps this is only the
// minimum. Zero means the map type has no record.
UINT FixedSize(UINT mapType)
{
    switch (mapType) {
    case MAP_HATCH: return sizeof(HatchBlock);
    case MAP_DENSITY: return sizeof(DensityBlock);
    case MAP_PIE: return sizeof(PieBlock);
    case MAP_BAR: return sizeof(BarBlock);
    case MAP_SYMBOL: return sizeof(SymbolBlock);
    case MAP_PRISM: return sizeof(PrismBlock);
    case MAP_PIN: return sizeof(PinBlock);
    case MAP_LINEGRAPH: return sizeof(LineGraphBlock);
    case MAP_FLOW: return sizeof(FlowBlock);
    default: return 0;
    }
}

// The archive's scalar operators for fields of any width.
template <class T> void Field(CArchive& ar, T& v);
// The general template has no body, so a field type without a specialization fails to link instead
// of being archived at some other width. The casts pick the archive operator of the same width.
template <> void Field(CArchive& ar, uint8_t& v) { ar.IsStoring() ? ar << (BYTE)v : ar >> (BYTE&)v; }
template <> void Field(CArchive& ar, uint16_t& v) { ar.IsStoring() ? ar << (WORD)v : ar >> (WORD&)v; }
template <> void Field(CArchive& ar, int16_t& v) { ar.IsStoring() ? ar << (WORD)v : ar >> (WORD&)v; }
template <> void Field(CArchive& ar, int32_t& v) { ar.IsStoring() ? ar << (LONG)v : ar >> (LONG&)v; }
template <> void Field(CArchive& ar, uint32_t& v) { ar.IsStoring() ? ar << (DWORD)v : ar >> (DWORD&)v; }
template <> void Field(CArchive& ar, float& v) { ar.IsStoring() ? ar << v : ar >> v; }
template <> void Field(CArchive& ar, double& v) { ar.IsStoring() ? ar << v : ar >> v; }

// Archives its arguments from left to right, one list serving both directions. Reordering the
// arguments of a call, or adding one, therefore changes the file format.
template <class T, class... Rest>
void Fields(CArchive& ar, T& first, Rest&... rest)
{
    Field(ar, first);
    if constexpr (sizeof...(Rest) > 0)
        Fields(ar, rest...);
}

void Bundle(CArchive& ar, LINEBUNDLE& b) { ar.IsStoring() ? StoreLineBundle(ar, b) : LoadLineBundle(ar, b); }
void Bundle(CArchive& ar, FILLBUNDLE& b) { ar.IsStoring() ? StoreFillBundle(ar, b) : LoadFillBundle(ar, b); }
void Bundle(CArchive& ar, FONTBUNDLE& b) { ar.IsStoring() ? StoreFontBundle(ar, b) : LoadFontBundle(ar, b); }
void Bundle(CArchive& ar, SymbolSpec& b) { ar.IsStoring() ? StoreSymbolBundle(ar, b) : LoadSymbolBundle(ar, b); }
void Bundle(CArchive& ar, LabelFormat& f)
{
    if (ar.IsStoring())
        StoreLabelFormat(ar, f);
    else
        LoadCleanLabelFormat(ar, f);
}

} // namespace

// Only the used part of each string is copied, into zeroed buffers, so the bytes after the
// terminators are zero and not leftovers of the loaded copy.
void LoadCleanLabelFormat(CArchive& ar, LabelFormat& f)
{
    LabelFormat loaded;
    LoadLabelFormat(ar, loaded);
    f.type = loaded.type;
    f.decimals = loaded.decimals;
    f.flags = loaded.flags;
    memset(f.prefix, 0, sizeof f.prefix);
    memset(f.suffix, 0, sizeof f.suffix);
    strcpy(f.prefix, loaded.prefix);
    strcpy(f.suffix, loaded.suffix);
}

namespace {

// The header's tag is not archived; SerializeThematicBlock sets it from the map type before the
// reader runs.
void Header(CArchive& ar, ThemeHeader& h)
{
    Fields(ar, h.flags, h.column);
}

// A table as a DWORD byte size and its entries; the size must be entrySize x count.
template <class Entry>
void Table(CArchive& ar, void** table, long long count, void (*entry)(CArchive&, Entry&))
{
    // A negative count is taken as no entries, so on loading only a size of zero passes with it.
    // The caller must have archived the count before the table.
    UINT n = count > 0 ? (UINT)count : 0;
    if (ar.IsStoring()) {
        // A table shorter than its count is not written: the reader would refuse it.
        if (!*table || MemSize(*table) < (size_t)n * sizeof(Entry))
            n = 0;
        // This size is measured in memory, but the entries follow field by field, so it need not
        // equal the bytes written and cannot be used to skip the table.
        ar << (DWORD)(n * sizeof(Entry));
        for (UINT i = 0; i < n; ++i)
            entry(ar, ((Entry*)*table)[i]);
        return;
    }
    DWORD size;
    ar >> size;
    // No table at all, or exactly one entry per count.
    if (size == 0)
        return;
    // With entries of, say, 40 bytes and a count of 3, only 120 is accepted.
    if (size != SizeWithEntries(0, sizeof(Entry), n))
        ThrowDamaged();
    // Entries are gathered as they are read, so a damaged count cannot claim memory the file
    // does not hold.
    std::vector<BYTE> entries;
    for (UINT i = 0; i < n; ++i) {
        // Growing may move the storage, so the entry's address is worked out anew each time. The
        // added bytes start as zero, padding included.
        entries.resize(entries.size() + sizeof(Entry));
        entry(ar, *(Entry*)(entries.data() + i * sizeof(Entry)));
    }
    *table = MemAlloc(size);
    if (size)
        memcpy(*table, entries.data(), size);
}

// A raw block as a DWORD size and its bytes; on loading it is read past and dropped.
void SkippedBlock(CArchive& ar, void* block)
{
    if (ar.IsStoring()) {
        UINT size = block ? (UINT)MemSize(block) : 0;
        ar << (DWORD)size;
        if (size)
            ar.Write(block, size);
        return;
    }
    DWORD size;
    ar >> size;
    // A fixed buffer means the size read never leads to an allocation. A size of 10000 is read as
    // 4096, 4096 and 1808 bytes; one that runs past the end of the file stops at the first short
    // read.
    BYTE buffer[4096];
    while (size > 0) {
        UINT n = size < sizeof buffer ? size : (UINT)sizeof buffer;
        if (ar.Read(buffer, n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        size -= n;
    }
}

void PinClassEntry(CArchive& ar, PinClass& c)
{
    Fields(ar, c.value0, c.values[0], c.values[1], c.values[2], c.value4);
    Bundle(ar, c.symbol);
}

void PointEntry(CArchive& ar, LineGraphPoint& p)
{
    Fields(ar, p.value, p.point.x, p.point.y);
}

// Archived as raw bytes, with no conversion of single fields, so the layout in memory is the
// layout in the file.
void PrismClassEntry(CArchive& ar, BYTE (&entry)[PRISM_CLASS_SIZE])
{
    if (ar.IsStoring())
        ar.Write(entry, PRISM_CLASS_SIZE);
    else if (ar.Read(entry, PRISM_CLASS_SIZE) != PRISM_CLASS_SIZE)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Naming the array type lets Table treat a whole class as one entry, both for sizeof and for
// indexing.
typedef BYTE PrismClass[PRISM_CLASS_SIZE];

} // namespace

// Derives the size from the counts inside the block, so the block must already be known to hold
// its fixed part. The two hatch counts are added in 64 bits to keep the sum from overflowing.
static UINT ThematicRecordSize(UINT mapType, const ThematicBlock* block)
{
    switch (mapType) {
    case MAP_HATCH:
        return SizeWithEntries(sizeof(HatchBlock), sizeof(HatchRange),
                               (long long)block->Hatch()->numRanges + block->Hatch()->specialRanges);
    case MAP_PIE:
        return PieBlockSize(block->Pie()->h.column);
    case MAP_BAR:
        return BarBlockSize(block->Bar()->h.column);
    default:
        return FixedSize(mapType);
    }
}

// A block that does not hold the record its kind and counts call for is never walked.
static void RequireConsistent(const ThematicBlock* block, UINT mapType)
{
    // The fixed part is checked first because the counts read below lie inside it.
    if (block->GetMapType() != mapType || block->GetSize() < FixedSize(mapType))
        THROW_ERROR(-1);
    UINT size;
    // Bad counts raise an archive exception, but here the fault lies in a block in memory, so it
    // is turned into the internal error. MFC exceptions caught by pointer have to be deleted by
    // the handler.
    try {
        size = ThematicRecordSize(mapType, block);
    } catch (CArchiveException* e) {
        e->Delete();
        THROW_ERROR(-1);
    }
    // Spare room is refused as well as missing room: a pie block with 3 variables must be exactly
    // its fixed part plus 3 entries.
    if (size != block->GetSize())
        THROW_ERROR(-1);
}

// The count includes the special ranges. Like the pie and bar versions, it throws an archive
// exception for a negative count.
UINT HatchBlockSize(int ranges)
{
    return SizeWithEntries(sizeof(HatchBlock), sizeof(HatchRange), ranges);
}

UINT PieBlockSize(int variables)
{
    return SizeWithEntries(sizeof(PieBlock), sizeof(PieVariable), variables);
}

UINT BarBlockSize(int variables)
{
    return SizeWithEntries(sizeof(BarBlock), sizeof(BarVariable), variables);
}

// An archive with no plot document attached counts as current, so the readers then expect every
// field of the newest layout.
DWORD ArchiveFileVersion(CArchive& ar)
{
    CPlotDoc* doc = dynamic_cast<CPlotDoc*>(ar.m_pDocument);
    return doc ? doc->m_dwFileVersion : FILE_VERSION_CURRENT;
}

// The record starts zeroed, so fields that no serializer reads have a defined value. The table and
// caches start as NULL, which lets a block be deleted at any stage of loading or copying.
ThematicBlock::ThematicBlock(UINT mapType, UINT size)
    : m_pTable(NULL), m_nMapType(mapType), m_pData(MemAlloc(size))
{
    m_pCache[0] = m_pCache[1] = NULL;
    memset(m_pData, 0, size);
}

ThematicBlock::~ThematicBlock()
{
    MemFree(m_pTable);
    MemFree(m_pCache[0]);
    MemFree(m_pCache[1]);
    MemFree(m_pData);
}

// The size is not stored anywhere; it is that of the allocation, which is why the allocation must
// match the record exactly.
UINT ThematicBlock::GetSize() const
{
    return (UINT)MemSize(m_pData);
}

// The data may move, so a record pointer fetched before the call must be fetched again. Added
// bytes are zeroed.
void ThematicBlock::Resize(UINT size)
{
    UINT old = GetSize();
    m_pData = MemRealloc(m_pData, size);
    if (size > old)
        memset((BYTE*)m_pData + old, 0, size - old);
}

// A deep copy whose style indices still refer to the source document. If a later duplication
// throws, deleting the copy releases what it already holds.
ThematicBlock* ThematicBlock::Duplicate() const
{
    ThematicBlock* copy = new ThematicBlock(m_nMapType, GetSize());
    try {
        memcpy(copy->m_pData, m_pData, GetSize());
        copy->m_pTable = MemDup(m_pTable);
        copy->m_pCache[0] = MemDup(m_pCache[0]);
        copy->m_pCache[1] = MemDup(m_pCache[1]);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void SerializeHatchBlock(CArchive& ar, ThematicBlock** block)
{
    HatchBlock* b = (*block)->Hatch();
    Header(ar, b->h);
    Fields(ar, b->rangeType, b->drawType, b->width, b->numRanges, b->specialRanges);
    Bundle(ar, b->minFill);
    Bundle(ar, b->maxFill);
    // Both counts must hold: a negative one balanced by the other would index outside the block.
    if (ar.IsLoading() && (b->numRanges < 0 || b->specialRanges < 0 || b->specialRanges > 2 ||
                           (*block)->GetSize() != SizeWithEntries(sizeof(HatchBlock), sizeof(HatchRange),
                                                                  (long long)b->numRanges + b->specialRanges)))
        ThrowDamaged();
    for (int i = 0; i < b->RangeCount(); ++i) {
        HatchRange& r = b->Ranges()[i];
        Fields(ar, r.kind, r.minimum, r.maximum, r.share, r.count);
        Bundle(ar, r.fill);
    }
}

void SerializeDensityBlock(CArchive& ar, ThematicBlock** block)
{
    DensityBlock* b = (*block)->Density();
    Header(ar, b->h);
    Bundle(ar, b->fill);
    Bundle(ar, b->line);
    Fields(ar, b->dotRadius, b->maxDots, b->dotValue);
}

void SerializePieBlock(CArchive& ar, ThematicBlock** block)
{
    PieBlock* b = (*block)->Pie();
    Header(ar, b->h);
    // The block arrives with only its fixed part and grows once the count is known; the variables
    // below would otherwise be read past its end.
    if (ar.IsLoading()) {
        // No more variables than a pie map can have: the count sizes the block and the drawing.
        if (b->h.column < 0 || b->h.column > CHART_MAX_VARIABLES)
            ThrowDamaged();
        (*block)->Resize(PieBlockSize(b->h.column));
        b = (*block)->Pie();
    }
    Fields(ar, b->minDiameter, b->maxDiameter, b->dataMin, b->dataMax, b->offsetType, b->offsetX, b->offsetY);
    Bundle(ar, b->line);
    Bundle(ar, b->font);
    // Files older than 0x101 hold no limits for the variables, which then get 0 to 1000000.
    BOOL limits = ar.IsStoring() || ArchiveFileVersion(ar) >= 0x101;
    for (int i = 0; i < b->h.column; ++i) {
        PieVariable& v = b->Variables()[i];
        Field(ar, v.column);
        Bundle(ar, v.fill);
        if (limits) {
            Fields(ar, v.minimum, v.maximum);
        } else {
            v.minimum = 0.0;
            v.maximum = 1000000.0;
        }
    }
}

void SerializeBarBlock(CArchive& ar, ThematicBlock** block)
{
    BarBlock* b = (*block)->Bar();
    Header(ar, b->h);
    // Unlike the pie block, this one was allocated at the size given in the file, so the count
    // must agree with it before the loop may index the variables.
    if (ar.IsLoading() && (*block)->GetSize() != BarBlockSize(b->h.column))
        ThrowDamaged();
    Fields(ar, b->value1, b->value2, b->offsetType, b->offsetX, b->offsetY);
    Bundle(ar, b->line);
    for (int i = 0; i < b->h.column; ++i) {
        BarVariable& v = b->Variables()[i];
        Fields(ar, v.column, v.barWidth, v.minHeight, v.maxHeight, v.dataMin, v.dataMax);
        Bundle(ar, v.fill);
    }
}

void SerializeSymbolBlock(CArchive& ar, ThematicBlock** block)
{
    SymbolBlock* b = (*block)->Symbol();
    Header(ar, b->h);
    Fields(ar, b->minSize, b->maxSize, b->dataMin, b->dataMax, b->originX, b->originY, b->offsetX, b->offsetY);
    Bundle(ar, b->symbol);
}

void SerializePrismBlock(CArchive& ar, ThematicBlock** block)
{
    ThematicBlock* t = *block;
    // The size in the file only says that a record exists and is not compared, so the record is
    // set to its present size here, before the pointer to it is taken.
    if (ar.IsLoading())
        t->Resize(sizeof(PrismBlock));
    PrismBlock* b = t->Prism();
    Fields(ar, b->prismFlags, b->column, b->zMin, b->zMax, b->rotation, b->tilt, b->distance, b->dataMin,
           b->dataMax, b->lightH, b->lightV);
    Fields(ar, b->colors1[0], b->colors1[1], b->colors1[2], b->materialFlags);
    Fields(ar, b->colors2[0], b->colors2[1], b->colors2[2], b->colors2[3], b->value1);
    Fields(ar, b->colors3[0], b->colors3[1], b->colors3[2], b->colors3[3], b->value2);
    // The classes came after 0x101, so a file of exactly that version has none, although it does
    // have the pie limits. Older files get fixed defaults and no classes.
    if (ar.IsStoring() || ArchiveFileVersion(ar) > 0x101) {
        Fields(ar, b->colorMethod, b->colorColumnFlags, b->colorColumn, b->classMethod, b->numClasses);
        // Table accepts an empty table whatever the count, so a loaded block can have classes
        // counted but m_pTable still NULL.
        Table<PrismClass>(ar, &t->m_pTable, b->numClasses, PrismClassEntry);
    } else {
        b->colorMethod = 2;
        b->colorColumnFlags = 0;
        b->colorColumn = 3;
        b->classMethod = 2;
        b->numClasses = 0;
    }
    Fields(ar, b->rect[0], b->rect[1], b->rect[2], b->rect[3], b->value3, b->value4, b->value5, b->value6);
    Fields(ar, b->grect.left, b->grect.top, b->grect.right, b->grect.bottom);
    // The caches must be read past even though they are dropped, or whatever follows in the
    // archive would be read from the wrong place. A loaded block starts with both caches NULL.
    SkippedBlock(ar, t->m_pCache[0]);
    SkippedBlock(ar, t->m_pCache[1]);
}

void SerializePinBlock(CArchive& ar, ThematicBlock** block)
{
    ThematicBlock* t = *block;
    PinBlock* b = t->Pin();
    Fields(ar, b->flags, b->column, b->labelColumn, b->xColumn, b->yColumn, b->labelFrequency, b->symbolAngle,
           b->labelAngle, b->offsetType, b->offsetX, b->offsetY);
    Bundle(ar, b->font);
    Bundle(ar, b->labelFormat);
    Fields(ar, b->append, b->classMethod, b->numClasses);
    // The count is taken as signed 16 bits: 0xFFFF becomes -1 and so means no entries, not 65535.
    // CopyThematicBlock reads it the same way.
    Table<PinClass>(ar, &t->m_pTable, (int16_t)b->numClasses, PinClassEntry);
}

void SerializeLineGraphBlock(CArchive& ar, ThematicBlock** block)
{
    ThematicBlock* t = *block;
    LineGraphBlock* b = t->LineGraph();
    Header(ar, b->h);
    Bundle(ar, b->graphFill);
    Bundle(ar, b->graphLine);
    Bundle(ar, b->profileFill);
    Bundle(ar, b->profileLine);
    Fields(ar, b->width, b->graphHeight, b->baseHeight, b->dataMin, b->dataMax, b->numPoints, b->offsetType,
           b->offsetX, b->offsetY);
    Table<LineGraphPoint>(ar, &t->m_pTable, b->numPoints, PointEntry);
    // A profile count must come with its points.
    if (ar.IsLoading() && b->numPoints != 0 && !t->m_pTable)
        ThrowDamaged();
}

void SerializeFlowBlock(CArchive& ar, ThematicBlock** block)
{
    FlowBlock* b = (*block)->Flow();
    Header(ar, b->h);
    Fields(ar, b->minWidth, b->maxWidth, b->dataMin, b->dataMax);
    Bundle(ar, b->line);
    Fields(ar, b->startStyle, b->endStyle, b->endSize);
}

// Storing returns NULL; loading returns a new block that belongs to the caller, or NULL when the
// file holds none.
ThematicBlock* SerializeThematicBlock(CArchive& ar, ThematicBlock* block, UINT mapType)
{
    typedef void (*KindSerializer)(CArchive&, ThematicBlock**);
    // Indexed by the map type less MAP_HATCH, so the order of the entries must follow the map type
    // values.
    static const KindSerializer kinds[] = {SerializeHatchBlock, SerializeDensityBlock, SerializePieBlock,
                                           SerializeBarBlock, SerializeSymbolBlock, SerializePrismBlock,
                                           SerializePinBlock, SerializeLineGraphBlock, SerializeFlowBlock};
    BOOL thematic = IsThematicMapType(mapType);
    if (ar.IsStoring()) {
        // A block on a map that is not thematic is left out, and a size of zero is written in its
        // place.
        if (!thematic)
            block = NULL;
        // Checked before the size goes out, so a refused block leaves nothing half written in the
        // archive.
        if (block)
            RequireConsistent(block, mapType);
        ar << (DWORD)(block ? block->GetSize() : 0);
        if (block)
            kinds[mapType - MAP_HATCH](ar, &block);
        return NULL;
    }
    DWORD size;
    ar >> size;
    // Zero is valid for any map type; a record on a map that is not thematic is damage.
    if (size == 0)
        return NULL;
    if (!thematic)
        ThrowDamaged();
    UINT fixed = FixedSize(mapType);
    BOOL resized = mapType == MAP_PIE || mapType == MAP_PRISM;
    BOOL counted = mapType == MAP_HATCH || mapType == MAP_BAR;
    // The pie and prism readers size the block themselves; the others must hold their record.
    // A counted block is no larger than its most entries allow: a damaged size never allocates.
    const UINT most = mapType == MAP_HATCH ? HatchBlockSize(HATCH_MAX_RANGES + 2) : BarBlockSize(CHART_MAX_VARIABLES);
    // Pie and prism sizes pass unchecked, hatch and bar sizes must lie between the fixed part and
    // the maximum, and the other kinds must match exactly.
    if (!resized && (counted ? size < fixed || size > most : size != fixed))
        ThrowDamaged();
    ThematicBlock* read = new ThematicBlock(mapType, resized ? fixed : size);
    try {
        ((ThemeHeader*)read->GetData())->tag = ThematicTag(mapType);
        kinds[mapType - MAP_HATCH](ar, &read);
    } catch (...) {
        // The readers resize the data inside the block but never replace the block, so this
        // pointer still owns everything read so far.
        delete read;
        throw;
    }
    return read;
}

// Style indices refer to tables of their own document, so without the remapping the copy would
// pick up whatever the target holds at the same index. The caller owns the copy.
ThematicBlock* CopyThematicBlock(const ThematicBlock* block, UINT mapType, CPlotDoc* source, CPlotDoc* target)
{
    if (!block)
        return NULL;
    if (IsThematicMapType(mapType))
        RequireConsistent(block, mapType);
    ThematicBlock* copy = block->Duplicate();
    const zvc::CLineStyleTable* lines = &source->m_lineStyleTable;
    const zvc::CFillPatternTable* fills = &source->m_fillPatternTable;
    const zvc::CFontTable* fonts = &source->m_fontTable;
    switch (mapType) {
    case MAP_HATCH: {
        HatchBlock* b = copy->Hatch();
        target->RemapFillPatternIndex(fills, &b->minFill);
        target->RemapFillPatternIndex(fills, &b->maxFill);
        for (int i = 0; i < b->RangeCount(); ++i)
            target->RemapFillPatternIndex(fills, &b->Ranges()[i].fill);
        break;
    }
    case MAP_DENSITY:
        target->RemapFillPatternIndex(fills, &copy->Density()->fill);
        target->RemapLineStyleIndex(lines, &copy->Density()->line);
        break;
    case MAP_PIE: {
        PieBlock* b = copy->Pie();
        target->RemapLineStyleIndex(lines, &b->line);
        target->RemapFontIndex(fonts, &b->font);
        for (int i = 0; i < b->h.column; ++i)
            target->RemapFillPatternIndex(fills, &b->Variables()[i].fill);
        break;
    }
    case MAP_BAR: {
        BarBlock* b = copy->Bar();
        target->RemapLineStyleIndex(lines, &b->line);
        for (int i = 0; i < b->h.column; ++i)
            target->RemapFillPatternIndex(fills, &b->Variables()[i].fill);
        break;
    }
    case MAP_SYMBOL:
        target->RemapSymbolFontIndex(fonts, &copy->Symbol()->symbol);
        break;
    case MAP_PIN: {
        PinBlock* b = copy->Pin();
        target->RemapFontIndex(fonts, &b->font);
        PinClass* classes = (PinClass*)copy->m_pTable;
        int n = (int16_t)b->numClasses;
        // RequireConsistent looks at the record but not at the table, so the count is cut to what
        // the table holds: 12 classes with room for 10 gives 10. The loop also allows for a
        // missing table.
        if (classes && (size_t)n > MemSize(classes) / sizeof(PinClass))
            n = (int)(MemSize(classes) / sizeof(PinClass));
        for (int i = 0; classes && i < n; ++i)
            target->RemapSymbolFontIndex(fonts, &classes[i].symbol);
        break;
    }
    // The points in the table hold only numbers, so the four styles are all there is to remap.
    case MAP_LINEGRAPH: {
        LineGraphBlock* b = copy->LineGraph();
        target->RemapFillPatternIndex(fills, &b->graphFill);
        target->RemapFillPatternIndex(fills, &b->profileFill);
        target->RemapLineStyleIndex(lines, &b->graphLine);
        target->RemapLineStyleIndex(lines, &b->profileLine);
        break;
    }
    case MAP_FLOW:
        target->RemapLineStyleIndex(lines, &copy->Flow()->line);
        break;
    // Prism blocks end up here and stay plain duplicates.
    default:
        break;
    }
    return copy;
}
