// The raster picture of a map page: a packed DIB image stretched into a rectangle; it is scaled
// and moved with the selection but never rotated.
#pragma once
#include "DisplayObject.h"
#include "libs/dozizur2/ZVBitmap.h"

// The image of a bitmap object.
class CDisplayBitmap : public ZVBitmap
{
public:
    ~CDisplayBitmap() override = default;
    // A deep copy; the framework's memory exception when it cannot be made.
    void CopyFrom(const ZVBitmap& source);
};

// flags bit: drawn palette-aware when the application draws with a palette.
const WORD BITMAP_PALETTE_AWARE = 0x0001;

class DL_Bitmap : public DisplayObject
{
    DECLARE_SERIAL(DL_Bitmap)
public:
    DL_Bitmap();
    ~DL_Bitmap() override;

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    void Draw(CGDC* dc) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent) override;
    BOOL CollectIfLabelled(RelinkTable*, DWORD) override { return TRUE; }
    void RelinkLabels(RelinkTable*, int*) override {}
    int GetVertices(tagGPOINT** out) override;
    int GetVertexCount() override { return 4; }
    // Only scaling and translation: a matrix with a rotation or shear part is ignored.
    void Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo) override;
    UINT GetCapabilities() override { return 8; }
    // Kind 11: the rectangle value points to becomes the target rectangle.
    BOOL ScaleAttribute(int kind, int unused, const void* value) override;

    WORD m_wFlags;
    CDisplayBitmap m_image;
    tagGRECT m_target;   // in page units, before the object transform
};

// A copy of the image in a new object (flags: 1 recalculate, 2 invalidate); NULL, nothing added,
// when the image cannot be copied.
DL_Bitmap* CreateBitmapObject(DisplayList* list, ZVBitmap& image, const tagGRECT* rect, UINT flags);
