#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "GdcCreate.h"
#include "IdLabel.h"
#include "ObjectFixture.h"
#include "TEXTOBJ.h"
#include "ZvcDC.h"
#include "area.h"
#include "curve.h"
#include "point.h"

namespace {

const int kSize = 400;

// A white top-down 32-bit DIB section with page units as pixels.
class DibCanvas
{
public:
    DibCanvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(NULL);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < kSize * kSize; ++i)
            m_bits[i] = 0xFFFFFF;
        gdc.SetHGDC(ImaCreateHdcGDC(m_dc, IMA_GDC_MEMORY, 0, 0));
    }
    ~DibCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // Pixels inside the rectangle that are not white.
    int Inked(const RECT& r) const
    {
        GdiFlush();
        int n = 0;
        for (int y = std::max(0L, (long)r.top); y < std::min((long)kSize, (long)r.bottom + 1); ++y)
            for (int x = std::max(0L, (long)r.left); x < std::min((long)kSize, (long)r.right + 1); ++x)
                n += (m_bits[y * kSize + x] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
    zvc::ZvcDC gdc;

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits;
};

} // namespace

TEST_CASE("A map of every drawable kind saves, loads and draws where its rectangles say", "[draw]")
{
    ObjectFixture f;
    const LINEBUNDLE line = {RGB(0, 0, 255), 0, 10, 0};
    const FILLBUNDLE fill = {RGB(0, 160, 0), RGB(255, 255, 255), 2, -2, 1.0f};
    CreateArea(&f.list, 0, ObjectFixture::Vertices({{20, 20}, {120, 20}, {120, 120}, {20, 120}, {20, 20}}), 5, NULL,
               1, &line, &fill, 3);
    const LINEENDSTYLE ends = {0, 0, 1.0};
    CreateCurve(&f.list, ObjectFixture::Vertices({{200, 40}, {360, 40}, {360, 100}}), 3, &line, &ends, 3);
    const SymbolSpec symbol = {-1, 0, 60.0, RGB(255, 0, 0), 0, RGB(0, 0, 0)};
    const tagGPOINT at = {80, 260};
    DL_Point* point = CreatePoint(&f.list, &at, &symbol, 0.0, 3, 0, DBL_MAX);
    FONTBUNDLE font = {};
    font.attrib = 0xD;
    font.height = 6;
    const tagGPOINT textAt = {280, 260};
    CreateText(&f.list, DO_TEXT, &textAt, 0.0, &font, "Map", 0, 1);
    f.doc->m_defFont = font;
    CString pid("P");
    SetIDLabelText(NULL, point, &pid, TRUE, FALSE);
    // Move the label clear of its point.
    DL_Text* label = static_cast<DL_Text*>(point->GetPIDLabel());
    label->m_anchor.y = 340;
    label->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);

    Bytes bytes = StoreBytes([&](CArchive& ar) { f.list.Serialize(ar, FALSE); });
    DisplayList loaded;
    LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar, FALSE); });
    REQUIRE(loaded.GetCount() == 5);
    loaded.m_dwShowMask = 0xFFFF;

    DibCanvas canvas;
    const RECT everything = {0, 0, kSize, kSize};
    REQUIRE(DisplayList::DrawObjects(&canvas.gdc, &loaded, &everything, FALSE, FALSE));
    RECT all;
    ResetBoundsRect(&all);
    for (POSITION pos = loaded.GetHeadPosition(); pos;) {
        DisplayObject* object = loaded.GetNextObject(pos);
        CString name;
        object->GetTypeName(&name);
        INFO((LPCSTR)name);
        CHECK(canvas.Inked(object->m_rect) > 0);
        IncludeRect(&all, &object->m_rect);
    }
    // Nothing outside the objects' rectangles: below and right of them all.
    CHECK(canvas.Inked(RECT{0, all.bottom + 2, kSize - 1, kSize - 1}) == 0);
    CHECK(canvas.Inked(RECT{all.right + 2, 0, kSize - 1, kSize - 1}) == 0);
    // The gap between the area and the curve stays white.
    CHECK(canvas.Inked(RECT{130, 20, 190, 120}) == 0);
}
