// Bitmap objects: record, copy, drawing through the imaging library and scale-only transforms.
#include "bitmap.h"
#include "DrawableHost.h"
#include "ObjectCommon.h"
#include "ObjectHost.h"
#include "libs/dozizur2/GDC.h"
#include "core/geom/VertexArchive.h"
#include "core/services/Memory.h"
#include "mapobj.h"
#include <cstring>

IMPLEMENT_SERIAL(DL_Bitmap, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

const int SCALE_TARGET_RECT = 11;

} // namespace

void CDisplayBitmap::CopyFrom(const ZVBitmap& source)
{
    // The global block from CreateDIB has one owner at a time. It is freed here only when
    // ChangeFromDIB refuses it. After a result of 1 it is left to the image and must not be freed.
    HGLOBAL dib = source.CreateDIB();
    if (!dib)
        AfxThrowMemoryException();
    if (ChangeFromDIB(dib) != 1) {
        GlobalFree(dib);
        AfxThrowMemoryException();
    }
}

DL_Bitmap::DL_Bitmap() : DisplayObject(DO_BITMAP), m_wFlags(0), m_target{0, 0, 0, 0} {}

DL_Bitmap::~DL_Bitmap() = default;

void DL_Bitmap::Serialize(CArchive& ar)
{
    // The record is the base fields, the flags, the target rectangle, a byte count and then the
    // packed DIB. The loading half below reads in exactly this order, so both must change
    // together.
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        BITMAPINFOHEADER* header = m_image.LockImage();
        if (!header)
            AfxThrowMemoryException();
        const DWORD size = (DWORD)m_image.GetDibSize();
        ar << m_wFlags << m_target.left << m_target.top << m_target.right << m_target.bottom << size;
        // A failing write throws out of ar.Write, and the image would stay locked without this
        // catch.
        try {
            ar.Write(header, size);
        } catch (...) {
            m_image.UnlockImage();
            throw;
        }
        m_image.UnlockImage();
        return;
    }
    // The base class has just loaded the type, so a record of another kind is refused before its
    // bytes are taken for an image.
    if (m_type != DO_BITMAP)
        AfxThrowArchiveException(CArchiveException::badClass);
    DWORD size;
    ar >> m_wFlags >> m_target.left >> m_target.top >> m_target.right >> m_target.bottom >> size;
    // The header is checked before the rest is read: a damaged size ends the load here.
    if (size < sizeof(BITMAPINFOHEADER) || size > ZVBITMAP_MAX_BYTES)
        AfxThrowArchiveException(CArchiveException::badIndex);
    BITMAPINFOHEADER header;
    if (ar.Read(&header, sizeof header) != sizeof header)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (!CheckPackedDib(&header, size))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The header is already consumed, so only the remainder is read: a size of 1064 leaves 1024
    // bytes after the 40 of the header. The holder frees the buffer on every exit, including the
    // throws below.
    CAutoFreeBuffer rest(LoadByteBlock(ar, size - (UINT)sizeof header));
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!dib)
        AfxThrowMemoryException();
    BYTE* to = (BYTE*)GlobalLock(dib);
    if (!to) {
        GlobalFree(dib);
        AfxThrowMemoryException();
    }
    memcpy(to, &header, sizeof header);
    if (size > sizeof header)
        memcpy(to + sizeof header, rest.m_pBlock, size - sizeof header);
    GlobalUnlock(dib);
    if (m_image.ChangeFromDIB(dib) != 1) {
        GlobalFree(dib);
        AfxThrowArchiveException(CArchiveException::badIndex);
    }
}

DisplayObject* DL_Bitmap::Clone(DisplayList* target)
{
    // Until AddCreatedObject the copy belongs to this function alone, so a failure while copying
    // the base fields or the image has to delete it.
    DL_Bitmap* copy = new DL_Bitmap;
    try {
        CopyBaseTo(copy);
        copy->m_image.CopyFrom(m_image);
    } catch (...) {
        delete copy;
        throw;
    }
    copy->m_target = m_target;
    copy->m_wFlags = m_wFlags;
    AddCreatedObject(target, copy, FALSE);
    return copy;
}

void DL_Bitmap::Draw(CGDC* dc)
{
    _ZVBITMAPINFO info;
    if (IsHidden() || !m_image.GetBitmapInfo(&info))
        return;
    PassLayerMetadata(this, dc);
    BITMAPINFOHEADER* header = m_image.LockImage();
    if (!header)
        return;
    // Palette-aware drawing only matters on palette displays, which the program does not drive.
    const IMABITMAP record = {44, {0, 0}, {info.width, info.height}, 0, SRCCOPY, header};
    // The target rectangle is stored before the object transform, so the transform is pushed on
    // the context for this one call. The record holds a pointer into the locked image, which is
    // why unlocking waits until the drawing is done.
    const BOOL pushed = PushObjectTransform(dc, this);
    dc->DrawZVBitmap(m_target, record);
    if (pushed)
        dc->PopCTM();
    m_image.UnlockImage();
}

CString* DL_Bitmap::GetTypeName(CString* out)
{
    *out = "Bitmap";
    return out;
}

int DL_Bitmap::GetPropertyText(int column, CString& text, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*)
{
    if (column == 0)
        GetTypeName(&text);
    else
        text = column == 6 ? "4" : "NA";
    return 0;
}

void DL_Bitmap::Recalc(BOOL a, BOOL, BOOL, BOOL, BOOL)
{
    // The caller's last four flags are ignored, because a bitmap derives nothing but its page
    // rectangle. The old rectangle is saved before MapRectToPage overwrites it.
    DisplayObject::Recalc(a, TRUE, FALSE, TRUE, TRUE);
    GetDrawableHost().SaveObjectRect(this);
    MapRectToPage(&m_rect, &m_target, m_pTransform);
}

int DL_Bitmap::GetVertices(tagGPOINT** out)
{
    *out = reinterpret_cast<tagGPOINT*>(&m_target);
    return 2;
}

void DL_Bitmap::Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo)
{
    // The test is exact. A scaling by 2 with a shift passes, while a quarter turn, with
    // off-diagonal terms 1 and -1, leaves the object as it was.
    if (m->m12 == 0.0 && m->m21 == 0.0)
        DisplayObject::Transform(m, mode, scale, bake, undo);
}

BOOL DL_Bitmap::ScaleAttribute(int kind, int, const void* value)
{
    if (kind != SCALE_TARGET_RECT || !value)
        return FALSE;
    // The old bytes must be handed over before the assignment. Recalc then brings the page
    // rectangle in line with the new target.
    GetObjectHost().SaveBytes(&m_target, sizeof m_target);
    m_target = *(const tagGRECT*)value;
    Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    return TRUE;
}

DL_Bitmap* CreateBitmapObject(DisplayList* list, ZVBitmap& image, const tagGRECT* rect, UINT flags)
{
    DL_Bitmap* bitmap = new DL_Bitmap;
    bitmap->m_wFlags = BITMAP_PALETTE_AWARE;
    bitmap->m_target = *rect;
    if (bitmap->m_image.ChangeFromZVBitmap(image) != 1) {
        delete bitmap;
        return NULL;
    }
    // Mapping to the page can throw, and the object is in no list yet, so it is deleted here.
    // Adding it last also means that its rectangle is already computed when flag 2 asks for
    // invalidation.
    try {
        if (flags & 1)
            bitmap->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    } catch (...) {
        delete bitmap;
        throw;
    }
    AddCreatedObject(list, bitmap, (flags & 2) != 0);
    return bitmap;
}
