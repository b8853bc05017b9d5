// Metafile objects: record with checked bytes, copy, playing into the page, scale-only transforms.
#include "metafile.h"
#include "core/settings/AttribDocument.h"
#include "DrawableHost.h"
#include "ObjectCommon.h"
#include "ObjectHost.h"
#include "libs/dozizur2/GDC.h"
#include "libs/dozizur2/MetafilePlay.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "core/geom/VertexArchive.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "mapobj.h"
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(DL_Metafile, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

// Larger pictures are refused when read.
const DWORD MAX_METAFILE_BYTES = 256u * 1024 * 1024;

// The bytes are combined low byte first, so the result depends on neither the alignment nor the
// machine's byte order: 0x00 0x03 gives 0x300.
WORD Word(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

DWORD Dword(const BYTE* p)
{
    // Each byte is widened to DWORD before it is shifted; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

HANDLE HandleFromBits(BYTE kind, const std::vector<BYTE>& bits)
{
    // The bytes are checked before the system is given them. NULL comes back for bytes that fail
    // the check, for a handle the system would not make and for a kind other than these two, so
    // callers cannot tell these cases apart.
    if (kind == METAFILE_WINDOWS && IsSoundWindowsMetafile(bits.data(), bits.size()))
        return SetMetaFileBitsEx((UINT)bits.size(), bits.data());
    if (kind == METAFILE_ENHANCED && IsSoundEnhancedMetafile(bits.data(), bits.size()))
        return SetEnhMetaFileBits((UINT)bits.size(), bits.data());
    return NULL;
}

} // namespace

BOOL IsSoundWindowsMetafile(const BYTE* bits, size_t size)
{
    // METAHEADER: type, header words, version, size in words, objects, largest record, unused.
    const size_t header = 18;
    // The smallest picture accepted is the 18-byte header plus one 6-byte end record, 24 bytes in
    // all.
    if (!bits || size < header + 6 || size > MAX_METAFILE_BYTES)
        return FALSE;
    const WORD type = Word(bits), headerWords = Word(bits + 2), version = Word(bits + 4);
    const DWORD words = Dword(bits + 6), largest = Dword(bits + 12);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300))
        return FALSE;
    // Sizes in this format count 16-bit words, so a 24-byte picture must say 12. The doubled count
    // is even, so an odd number of bytes cannot pass.
    if ((size_t)words * 2 != size || (size_t)largest * 2 > size)
        return FALSE;
    // Walks the records from the end of the header. The loop condition leaves room for the size
    // and function words that are read from each one.
    for (size_t at = header; at + 6 <= size;) {
        const DWORD recordWords = Dword(bits + at);
        const WORD function = Word(bits + at + 4);
        // Three words are a record's size and function alone. A smaller count would let the walk
        // stall or land inside a record. Comparing with size - at, not adding to at, keeps a huge
        // count from wrapping round.
        if (recordWords < 3 || recordWords > largest || (size_t)recordWords * 2 > size - at)
            return FALSE;
        at += (size_t)recordWords * 2;
        // Function 0 is the end record. It must finish exactly at the last byte, so trailing data
        // is refused, as are bytes that run out before an end record appears.
        if (function == 0)
            return at == size;
    }
    return FALSE;
}

BOOL IsSoundEnhancedMetafile(const BYTE* bits, size_t size)
{
    // ENHMETAHEADER: type 1, its size, bounds, frame, signature, version, bytes, records ...
    const size_t minHeader = 88;
    if (!bits || size < minHeader || size > MAX_METAFILE_BYTES || size % 4)
        return FALSE;
    const DWORD headerSize = Dword(bits + 4);
    // The header is itself the first record, and its size field is the record size. The walk below
    // can therefore start at offset 0 and step over the header like any other record.
    if (Dword(bits) != EMR_HEADER || headerSize < minHeader || headerSize % 4 || headerSize > size)
        return FALSE;
    if (Dword(bits + 40) != ENHMETA_SIGNATURE || Dword(bits + 48) != size)
        return FALSE;
    const DWORD records = Dword(bits + 52);
    DWORD seen = 0;
    for (size_t at = 0; at + 8 <= size;) {
        const DWORD type = Dword(bits + at), recordSize = Dword(bits + at + 4);
        // Eight bytes hold a record's type and size. The lower bound also guarantees that the walk
        // moves forward, and the multiple of four keeps the next record aligned.
        if (recordSize < 8 || recordSize % 4 || recordSize > size - at)
            return FALSE;
        at += recordSize;
        ++seen;
        // The count includes both the header and the end record, so a picture with one drawing
        // record between them must declare 3.
        if (type == EMR_EOF)
            return at == size && seen == records;
    }
    return FALSE;
}

