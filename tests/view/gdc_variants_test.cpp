/*
 * Checks the drawing-context classes against real GDI objects: which arguments they refuse, what
 * they report when creation fails, which context type and palette they end up with, and what their
 * recordings or pixels contain. Each test calls StartImaging first, then builds contexts and
 * inspects their device contexts, bitmaps or metafiles. Error reports are counted through a
 * ReportCapture. Two pieces of state outlive a context, the registered palette and the imaging
 * function table, so the tests that change them put them back.
 */
#include <catch2/catch.hpp>
#include <string>
#include <vector>
#include "view/AppPalette.h"
#include "Fixture.h"
#include "tests/support/Reports.h"

namespace {

HPALETTE g_palette;
HPALETTE TestPalette()
{
    return g_palette;
}

// A two-entry palette handed out as the application's while it lives.
struct RegisteredPalette {
    RegisteredPalette()
    {
        // LOGPALETTE ends in an array of one entry, so the second entry has to follow it directly
        // in memory. CreatePalette reads the count of 2 and runs on into that extra entry: red,
        // then blue.
        struct {
            LOGPALETTE head;
            PALETTEENTRY more[1];
        } lp = {{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
        g_palette = CreatePalette(&lp.head);
        SetAppPaletteSource(&source);
    }
    ~RegisteredPalette()
    {
        // Unregister first, so that nobody can be handed the palette once it is deleted.
        SetAppPaletteSource(nullptr);
        DeleteObject(g_palette);
    }
    // The initializer runs before the constructor body, so the address registered there points to
    // a filled object. It is valid only as long as this object lives.
    const AppPaletteSource source = {TestPalette, TestPalette};
};

// Copies the data of each comment record by its byte count, so embedded zero bytes survive.
// Returning 1 keeps the enumeration going; 0 would end it.
int CALLBACK CollectComments(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM param)
{
    if (rec->iType == EMR_GDICOMMENT) {
        const EMRGDICOMMENT* c = reinterpret_cast<const EMRGDICOMMENT*>(rec);
        reinterpret_cast<std::vector<std::string>*>(param)->emplace_back(reinterpret_cast<const char*>(c->Data),
                                                                          c->cbData);
    }
    return 1;
}

}  // namespace

TEST_CASE("argument checks are internal errors raised before creation")
{
    StartImaging();
    ReportCapture log{MSG_LEVEL_ERROR};
    HDC dc = CreateCompatibleDC(nullptr);
    CHECK(ThrowsUserException([] { CWndGDC g(nullptr, 0, 0); }));
    CHECK(ThrowsUserException([] { CWndGDC g(GetDesktopWindow(), -1, 0); }));
    CHECK(ThrowsUserException([] { CScreenGDC g(nullptr, -1, 0); }));
    CHECK(ThrowsUserException([] { CCompatGDC g(nullptr, 0, 0); }));
    CHECK(ThrowsUserException([] { CWmfGDC g(-1, nullptr); }));
    CHECK(ThrowsUserException([] { CEmfGDC g(-1, nullptr, nullptr, nullptr, 0); }));
    CHECK(ThrowsUserException([] { CDeviceGDC g("DISPLAY", nullptr, nullptr, nullptr, -1, 0); }));
    CHECK(ThrowsUserException([] { CNamedGDC g(nullptr, "DISPLAY", -1, 0); }));
    for (int type : {0, 7, -1})
        CHECK(ThrowsUserException([&] { CHdcGDC g(dc, type, 0, 0); }));
    CHECK(ThrowsUserException([&] { CHdcGDC g(dc, 1, -1, 0); }));
    // Eight single checks, three types in the loop and the negative argument after it make 12. No
    // creation report beside them shows that the arguments are refused before creation is tried.
    CHECK(log.Count("Internal Error") == 12);
    CHECK(log.Count("Unable to create GDC") == 0);
    DeleteDC(dc);
}

TEST_CASE("a library without entries reports 5074 once and still constructs")
{
    StartImaging();
    ReportCapture log{MSG_LEVEL_ERROR};
    // The table is shared by all contexts, so a copy is kept and put back after the inner block.
    // The contexts in the block are thus also destroyed while the table is empty.
    const tagIMAFNTAB saved = GetImagingTable();
    GetImagingTable() = tagIMAFNTAB{};
    {
        CScreenGDC screen;
        CHECK(screen.GetHGDC() == nullptr);
        CHECK(log.Count("Unable to create GDC") == 1);
        CHECK_FALSE(screen.DrawEllipse(tagGRECT{0, 0, 1, 1}));
        CNamedGDC named(nullptr, "DISPLAY", 0, 0);  // not reported
        CHECK(named.GetHGDC() == nullptr);
        CHECK(named.GetName() == "DISPLAY");
        CHECK(log.Count("Unable to create GDC") == 1);
        // Unlike the screen and named contexts, the DIB context does not survive a failed
        // creation: its constructor throws.
        CHECK(ThrowsUserException([] { CDibGDC dib(4, 4, 24, 0); }));
    }
    GetImagingTable() = saved;
    // The count stood at 1 before the DIB context, so at least two more reports come from its
    // construction or from the end of the block.
    CHECK(log.Count("Unable to create GDC") >= 3);
}

TEST_CASE("creating a context for a window that does not exist reports 5074")
{
    StartImaging();
    ReportCapture log{MSG_LEVEL_ERROR};
    // A handle that was once real is not null, so it passes the argument check and fails only at
    // creation. That is reported without a throw, unlike the null window in the first test.
    HWND gone = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    CWndGDC wnd(gone, 0, 6);
    CHECK(wnd.GetHGDC() == nullptr);
    CHECK(log.Count("Unable to create GDC") == 1);
}

TEST_CASE("context types of the variants")
{
    StartImaging();
    CScreenGDC screen;
    CHECK(screen.GetGDCType() == IMA_GDC_WINDOW);
    HWND wnd = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    {
        CWndGDC full(wnd, 0, 6);
        CHECK(full.GetGDCType() == IMA_GDC_WINDOW);
        CScreenGDC view(wnd);
        CHECK(view.GetAssociatedDC() != nullptr);
    }
    DestroyWindow(wnd);
    CCompatGDC compat(screen.GetHGDC(), 0, 0);
    CHECK(compat.GetGDCType() == IMA_GDC_MEMORY);
    CEmfGDC exp(0, nullptr, nullptr, nullptr, IMA_EMF_EXPORT);
    CHECK(exp.GetGDCType() == IMA_GDC_EXPORT);
    CWmfGDC wmf(0, nullptr);
    CHECK(wmf.GetGDCType() == IMA_GDC_VECTOR);
    CNamedGDC named(nullptr, "DISPLAY", 0, 0);
    CHECK(named.GetHGDC() != nullptr);
}

TEST_CASE("palettes are selected for window, screen, DIB and HDC types 1 and 6 only")
{
    StartImaging();
    // Declared before the contexts, so it is destroyed after them and the palette is no longer in
    // use when it is deleted.
    RegisteredPalette palette;
    {
        CScreenGDC screen;
        CHECK(GetCurrentObject(screen.GetAssociatedDC(), OBJ_PAL) == g_palette);
    }
    for (int type = 1; type <= 6; ++type) {
        CAPTURE(type);
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ before = GetCurrentObject(dc, OBJ_PAL);
        {
            CHdcGDC g(dc, type, 0, 0);
            const bool selected = GetCurrentObject(dc, OBJ_PAL) == g_palette;
            CHECK(selected == (type == 1 || type == 6));
        }
        CHECK(GetCurrentObject(dc, OBJ_PAL) == before);  // the context restores the device
        DeleteDC(dc);
    }
    CDibGDC dib(8, 8, 8, 0);
    CHECK(GetCurrentObject(dib.GetAssociatedDC(), OBJ_PAL) == g_palette);
}

TEST_CASE("the DIB context draws into its own DIB section")
{
    StartImaging();
    CDibGDC dib(16, 8, 24, 0);
    REQUIRE(dib.GetBits() != nullptr);
    DIBSECTION ds;
    // Only a DIB section fills the whole DIBSECTION; for an ordinary bitmap GetObject returns the
    // smaller size of a BITMAP.
    REQUIRE(GetObjectA(dib.GetBitmap(), sizeof ds, &ds) == sizeof ds);
    CHECK(ds.dsBmih.biWidth == 16);
    CHECK(ds.dsBmih.biHeight == 8);
    CHECK(ds.dsBmih.biBitCount == 24);
    CHECK(GetCurrentObject(dib.GetAssociatedDC(), OBJ_BITMAP) == dib.GetBitmap());
    dib.SetFillColor(RGB(0, 0, 255));
    // Without a pen the fill alone decides the colour of the corner pixel read below.
    dib.SetLineStyle(PS_NULL);
    REQUIRE(dib.Rectangle(tagGRECT{0, 0, 16, 8}));
    // GDI may batch drawing calls, so they must be flushed before the bits are read through the
    // pointer.
    GdiFlush();
    const BYTE* p = static_cast<const BYTE*>(dib.GetBits());
    CHECK(p[0] == 255);  // blue first
    CHECK(p[2] == 0);
}

TEST_CASE("metafile contexts detach their recordings")
{
    StartImaging();
    CEmfGDC emf(0, nullptr, nullptr, nullptr, 0);
    REQUIRE(emf.DrawEllipse(tagGRECT{0, 0, 10, 10}));
    // Detach closes the recording and passes ownership to the caller, who must delete it. The
    // context is left without a handle, so a second Detach gives null.
    HENHMETAFILE e = emf.Detach();
    REQUIRE(e);
    CHECK(emf.GetHGDC() == nullptr);
    CHECK(emf.Detach() == nullptr);
    DeleteEnhMetaFile(e);

    CWmfGDC wmf(0, nullptr);
    const tagGPOINT pts[2] = {{0, 0}, {5, 5}};
    REQUIRE(wmf.DrawPolyline(pts, 2));
    HMETAFILE m = wmf.Detach();
    REQUIRE(m);
    CHECK(GetMetaFileBitsEx(m, 0, nullptr) > 0);
    DeleteMetaFile(m);
    CWmfGDC never(0, nullptr);  // closed and deleted by its destructor
    CHECK(never.GetHGDC() != nullptr);
}

TEST_CASE("export metadata reaches an export recording only")
{
    StartImaging();
    CEmfGDC exp(0, nullptr, nullptr, nullptr, IMA_EMF_EXPORT);
    CHECK(exp.MetaLayer(2, "Roads"));
    CHECK(exp.MetaPrimaryId("A1"));
    CHECK(exp.MetaSecondaryId("B2"));
    CHECK(exp.MetaLayerName("Roads"));
    HENHMETAFILE e = exp.Detach();
    REQUIRE(e);
    std::vector<std::string> seen;
    EnumEnhMetaFile(nullptr, e, CollectComments, &seen, nullptr);
    DeleteEnhMetaFile(e);
    REQUIRE(seen.size() == 4);
    const int codes[4] = {IMA_META_LAYER, IMA_META_PID, IMA_META_SID, IMA_META_LAYERNAME};
    const int values[4] = {2, 0, 0, 0};
    const char* texts[4] = {"Roads", "A1", "B2", "Roads"};
    for (int i = 0; i < 4; ++i) {
        // Each comment starts with 4 bytes that are skipped here, then the code at offset 4, the
        // value at 8 and zero-terminated text from 12. memcpy avoids reading integers from
        // character data that may not be aligned.
        INT32 code, value;
        memcpy(&code, seen[i].data() + 4, 4);
        memcpy(&value, seen[i].data() + 8, 4);
        CHECK(code == codes[i]);
        CHECK(value == values[i]);
        CHECK(std::string(seen[i].data() + 12) == texts[i]);
    }
}
