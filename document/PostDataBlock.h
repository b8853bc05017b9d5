// A layer's posted data: a MemAlloc block of a u32 count and that many packed 114-byte variable
// records, with its archive form and its copy into another document.
#pragma once
#include <afx.h>
#include <cstdint>
#include "core/settings/Attrib.h"
#include "core/settings/labfmt.h"

class CPlotDoc;

#pragma pack(push, 1)
struct PostVariable {
    uint16_t reserved;
    int32_t column;
    uint16_t position;    // 0 centroid, 1 data coordinates
    uint16_t xColumn;
    uint16_t yColumn;
    uint16_t placement;
    int32_t offsetX;
    int32_t offsetY;
    FONTBUNDLE font;
    LabelFormat labelFormat;
};

struct PostDataBlock {
    uint32_t count;
    PostVariable* Variables() { return (PostVariable*)(this + 1); }
};
#pragma pack(pop)
static_assert(sizeof(PostVariable) == 114 && sizeof(PostDataBlock) == 4, "posted data layout");

// 4 + 114 x count.
UINT PostDataBlockSize(UINT count);
// A zero-filled block of count variables.
PostDataBlock* NewPostDataBlock(UINT count);

// Storing writes a u32 byte size (0 for none), the count and the records field by field, and
// returns NULL; loading returns the block read or NULL. A size other than 4 + 114 x count, a
// number format of an unknown type or a prefix or suffix longer than its field is a damaged file
// (CArchiveException badIndex).
PostDataBlock* SerializePostDataBlock(CArchive& ar, PostDataBlock* block);
// A copy whose font faces refer to the target document's font table; NULL for NULL.
PostDataBlock* CopyPostDataBlock(const PostDataBlock* block, CPlotDoc* source, CPlotDoc* target);
