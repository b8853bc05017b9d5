// The vector picture of a map page: a Windows metafile (kind 0) or an enhanced metafile (kind 1)
// played into a rectangle. Stored bytes that do not form a sound metafile are kept as they are
// and drawn as an empty frame.
#pragma once
#include "DisplayObject.h"
#include <vector>

enum {
    METAFILE_WINDOWS = 0,
    METAFILE_ENHANCED = 1
};

class DL_Metafile : public DisplayObject
{
    DECLARE_SERIAL(DL_Metafile)
public:
    DL_Metafile();
    ~DL_Metafile() override;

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

    // The handle of the kind asked for; the other kind is an internal error (thrown).
    HMETAFILE GetMetaFile() const;
    HENHMETAFILE GetEnhMetaFile() const;
    // Takes over a handle of the kind.
    void SetHandle(BYTE kind, HANDLE handle);
    // The picture's bytes as stored: those read, else the handle's bits.
    BOOL GetBits(std::vector<BYTE>* out) const;
    // A raster copy of a Windows metafile played into a white bitmap of the rectangle's size on
    // the target's device and copied onto it there; FALSE when the bitmap cannot be made.
    static BOOL PlayMetafileAsBitmap(HDC target, HMETAFILE metafile, const RECT* rect);

    BYTE m_kind;
    HANDLE m_hMetafile;           // HMETAFILE or HENHMETAFILE; NULL for no or unplayable bytes
    std::vector<BYTE> m_stored;   // the bytes as read, written back unchanged
    tagGRECT m_target;            // in page units, before the object transform

private:
    void ReleaseHandle();
    void DrawFrame(CGDC* dc);
};

// Whether stored bytes form a sound Windows metafile (memory form) or enhanced metafile: the
// header, its sizes and every record inside the bytes, ending with the end-of-file record.
BOOL IsSoundWindowsMetafile(const BYTE* bits, size_t size);
BOOL IsSoundEnhancedMetafile(const BYTE* bits, size_t size);

// Objects that take over the handle (flags: 1 recalculate, 2 invalidate).
DL_Metafile* CreateMetafileObject(DisplayList* list, HMETAFILE handle, const tagGRECT* rect, UINT flags);
DL_Metafile* CreateEnhMetafileObject(DisplayList* list, HENHMETAFILE handle, const tagGRECT* rect, UINT flags);
