// Reading the blocks of a .bln file into boundary objects.
#include "BlnReader.h"

#include "libs/filters/common/TextScanner.h"

namespace {

// Parses the text block after block and derives each object's type from its vertices, as the
// header's flag is skipped. One bad block fails the whole read, though objects read before it
// remain in the output.
const size_t kMinLineBytes = 4;

bool ReadBlock(CTextScanner& text, BoundaryObject& object)
{
    object.filePosition = (uint32_t)text.Position();
    int32_t count = 0;
    // Checked before the reserve, so a huge count cannot claim memory the text could not fill. The
    // added 1 allows a last line without a line end.
    if (!text.Integer(count) || count < 1 || (size_t)count > text.Remaining() / kMinLineBytes + 1)
        return false;
    text.SkipLine();
    object.points.reserve((size_t)count);
    for (int32_t i = 0; i < count; i++) {
        tagGPOINT p;
        if (text.AtEnd() || !text.Number(p.x))
            return false;
        text.SkipSeparator();
        if (!text.Number(p.y))
            return false;
        text.SkipLine();
        object.points.push_back(p);
    }
    const tagGPOINT& a = object.points.front();
    const tagGPOINT& b = object.points.back();
    if (count == 1) {
        // Three vertices with equal ends stay a curve; a closed triangle has count 4.
        object.type = ZVI_REC_POINT;
    } else if (count >= 4 && a.x == b.x && a.y == b.y) {
        object.type = ZVI_REC_AREA;
        object.partCounts.push_back(count);
    } else {
        object.type = ZVI_REC_CURVE;
    }
    return true;
}

} // namespace

int ReadBlnFile(const uint8_t* bytes, size_t size, BoundaryFile& file)
{
    file = BoundaryFile();
    CTextScanner text(bytes, size);
    while (!text.AtEnd()) {
        BoundaryObject object;
        if (!ReadBlock(text, object))
            return ZVI_RESULT_BAD_FORMAT;
        ExtendExtents(file.header, object.points);
        file.objects.push_back(std::move(object));
    }
    return file.objects.empty() ? ZVI_RESULT_BAD_FORMAT : ZVI_RESULT_OK;
}