DL_Metafile::DL_Metafile() : DisplayObject(DO_METAFILE), m_kind(METAFILE_WINDOWS), m_hMetafile(NULL), m_target{0, 0, 0, 0}
{
}

DL_Metafile::~DL_Metafile()
{
    ReleaseHandle();
}

// The deleting call is chosen by m_kind, so this must run while m_kind still describes the handle
// held. Clearing the handle makes a second call do nothing.
void DL_Metafile::ReleaseHandle()
{
    if (m_hMetafile) {
        if (m_kind == METAFILE_WINDOWS)
            DeleteMetaFile((HMETAFILE)m_hMetafile);
        else
            DeleteEnhMetaFile((HENHMETAFILE)m_hMetafile);
    }
    m_hMetafile = NULL;
}

void DL_Metafile::SetHandle(BYTE kind, HANDLE handle)
{
    // The old handle goes first, while m_kind is still its own kind. The stored bytes are dropped
    // because GetBits prefers them and would otherwise return the previous picture's bytes for the
    // new handle.
    ReleaseHandle();
    m_stored.clear();
    m_kind = kind;
    m_hMetafile = handle;
}

HMETAFILE DL_Metafile::GetMetaFile() const
{
    // Asking for the right kind can still give NULL, when the object holds no playable picture.
    if (m_kind != METAFILE_WINDOWS)
        THROW_ERROR(5000);
    return (HMETAFILE)m_hMetafile;
}

HENHMETAFILE DL_Metafile::GetEnhMetaFile() const
{
    if (m_kind == METAFILE_WINDOWS)
        THROW_ERROR(5000);
    return (HENHMETAFILE)m_hMetafile;
}

BOOL DL_Metafile::GetBits(std::vector<BYTE>* out) const
{
    out->clear();
    // Stored bytes win over the handle, so a picture that was read is written back byte for byte.
    // With neither bytes nor a handle the result is TRUE and empty; FALSE is left for a handle
    // whose bits could not be fetched.
    if (!m_hMetafile || !m_stored.empty()) {
        *out = m_stored;
        return TRUE;
    }
    // The first call, with no buffer, asks for the size; the second fills a buffer of that size
    // and must return the same count.
    const UINT size = m_kind == METAFILE_WINDOWS ? GetMetaFileBitsEx((HMETAFILE)m_hMetafile, 0, NULL)
                                                 : GetEnhMetaFileBits((HENHMETAFILE)m_hMetafile, 0, NULL);
    if (!size)
        return FALSE;
    out->resize(size);
    const UINT got = m_kind == METAFILE_WINDOWS ? GetMetaFileBitsEx((HMETAFILE)m_hMetafile, size, out->data())
                                                : GetEnhMetaFileBits((HENHMETAFILE)m_hMetafile, size, out->data());
    return got == size;
}

void DL_Metafile::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        std::vector<BYTE> bits;
        // The bits are fetched before the size is written, so a failure throws instead of leaving
        // a size without its bytes.
        if (!GetBits(&bits))
            AfxThrowMemoryException();
        ar << m_target.left << m_target.top << m_target.right << m_target.bottom << m_kind << (DWORD)bits.size();
        if (!bits.empty())
            ar.Write(bits.data(), (UINT)bits.size());
        return;
    }
    if (m_type != DO_METAFILE)
        AfxThrowArchiveException(CArchiveException::badClass);
    BYTE kind;
    DWORD size;
    ar >> m_target.left >> m_target.top >> m_target.right >> m_target.bottom >> kind >> size;
    // Checked before the block is loaded, so a damaged size cannot ask for more than
    // MAX_METAFILE_BYTES. The kind is unsigned and needs just the upper test.
    if (kind > METAFILE_ENHANCED || size > MAX_METAFILE_BYTES)
        AfxThrowArchiveException(CArchiveException::badIndex);
    CAutoFreeBuffer block(LoadByteBlock(ar, size));
    const BYTE* bytes = (const BYTE*)block.m_pBlock;
    std::vector<BYTE> bits(bytes, bytes + size);
    // SetHandle clears m_stored, so the bytes must be swapped in afterwards. Bytes that make no
    // handle are kept too, and Draw then shows the frame.
    SetHandle(kind, HandleFromBits(kind, bits));
    // Written back as they came.
    m_stored.swap(bits);
}

