// The pictures of earlier-version map files: packed DIBs and Windows metafile bits checked as the
// current records check them before any drawing call sees them, and the first generation's
// device-dependent bitmaps turned into DIBs.
#pragma once
#include "OldMapRecord.h"
#include "core/geom/geometry.h"

class CDisplayBitmap;
class DisplayList;
class DL_Metafile;

// The packed DIB in a movable block taken by the image; a header that the current bitmap record
// would refuse is a corrupt file.
void TakePackedDib(const BYTE* dib, size_t size, CDisplayBitmap* image);
// A metafile from its bits; bits that are no sound metafile are a corrupt file.
HMETAFILE MetafileFromBits(const BYTE* bits, size_t size);
// The object taking over the handle, which is deleted when it cannot be made.
DL_Metafile* CreateOldMetafileObject(DisplayList* list, HMETAFILE metafile, const tagGRECT* rect);
// A first-generation bitmap block: 14-byte header (type, width, height, bytes per row, planes,
// bits per pixel, 4 unused) and the rows, made a bitmap and read back as a 24-bit DIB into the
// image. A header that does not describe its block is corrupt; a bitmap the system cannot make
// or read reports 5127 "Unable to convert old style bitmap".
void ConvertOldBitmapBlock(const OldRecord& block, CDisplayBitmap* image);
