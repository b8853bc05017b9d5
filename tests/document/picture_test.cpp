/*
 * Exercises bitmap, metafile and solid shape objects through saving, loading, transforming and
 * drawing. Helpers build small DIBs and metafiles in memory, and Record and StoreList turn one
 * object or a whole list into bytes. Tests patch those bytes at known offsets to damage a record,
 * then check the exception or the state of the loaded object. Drawing is judged by counting inked
 * pixels on a canvas, mostly well inside the expected rectangle so that edge rounding does not
 * matter.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "tests/support/ZvcCanvas.h"
#include "core/objects/bitmap.h"
#include "core/objects/metafile.h"
#include "core/objects/solid.h"
#include <algorithm>
#include <cstring>

namespace {

const int kSize = 200;

// A packed DIB in a movable block, rows filled with one byte value.
HGLOBAL MakeDib(LONG width, LONG height, WORD bits, DWORD clrUsed = 0, BYTE value = 0x40)
{
    // An explicit colour count wins; otherwise depths up to 8 bits get a full table of 2 to the
    // power of bits, and deeper ones get none. Four bits with clrUsed = 3 gives three entries, or
    // 12 bytes.
    const DWORD colours = clrUsed ? clrUsed : (bits <= 8 ? 1u << bits : 0);
    // DIB rows are padded to 4 bytes. Three pixels of 24 bits are 72 bits, rounded up to 96, so a
    // row takes 12 bytes.
    const DWORD row = ((width * bits + 31) & ~31) / 8;
    // The height is negative for a top-down DIB, so its absolute value is used for sizes.
    const SIZE_T size = sizeof(BITMAPINFOHEADER) + 4 * colours + row * std::abs(height);
    // Zeroed memory leaves the compression at BI_RGB and biSizeImage at 0, both valid for an
    // uncompressed DIB, and makes any colour table black.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)GlobalLock(block);
    h->biSize = sizeof *h;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = bits;
    h->biClrUsed = clrUsed;
    // The rows end the block, so their start is found by counting back from its end, whatever the
    // size of the colour table.
    memset((BYTE*)h + size - row * std::abs(height), value, row * std::abs(height));
    GlobalUnlock(block);
    return block;
}

DL_Bitmap* MakeBitmap(ObjectFixture& f, HGLOBAL dib, tagGRECT r)
{
    ZVBitmap image;
    REQUIRE(image.ChangeFromDIB(dib) == 1);
    return CreateBitmapObject(&f.list, image, &r, 3);
}

Bytes StoreList(DisplayList& list)
{
    return StoreBytes([&](CArchive& ar) { list.Serialize(ar, FALSE); });
}

// Copies instead of casting because record fields can sit at unaligned offsets such as 57. The
// offset is not checked, so the whole value must lie within the bytes.
template <class T>
T At(const Bytes& b, size_t offset)
{
    T v;
    memcpy(&v, &b[offset], sizeof v);
    return v;
}

HMETAFILE MakeWindowsMetafile()
{
    HDC dc = CreateMetaFileA(NULL);
    SetWindowOrgEx(dc, 0, 0, NULL);
    // The window is 100 by 100, so the black rectangle leaves a tenth free on each side. Played
    // into 20 to 120, it covers about 30 to 110.
    SetWindowExtEx(dc, 100, 100, NULL);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 10, 10, 90, 90);
    return CloseMetaFile(dc);
}

HENHMETAFILE MakeEnhancedMetafile()
{
    // Without a frame rectangle GDI uses the smallest one around the drawing, so this rectangle
    // fills its picture with no margin, unlike the Windows metafile above.
    HDC dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 10, 10, 90, 90);
    return CloseEnhMetaFile(dc);
}

// The record of an object alone; the head is 23 bytes.
Bytes Record(DisplayObject* object)
{
    return StoreBytes([&](CArchive& ar) { object->Serialize(ar); });
}

} // namespace

TEST_CASE("Bitmap records store the packed DIB the header describes", "[bitmap]")
{
    ObjectFixture f;
    // Sizes are written as header, colour table and padded rows. For 17 by 5 at 1 bit: 40 bytes,
    // two colours in 8 bytes, and five rows of 4 bytes each, 68 in all.
    struct Case {
        LONG width, height;
        WORD bits;
        DWORD clrUsed;
        DWORD size;
    } cases[] = {
        {3, 2, 24, 0, 40 + 2 * 12},
        {3, 2, 8, 0, 40 + 1024 + 2 * 4},
        {3, -2, 24, 0, 40 + 2 * 12},   // top-down
        {17, 5, 1, 0, 40 + 8 + 5 * 4},
        {2, 2, 4, 3, 40 + 12 + 2 * 4},
        {1, 1, 32, 0, 40 + 4},
    };
    for (const Case& c : cases) {
        DL_Bitmap* b = MakeBitmap(f, MakeDib(c.width, c.height, c.bits, c.clrUsed), {0, 0, 30, 20});
        REQUIRE(b);
        const Bytes record = Record(b);
        // flags 2, rect 32, then the size.
        CHECK(At<DWORD>(record, 23 + 2 + 32) == c.size);
        // The DIB ends the record, so its size also fixes the record's total length.
        CHECK(record.size() == 23 + 2 + 32 + 4 + c.size);
        CHECK(b->m_wFlags == BITMAP_PALETTE_AWARE);
        CHECK(b->GetCapabilities() == 8);
        CHECK(b->GetTypeCode() == DO_BITMAP);
    }
    CString text;
    // The last object is the final case, 1 by 1 at 32 bits.
    DL_Bitmap* b = static_cast<DL_Bitmap*>(f.list.GetLastObject());
    b->GetPropertyText(6, text, NULL, NULL, NULL, NULL);
    CHECK(text == "4");
    b->GetPropertyText(0, text, NULL, NULL, NULL, NULL);
    CHECK(text == "Bitmap");
    b->GetPropertyText(3, text, NULL, NULL, NULL, NULL);
    CHECK(text == "NA");

    SECTION("the list goes through save, load and save unchanged")
    {
        const Bytes first = StoreList(f.list);
        DisplayList read;
        LoadBytes(first, [&](CArchive& ar) { read.Serialize(ar, FALSE); });
        REQUIRE(read.GetCount() == f.list.GetCount());
        // The state word is made equal by hand before the second save is compared with the first
        // byte for byte.
        read.m_dwState = f.list.m_dwState;
        CHECK(StoreList(read) == first);
    }
}

TEST_CASE("Damaged bitmap records fail the load with an archive exception", "[bitmap]")
{
    ObjectFixture f;
    DL_Bitmap* b = MakeBitmap(f, MakeDib(3, 2, 24), {0, 0, 30, 20});
    const Bytes good = Record(b);
    // The size sits at offset 57 and the DIB header starts at 61. The cases add the
    // BITMAPINFOHEADER offsets: width 4, height 8, bit count 14, compression 16, image size 20.
    const size_t sizeAt = 23 + 2 + 32, header = sizeAt + 4;
    // Values that contradict the header or the format must give badIndex. A size of 1000 is
    // plausible in itself, but the record holds only 64 bytes of DIB, so there the archive runs
    // out and gives endOfFile.
    struct Case {
        const char* what;
        size_t offset;
        DWORD value;
        int cause;
    } cases[] = {
        {"a header too small", header, 12, CArchiveException::badIndex},
        {"width 0", header + 4, 0, CArchiveException::badIndex},
        {"height 0", header + 8, 0, CArchiveException::badIndex},
        {"a huge width", header + 4, 0x7FFFFFFF, CArchiveException::badIndex},
        {"bit count 3", header + 14, 3, CArchiveException::badIndex},
        {"compression RLE8", header + 16, BI_RLE8, CArchiveException::badIndex},
        {"pixel bytes beyond the size", header + 20, 4000, CArchiveException::badIndex},
        {"a size below the header", sizeAt, 20, CArchiveException::badIndex},
        {"a size of 4 GB", sizeAt, 0xFFFFFFF0, CArchiveException::badIndex},
        {"a size larger than the bytes", sizeAt, 1000, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        // The bit count is a 16-bit field, so only its low byte is changed, from 24 to 3; the high
        // byte is already 0 and the compression field behind it stays untouched.
        if (c.offset == header + 14)
            bad[c.offset] = (BYTE)c.value;
        else
            memcpy(&bad[c.offset], &c.value, 4);
        DL_Bitmap back;
        INFO(c.what);
        CHECK(ArchiveCause(bad, [&](CArchive& ar) { back.Serialize(ar); }) == c.cause);
        // A failed load must not leave a partly read image in the object.
        CHECK(back.m_image.IsEmpty());
    }
}

TEST_CASE("Bitmaps scale but never turn, and draw into their rectangle", "[bitmap]")
{
    ObjectFixture f;
    DL_Bitmap* b = MakeBitmap(f, MakeDib(4, 4, 24, 0, 0x20), {20, 20, 60, 60});
    REQUIRE(b);
    GMAT2 turn;
    turn.SetIdentity();
    turn.Rotate(0.5);
    b->Transform(&turn, DOT_AFTER, 1.0, FALSE, FALSE);
    // A rotation is dropped entirely, so no transform is stored for it.
    CHECK(b->m_pTransform == NULL);
    GMAT2 scale;
    scale.SetIdentity();
    scale.Scale(2, 2);
    b->Transform(&scale, DOT_AFTER, 1.0, FALSE, FALSE);
    // Scaling by 2 about the origin moves the right edge from 60 to 120.
    CHECK(b->m_rect.right == 120);
    const tagGRECT moved = {10, 10, 50, 50};
    CHECK(b->ScaleAttribute(11, 0, &moved));
    CHECK(b->m_target.left == 10);
    // The new target goes through the scale already applied: 10 to 50 becomes 20 to 100. Setting
    // the target therefore does not reset the scale.
    CHECK(b->m_rect.right == 100);

    ZvcCanvas canvas(kSize, kSize);
    b->Draw(&canvas.gdc);
    // The sampled square has 60 by 60 = 3600 pixels and lies 10 inside the bitmap's edges; 3000
    // leaves some tolerance.
    CHECK(canvas.Inked({30, 30, 90, 90}) > 3000);
    CHECK(canvas.Inked({120, 120, 200, 200}) == 0);

    SECTION("a copy holds its own image")
    {
        DisplayList other;
        DL_Bitmap* copy = static_cast<DL_Bitmap*>(b->Clone(&other));
        REQUIRE(copy);
        CHECK(copy->m_image.GetDibSize() == b->m_image.GetDibSize());
        // Both images stay locked together, so differing addresses prove separate memory and the
        // contents can be compared. Each lock is matched by an unlock below.
        BITMAPINFOHEADER* a = b->m_image.LockImage();
        BITMAPINFOHEADER* c = copy->m_image.LockImage();
        CHECK(a != c);
        CHECK(memcmp(a, c, b->m_image.GetDibSize()) == 0);
        b->m_image.UnlockImage();
        copy->m_image.UnlockImage();
    }
}

TEST_CASE("Metafile records keep their bytes through save and load", "[metafile]")
{
    ObjectFixture f;
    ReportCapture reports;
    const tagGRECT r = {20, 20, 120, 120};
    DL_Metafile* wmf = CreateMetafileObject(&f.list, MakeWindowsMetafile(), &r, 3);
    DL_Metafile* emf = CreateEnhMetafileObject(&f.list, MakeEnhancedMetafile(), &r, 3);
    REQUIRE(wmf->GetMetaFile());
    REQUIRE(emf->GetEnhMetaFile());
    // Asking for the handle of the other kind throws a user exception instead of returning NULL.
    CHECK(ThrowsUserException([&] { wmf->GetEnhMetaFile(); }));
    CHECK(ThrowsUserException([&] { emf->GetMetaFile(); }));
    std::vector<BYTE> bits;
    REQUIRE(wmf->GetBits(&bits));
    CHECK(IsSoundWindowsMetafile(bits.data(), bits.size()));
    REQUIRE(emf->GetBits(&bits));
    CHECK(IsSoundEnhancedMetafile(bits.data(), bits.size()));
    // Opaque bytes of a kind the player would not take.
    DL_Metafile* opaque = new DL_Metafile;
    // The bytes are stored directly and no handle is made, which is the state a load leaves when
    // the bytes are no sound metafile.
    opaque->m_stored = {1, 2, 3, 4, 5};
    opaque->m_target = r;
    f.list.AddObject(opaque);

    const Bytes first = StoreList(f.list);
    DisplayList read;
    LoadBytes(first, [&](CArchive& ar) { read.Serialize(ar, FALSE); });
    REQUIRE(read.GetCount() == 3);
    read.m_dwState = f.list.m_dwState;
    CHECK(StoreList(read) == first);
    std::vector<DisplayObject*> o;
    for (POSITION pos = read.GetHeadPosition(); pos;)
        o.push_back(read.GetNextObject(pos));
    // Loading makes playable handles again from the stored bytes; the third object has bytes only
    // and keeps a NULL handle.
    CHECK(static_cast<DL_Metafile*>(o[0])->m_hMetafile != NULL);
    CHECK(static_cast<DL_Metafile*>(o[1])->m_kind == METAFILE_ENHANCED);
    CHECK(static_cast<DL_Metafile*>(o[1])->m_hMetafile != NULL);
    CHECK(static_cast<DL_Metafile*>(o[2])->m_hMetafile == NULL);

    SECTION("both kinds play into their page rectangle; opaque bytes give a frame")
    {
        ZvcCanvas canvas(kSize, kSize);
        for (DisplayObject* object : o) {
            object->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
        }
        o[0]->Draw(&canvas.gdc);
        // The sample from 40 to 100 lies wholly inside the black rectangle, so nearly all of its
        // 3600 pixels should be inked.
        CHECK(canvas.Inked({40, 40, 100, 100}) > 3000);
        ZvcCanvas second(kSize, kSize);
        o[1]->Draw(&second.gdc);
        CHECK(second.Inked({40, 40, 100, 100}) > 3000);
        ZvcCanvas third(kSize, kSize);
        o[2]->Draw(&third.gdc);
        // No ink from 30 to 110 but some between there and the outer square means that only a
        // frame near the 20 to 120 rectangle was drawn.
        CHECK(third.Inked({30, 30, 110, 110}) == 0);
        CHECK(third.Inked({15, 15, 125, 125}) > 100);
    }
    SECTION("a rotation is ignored, a scale resizes")
    {
        GMAT2 turn;
        turn.SetIdentity();
        turn.Rotate(1.0);
        wmf->Transform(&turn, DOT_AFTER, 1.0, FALSE, FALSE);
        CHECK(wmf->m_pTransform == NULL);
        GMAT2 scale;
        scale.SetIdentity();
        scale.Scale(0.5, 0.5);
        wmf->Transform(&scale, DOT_AFTER, 1.0, FALSE, FALSE);
        // Halving about the origin takes the right edge from 120 to 60.
        CHECK(wmf->m_rect.right == 60);
    }
}

TEST_CASE("Damaged metafile records", "[metafile]")
{
    ObjectFixture f;
    ReportCapture reports;
    const tagGRECT r = {20, 20, 120, 120};
    DL_Metafile* wmf = CreateMetafileObject(&f.list, MakeWindowsMetafile(), &r, 3);
    DL_Metafile* emf = CreateEnhMetafileObject(&f.list, MakeEnhancedMetafile(), &r, 3);
    const Bytes wmfRecord = Record(wmf), emfRecord = Record(emf);
    // Unlike a bitmap record, this one has no flags before the rectangle. A one-byte kind sits at
    // 55, the size at 56 and the metafile bytes start at 60.
    const size_t kindAt = 23 + 32, sizeAt = kindAt + 1, bits = sizeAt + 4;

    SECTION("size 0: no handle, and drawing it reports an internal error")
    {
        // The record is cut where the metafile bytes would begin and its size set to 0, so the two
        // agree and the load itself succeeds.
        Bytes empty(wmfRecord.begin(), wmfRecord.begin() + bits);
        memset(&empty[sizeAt], 0, 4);
        DL_Metafile back;
        LoadBytes(empty, [&](CArchive& ar) { back.Serialize(ar); });
        CHECK(back.m_hMetafile == NULL);
        ZvcCanvas canvas(kSize, kSize);
        back.Draw(&canvas.gdc);
        CHECK(reports.Contains("Internal Error"));
    }
    SECTION("bytes that are not a sound metafile stay opaque and come back unchanged")
    {
        // Offsets follow the file formats. A WMF header is 18 bytes with its size in words at 6,
        // so the first record's size is at 18. An EMF header has its own size at 4, the signature
        // at 40 and the total bytes at 48.
        struct Case {
            const char* what;
            const Bytes* record;
            size_t offset;
            DWORD value;
        } cases[] = {
            {"WMF header words", &wmfRecord, bits + 2, 7},
            {"WMF size in words", &wmfRecord, bits + 6, 0x10000},
            {"WMF record size past the end", &wmfRecord, bits + 18, 0x7FFFFFFF},
            {"WMF record size 0", &wmfRecord, bits + 18, 0},
            {"EMF signature", &emfRecord, bits + 40, 0},
            {"EMF nBytes", &emfRecord, bits + 48, 4},
            {"EMF header size", &emfRecord, bits + 4, 0x7FFFFFF0},
        };
        for (const Case& c : cases) {
            INFO(c.what);
            Bytes bad = *c.record;
            memcpy(&bad[c.offset], &c.value, 4);
            DL_Metafile back;
            LoadBytes(bad, [&](CArchive& ar) { back.Serialize(ar); });
            CHECK(back.m_hMetafile == NULL);
            // The damaged bytes must be saved exactly as they came, so opening and saving a map
            // does not alter a picture that cannot be played.
            CHECK(Record(&back) == bad);
        }
    }
    SECTION("impossible kinds and sizes fail the load")
    {
        Bytes kind = wmfRecord;
        // A kind byte of 2 matches neither kind of metafile, so the load stops instead of keeping
        // the bytes as opaque.
        kind[kindAt] = 2;
        DL_Metafile a;
        CHECK(ArchiveCause(kind, [&](CArchive& ar) { a.Serialize(ar); }) == CArchiveException::badIndex);
        Bytes huge = wmfRecord;
        const DWORD big = 0xFFFFFFFF;
        memcpy(&huge[sizeAt], &big, 4);
        DL_Metafile b;
        CHECK(ArchiveCause(huge, [&](CArchive& ar) { b.Serialize(ar); }) == CArchiveException::badIndex);
        Bytes longer = wmfRecord;
        // This size is not refused as such; the archive simply ends before 100000 bytes are read,
        // hence the different cause.
        const DWORD more = 100000;
        memcpy(&longer[sizeAt], &more, 4);
        DL_Metafile c;
        CHECK(ArchiveCause(longer, [&](CArchive& ar) { c.Serialize(ar); }) == CArchiveException::endOfFile);
    }
}

TEST_CASE("Shapes draw their outline and fill", "[solid]")
{
    ObjectFixture f;
    const LINEBUNDLE line = {RGB(0, 0, 0), 0, 0, 0};
    const FILLBUNDLE fill = {RGB(0, 160, 0), RGB(255, 255, 255), 2, -2, 1.0f};
    ZvcCanvas canvas(kSize, kSize);
    struct Case {
        BYTE type;
        tagGRECT rect;
        RECT inside, corner;
    } cases[] = {
        {DO_RECTANGLE, {10, 10, 60, 60}, {15, 15, 55, 55}, {11, 11, 13, 13}},
        {DO_ELLIPSE, {110, 10, 190, 60}, {130, 25, 170, 45}, {},},
        {DO_CIRCLE, {10, 110, 90, 190}, {30, 130, 70, 170}, {},},
    };
    for (const Case& c : cases) {
        DL_Solid* s = CreateSolid(&f.list, c.type, 0, 0.0, &c.rect, &line, &fill, 0.0, 0, 3);
        s->Draw(&canvas.gdc);
        const RECT& in = c.inside;
        // The count must be exact, so one unfilled pixel fails the test. For the rectangle that is
        // 40 by 40 = 1600. The samples for the ellipse and circle are small enough for their
        // corners to stay inside the curve.
        CHECK(canvas.Inked(in) == (in.right - in.left) * (in.bottom - in.top));
    }
    // The circle leaves its bounding box's corners empty.
    CHECK(canvas.Inked({10, 110, 16, 116}) == 0);
    // This strip lies between the ellipse, which ends at y = 60, and the circle's top at y = 110.
    CHECK(canvas.Inked({100, 100, 200, 105}) == 0);
}

TEST_CASE("A Windows metafile drawn into a metafile device goes in as a raster copy", "[metafile]")
{
    ObjectFixture f;
    const tagGRECT r = {20, 20, 120, 120};
    DL_Metafile* wmf = CreateMetafileObject(&f.list, MakeWindowsMetafile(), &r, 3);
    HDC recorder = CreateMetaFileA(NULL);
    // Makes sure the device really reports itself as a metafile, the property this test is about.
    REQUIRE(GetDeviceCaps(recorder, TECHNOLOGY) == DT_METAFILE);
    {
        // The inner scope ends the wrapper before CloseMetaFile makes the recorder's handle
        // invalid.
        zvc::ZvcDC gdc;
        gdc.SetHGDC(ImaCreateHdcGDC(recorder, IMA_GDC_MEMORY, 0, 0));
        wmf->Draw(&gdc);
    }
    HMETAFILE recorded = CloseMetaFile(recorder);
    REQUIRE(recorded);
    // A call with no buffer returns the size needed, and the second call fills the vector.
    std::vector<BYTE> bits(GetMetaFileBitsEx(recorded, 0, NULL));
    GetMetaFileBitsEx(recorded, (UINT)bits.size(), bits.data());
    // The copy is one stretched bitmap record, not the rectangle record of the source.
    bool stretched = false, rectangle = false;
    // Records start after the 18-byte header. Each begins with its size in 16-bit words and a
    // function number, 6 bytes in all, so at least that much must remain before it is read.
    for (size_t at = 18; at + 6 <= bits.size();) {
        DWORD words;
        WORD function;
        memcpy(&words, &bits[at], 4);
        memcpy(&function, &bits[at + 4], 2);
        stretched |= function == META_STRETCHBLT || function == META_DIBSTRETCHBLT || function == META_STRETCHDIB;
        rectangle |= function == META_RECTANGLE;
        // A record is never shorter than its 3-word head; a size of 0 would otherwise keep the
        // loop at the same place for ever.
        if (words < 3)
            break;
        at += words * 2;
    }
    CHECK(stretched);
    CHECK_FALSE(rectangle);
    DeleteMetaFile(recorded);
}