DisplayObject* DL_Metafile::Clone(DisplayList* target)
{
    DL_Metafile* copy = new DL_Metafile;
    try {
        CopyBaseTo(copy);
        copy->m_target = m_target;
        // Set before the copy gets a handle, because the copy's destructor chooses its deleting
        // call by the kind.
        copy->m_kind = m_kind;
        std::vector<BYTE> bits;
        if (!GetBits(&bits))
            AfxThrowMemoryException();
        if (m_hMetafile) {
            // The copy gets a handle of its own, rebuilt from the bits. Sharing the handle would
            // make both destructors delete it.
            copy->m_hMetafile = m_kind == METAFILE_WINDOWS ? (HANDLE)SetMetaFileBitsEx((UINT)bits.size(), bits.data())
                                                           : (HANDLE)SetEnhMetaFileBits((UINT)bits.size(), bits.data());
            if (!copy->m_hMetafile)
                AfxThrowMemoryException();
        }
        // Copied from m_stored, not from bits: when the bits came from the handle, the copy's
        // stored bytes stay empty like the source's.
        copy->m_stored = m_stored;
    } catch (...) {
        delete copy;
        throw;
    }
    AddCreatedObject(target, copy, FALSE);
    return copy;
}

void DL_Metafile::DrawFrame(CGDC* dc)
{
    // The cast is unchecked, so the context passed to Draw must really be a ZvcDC.
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
    CAttribDocument& doc = GetCurrentAttribDocument();
    LINEBUNDLE line;
    FILLBUNDLE fill;
    zvc::InitLineBundle(line, RGB(128, 128, 128), zvc::ZVC_LS_SOLID, 0);
    zvc::InitFillBundle(fill, RGB(255, 255, 255), RGB(255, 255, 255), 1, zvc::ZVC_FP_NONE, 1.0f);
    z->SetLineBundle(line, doc.GetLineStyleTable());
    z->SetFillBundle(fill, doc.GetFillPatternTable());
    // m_target is in the object's own coordinates, so the transform is pushed for the rectangle
    // and popped again if it was pushed.
    const BOOL pushed = PushObjectTransform(dc, this);
    dc->Rectangle(m_target);
    if (pushed)
        dc->PopCTM();
}

void DL_Metafile::Draw(CGDC* dc)
{
    if (IsHidden())
        return;
    // No handle but stored bytes means a picture that cannot be played, shown as a frame. No
    // handle and no bytes means an object that was never given a picture, which is reported.
    if (!m_hMetafile) {
        if (m_stored.empty()) {
            REPORT_ERROR(5000);
            return;
        }
        DrawFrame(dc);
        return;
    }
    HDC hdc = dc->GetAssociatedDC();
    if (!hdc)
        return;
    PassLayerMetadata(this, dc);
    // The page rectangle on the context's device, where the system's player draws.
    const tagGRECT page = {(double)m_rect.left, (double)m_rect.top, (double)m_rect.right, (double)m_rect.bottom};
    tagGRECT device;
    // This starts from m_rect, which Recalc has already mapped through the object's transform. No
    // transform is pushed here, and a stale m_rect would draw the picture in the old place.
    if (!dc->Eval(page, device))
        return;
    // The device axes may run against the page's, so the edges are sorted after mapping: a left of
    // 10.4 and a right of 3.6 become 4 and 10.
    RECT target = {(LONG)std::lround(std::min(device.left, device.right)), (LONG)std::lround(std::min(device.top, device.bottom)),
                   (LONG)std::lround(std::max(device.left, device.right)), (LONG)std::lround(std::max(device.top, device.bottom))};
    // A picture thinner than one device unit still gets one: 40 to 40 becomes 40 to 41. Otherwise
    // the extents set below would be zero.
    if (target.right == target.left)
        ++target.right;
    if (target.bottom == target.top)
        ++target.bottom;
    if (m_kind == METAFILE_ENHANCED) {
        ima::PlayEnhancedMetafile(hdc, (HENHMETAFILE)m_hMetafile, &target);
        return;
    }
    // A context that is itself recording a metafile gets a raster copy, instead of having this
    // picture's mapping calls mixed into its own records.
    if (GetDeviceCaps(hdc, TECHNOLOGY) == DT_METAFILE) {
        if (!PlayMetafileAsBitmap(hdc, (HMETAFILE)m_hMetafile, &target))
            REPORT_ERROR(5001);
        return;
    }
    const int saved = SaveDC(hdc);
    // The mode must come first, since Windows ignores the extent calls below in fixed modes such
    // as MM_TEXT.
    SetMapMode(hdc, MM_ANISOTROPIC);
    // A picture that sets no window of its own is drawn one unit to a pixel, not through the
    // context's page mapping.
    SetWindowOrgEx(hdc, 0, 0, NULL);
    SetWindowExtEx(hdc, target.right - target.left, target.bottom - target.top, NULL);
    // The viewport is the target rectangle, so a picture that sets its own window extent is scaled
    // into it.
    SetViewportOrgEx(hdc, target.left, target.top, NULL);
    SetViewportExtEx(hdc, target.right - target.left, target.bottom - target.top, NULL);
    ima::PlayWindowsMetafile(hdc, (HMETAFILE)m_hMetafile);
    // -1 restores the state saved last. If SaveDC failed, 0 is passed instead, because -1 would
    // then restore a state saved by a caller.
    RestoreDC(hdc, saved ? -1 : 0);
}

