// Convert Projection from the running program shows the Map Projection form and, from it, the
// parameter and custom datum editors; each is captured as a picture for a look at its layout.
#include <catch2/catch.hpp>
#include "AppTestSupport.h"
#include "document/ConvertProjection.h"
#include "geo/ProjDatumDlg.h"
#include "geo/ProjParamDlg.h"
#include "geo/ProjectionDlg.h"
#include "resources/resource.h"
#include "tests/support/ComboChoice.h"
#include <commctrl.h>
#include <vector>

namespace {

// The window as shown on the screen into a 24-bit BMP file (for the screenshots of the dialogs).
void CaptureWindow(HWND window, const char* path)
{
    // The picture is copied from the screen, so the window and its children are painted at once
    // and messages pumped for a moment before the copy. Anything lying over the window would be in
    // the picture too.
    RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    wait::PumpFor(100);
    RECT r;
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
    // first.
    SelectObject(memory, old);
    BITMAPINFOHEADER info = {sizeof info, w, h, 1, 24, BI_RGB};
    // Rows of a BMP are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets
    // 16. The positive height in the header gives rows from the bottom up, as the file format
    // expects.
    int stride = (w * 3 + 3) & ~3;
    std::vector<BYTE> pixels(stride * h);
    GetDIBits(memory, bitmap, 0, h, pixels.data(), (BITMAPINFO*)&info, DIB_RGB_COLORS);
    // 24-bit pixels need no palette, so they follow the two headers directly, at offset 14 + 40 =
    // 54.
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info + pixels.size()), 0, 0,
                             (DWORD)(sizeof file + sizeof info)};
    HANDLE out = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written;
    WriteFile(out, &file, sizeof file, &written, NULL);
    WriteFile(out, &info, sizeof info, &written, NULL);
    WriteFile(out, pixels.data(), (DWORD)pixels.size(), &written, NULL);
    CloseHandle(out);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
}

void Choose(HWND dialog, int id, int code)
{
    if (!combo::ChooseCode(dialog, id, code))
        FAIL("no entry with code " << code);
}

std::string Text(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

} // namespace

TEST_CASE("Convert Projection on a longitude/latitude map: UTM zone 17, and the settings of Lambert conformal conic")
{
    TestFrame frame;
    TestDoc map;
    map.doc->m_mapSettings.projection.m_params.type = 0;
    // A region of zone 17 in degrees (the new document's world rectangle is not one).
    map.doc->m_mapSettings.world = tagGRECT{-84, 40, -78, 35};
    CPromptScript script;
    bool settingsShown = false, datumShown = false;
    script.AnswerDialog(IDD_MAP_PROJECTION, [&](HWND d) {
        CHECK(Text(d, IDC_PROJ_DATUM_LABEL) == "&Datum:");
        CHECK(IsWindowVisible(GetDlgItem(d, IDC_PROJ_APPLY)));
        // The type decides what the second list means: with type 4 it offers zones instead of
        // datums, as the changed label shows, so the type must be chosen before the 17.
        Choose(d, IDC_PROJ_TYPE, 4);
        Choose(d, IDC_PROJ_DATUM, 17);
        CHECK(Text(d, IDC_PROJ_DATUM_LABEL) == "&Zone:");
        CaptureWindow(d, "Z:\\tmp\\orrelin_proj555.bmp");

        Choose(d, IDC_PROJ_TYPE, 5);
        // The click returns after the dialog it opens has been closed, so the flag set in that
        // dialog's callback can be checked on the next line.
        SendMessageA(GetDlgItem(d, IDC_PROJ_SETTINGS), BM_CLICK, 0, 0);
        CHECK(settingsShown);
        SendMessageA(GetDlgItem(d, IDC_PROJ_APPLY_DATUM), BM_CLICK, 0, 0);
        Choose(d, IDC_PROJ_DATUM, 0);
        SendMessageA(GetDlgItem(d, IDC_PROJ_CUSTOM), BM_CLICK, 0, 0);
        CHECK(datumShown);
        SendMessageA(GetDlgItem(d, IDC_PROJ_APPLY_DATUM), BM_CLICK, 0, 0);

        // The form closes with OK on the last choice, so UTM zone 17 is chosen again. The detour
        // through type 5 and the two cancelled editors must leave no trace in the result.
        Choose(d, IDC_PROJ_TYPE, 4);
        Choose(d, IDC_PROJ_DATUM, 17);
    });
    script.AnswerDialog(IDD_PROJ_PARAMS, [&](HWND d) {
        settingsShown = true;
        CHECK(SendDlgItemMessageA(d, IDC_PARAM_LIST, LVM_GETITEMCOUNT, 0, 0) == 7);
        CaptureWindow(d, "Z:\\tmp\\orrelin_proj553.bmp");
    }, IDCANCEL);
    script.AnswerDialog(IDD_CUSTOM_DATUM, [&](HWND d) {
        datumShown = true;
        CaptureWindow(d, "Z:\\tmp\\orrelin_proj554.bmp");
    }, IDCANCEL);
    // Runs the form and the editors opened from it before returning, so the three answers have to
    // be queued by now.
    CHECK(OnConvertProjection());
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);
    const PROJPARAMS& p = map.doc->m_mapSettings.projection.m_params;
    CHECK(p.type == 4);
    // The central meridian of zone n is 6n - 183, so zone 17 gives -81, midway between the map's
    // edges at -84 and -78.
    CHECK(p.centralMeridian == Approx(-81));
}
