// Recognising and loading metafile bytes.
#include "MetafileSource.h"

#include "WindowsMetafile.h"

#include "libs/bytes/ByteReader.h"

namespace {

const uint32_t kPlaceableKey = 0x9AC6CDD7;
const size_t kPlaceableSize = 22;
const uint32_t kEnhancedSignature = 0x464D4520;   // " EMF"

bool IsEnhanced(const uint8_t* bytes, size_t size)
{
    CByteReader r(bytes, size);
    uint32_t type = 0, length = 0, signature = 0, version = 0, bytesInFile = 0;
    // The signature stands at byte 40, followed by the version and, at byte 48, the file's own
    // byte count; 88 is the size of the smallest header. Bytes after the stated end are accepted,
    // but a file cut short of it is not.
    return r.U32(type) && r.U32(length) && r.Seek(40) && r.U32(signature) && r.U32(version) && r.U32(bytesInFile) &&
           type == EMR_HEADER && signature == kEnhancedSignature && length >= 88 && length <= size &&
           bytesInFile >= length && bytesInFile <= size;
}

} // namespace

HENHMETAFILE MetafileFromBytes(const uint8_t* bytes, size_t size)
{
    if (bytes == NULL || size > 0x7FFFFFFF)
        return NULL;
    if (IsEnhanced(bytes, size))
        return SetEnhMetaFileBits((UINT)size, bytes);
    CByteReader r(bytes, size);
    uint32_t key = 0;
    // With another key, bytes and size stay as they were, so a metafile without the placeable
    // header is rebuilt from its first byte; r is a separate cursor and does not move them.
    if (r.U32(key) && key == kPlaceableKey) {
        if (size < kPlaceableSize)
            return NULL;
        bytes += kPlaceableSize;
        size -= kPlaceableSize;
    }
    std::vector<uint8_t> rebuilt;
    if (!RebuildWindowsMetafile(bytes, size, rebuilt) || rebuilt.size() > 0x7FFFFFFF)
        return NULL;
    // Logical units of the Windows metafile become the enhanced metafile's device units.
    const METAFILEPICT picture = {MM_TEXT, 0, 0, NULL};
    return SetWinMetaFileBits((UINT)rebuilt.size(), rebuilt.data(), NULL, &picture);
}