BOOL DL_Metafile::PlayMetafileAsBitmap(HDC target, HMETAFILE metafile, const RECT* rect)
{
    // Larger copies are refused rather than made.
    const double MAX_PIXELS = 64e6;
    const int w = std::max(1, (int)std::abs(rect->right - rect->left));
    const int h = std::max(1, (int)std::abs(rect->bottom - rect->top));
    // Multiplied as doubles, because two large ints could overflow. 8000 by 8000 is exactly the
    // limit and passes; 8000 by 8001 does not.
    if ((double)w * h > MAX_PIXELS)
        return FALSE;
    HDC screen = GetDC(NULL);
    if (!screen)
        return FALSE;
    BOOL ok = FALSE;
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made from the screen context, because a new memory context holds a monochrome
    // bitmap and would give one without colour.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, w + 1, h + 1) : NULL;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        const RECT all = {0, 0, w + 2, h + 2};
        // A new bitmap's contents are undefined, so all of it is painted white before the picture
        // is played.
        FillRect(memory, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetMapMode(memory, MM_ANISOTROPIC);
        SetWindowExtEx(memory, w, h, NULL);
        SetViewportOrgEx(memory, 0, 0, NULL);
        SetViewportExtEx(memory, w, h, NULL);
        ima::PlayWindowsMetafile(memory, metafile);
        // The picture may have changed the extents. Back in MM_TEXT, the w and h of the copy below
        // count bitmap pixels again.
        SetMapMode(memory, MM_TEXT);
        ok = StretchBlt(target, rect->left, rect->top, w, h, memory, 0, 0, w, h, SRCCOPY);
        // A bitmap cannot be deleted while it is selected, so the old one goes back first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    if (memory)
        DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return ok;
}

CString* DL_Metafile::GetTypeName(CString* out)
{
    *out = "Metafile";
    return out;
}

int DL_Metafile::GetPropertyText(int column, CString& text, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*)
{
    if (column == 0)
        GetTypeName(&text);
    else
        text = column == 6 ? "4" : "NA";
    return 0;
}

void DL_Metafile::Recalc(BOOL a, BOOL, BOOL, BOOL, BOOL)
{
    DisplayObject::Recalc(a, TRUE, FALSE, TRUE, TRUE);
    // The rectangle is saved before it is overwritten. Apart from the first argument, the flags
    // passed in have no effect here.
    GetDrawableHost().SaveObjectRect(this);
    MapRectToPage(&m_rect, &m_target, m_pTransform);
}

// Gives the two corners of m_target as points, relying on the rectangle's four doubles lying in
// memory as two x, y pairs. The pointer leads into the object: writing through it moves the
// picture, and it must not be freed.
int DL_Metafile::GetVertices(tagGPOINT** out)
{
    *out = reinterpret_cast<tagGPOINT*>(&m_target);
    return 2;
}

void DL_Metafile::Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo)
{
    // The test is exact, and a matrix that fails it is dropped whole: a scale of 2 with an m12 of
    // 0.1 does not scale the picture either. Mirroring through a negative scale passes.
    if (m->m12 == 0.0 && m->m21 == 0.0)
        DisplayObject::Transform(m, mode, scale, bake, undo);
}

namespace {

DL_Metafile* CreateWithHandle(DisplayList* list, BYTE kind, HANDLE handle, const tagGRECT* rect, UINT flags)
{
    DL_Metafile* metafile = new DL_Metafile;
    // From here the object owns the handle, so deleting it when Recalc throws releases the handle
    // too.
    metafile->SetHandle(kind, handle);
    metafile->m_target = *rect;
    try {
        if (flags & 1)
            metafile->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    } catch (...) {
        delete metafile;
        throw;
    }
    AddCreatedObject(list, metafile, (flags & 2) != 0);
    return metafile;
}

} // namespace

DL_Metafile* CreateMetafileObject(DisplayList* list, HMETAFILE handle, const tagGRECT* rect, UINT flags)
{
    return CreateWithHandle(list, METAFILE_WINDOWS, handle, rect, flags);
}

DL_Metafile* CreateEnhMetafileObject(DisplayList* list, HENHMETAFILE handle, const tagGRECT* rect, UINT flags)
{
    return CreateWithHandle(list, METAFILE_ENHANCED, handle, rect, flags);
}
