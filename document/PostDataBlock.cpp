/*
 * Allocates, archives and copies a layer's posted variables, kept as a count followed directly by
 * that many packed records. Storing writes the byte size, the count and then each record field by
 * field. Loading checks the size against the count, gathers the records one by one and allocates
 * the block only after the last has been read. Copying duplicates the bytes and then moves each
 * record's font over to the target document's table.
 */
#include "PostDataBlock.h"
#include "core/services/Memory.h"
#include "PlotDoc.h"
#include "ThematicBlock.h"
#include <cstring>
#include <vector>

namespace {

// A prefix or suffix of the record: a WORD length within the field, then the characters.
void LoadPostAffix(CArchive& ar, char* out)
{
    WORD length;
    ar >> length;
    // The field also holds the terminating zero, so the longest text accepted is LABEL_AFFIX_SIZE
    // - 1 characters.
    if (length >= LABEL_AFFIX_SIZE)
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (length && ar.Read(out, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    out[length] = '\0';
}

// The posted record's number format, refused when its type or texts do not fit.
void LoadPostLabelFormat(CArchive& ar, LabelFormat& f)
{
    // Zeroing first leaves the bytes behind a short prefix or suffix defined.
    memset((void*)&f, 0, sizeof f);
    ar >> f.type >> f.decimals >> f.flags;
    if (f.type > LABEL_TEXT)
        AfxThrowArchiveException(CArchiveException::badIndex);
    LoadPostAffix(ar, f.prefix);
    LoadPostAffix(ar, f.suffix);
}

} // namespace

UINT PostDataBlockSize(UINT count)
{
    return (UINT)(sizeof(PostDataBlock) + count * sizeof(PostVariable));
}

PostDataBlock* NewPostDataBlock(UINT count)
{
    UINT size = PostDataBlockSize(count);
    PostDataBlock* block = (PostDataBlock*)MemAlloc(size);
    memset(block, 0, size);
    block->count = count;
    return block;
}

PostDataBlock* SerializePostDataBlock(CArchive& ar, PostDataBlock* block)
{
    if (ar.IsStoring()) {
        if (!block) {
            ar << (DWORD)0;
            return NULL;
        }
        ar << (DWORD)PostDataBlockSize(block->count) << (DWORD)block->count;
        for (UINT i = 0; i < block->count; ++i) {
            PostVariable v;
            memcpy(&v, &block->Variables()[i], sizeof v);
            ar << (WORD)v.reserved << (LONG)v.column << (WORD)v.position << (WORD)v.xColumn << (WORD)v.yColumn
               << (WORD)v.placement << (LONG)v.offsetX << (LONG)v.offsetY;
            StoreFontBundle(ar, v.font);
            StoreLabelFormat(ar, v.labelFormat);
        }
        return NULL;
    }
    DWORD size, count;
    ar >> size;
    if (size == 0)
        return NULL;
    ar >> count;
    // The first test bounds the count at 37,675,151, so that 4 + 114 x count still fits in 32
    // bits; only then is the product compared. A count of 2 needs a size of 232.
    if (count > (0xFFFFFFFFu - sizeof(PostDataBlock)) / sizeof(PostVariable) || size != PostDataBlockSize(count))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Variables are gathered as they are read, so a damaged count cannot claim memory the file
    // does not hold.
    std::vector<PostVariable> variables;
    for (UINT i = 0; i < count; ++i) {
        PostVariable v;
        memset((void*)&v, 0, sizeof v);
        WORD reserved, position, x, y, placement;
        LONG column, offsetX, offsetY;
        ar >> reserved >> column >> position >> x >> y >> placement >> offsetX >> offsetY;
        // The stored word is read to keep the archive in step, then dropped: a loaded record holds
        // 0 here.
        v.reserved = 0;
        v.column = column;
        v.position = position;
        v.xColumn = x;
        v.yColumn = y;
        v.placement = placement;
        v.offsetX = offsetX;
        v.offsetY = offsetY;
        LoadFontBundle(ar, v.font);
        LoadPostLabelFormat(ar, v.labelFormat);
        variables.push_back(v);
    }
    // A stored count of 0 with size 4 yields an empty block, not NULL; the copy is skipped because
    // an empty vector's data pointer may be null.
    PostDataBlock* read = NewPostDataBlock(count);
    if (count)
        memcpy((void*)read->Variables(), variables.data(), count * sizeof(PostVariable));
    return read;
}

PostDataBlock* CopyPostDataBlock(const PostDataBlock* block, CPlotDoc* source, CPlotDoc* target)
{
    if (!block)
        return NULL;
    PostDataBlock* copy = (PostDataBlock*)MemDup(block);
    for (UINT i = 0; i < copy->count; ++i) {
        PostVariable v;
        memcpy(&v, &copy->Variables()[i], sizeof v);
        // The duplicated index still refers to the source's font table, so both documents must be
        // alive during the copy.
        target->RemapFontIndex(&source->m_fontTable, &v.font);
        memcpy(&copy->Variables()[i], &v, sizeof v);
    }
    return copy;
}
