/*
 * Wraps the creation functions of the imaging table in classes, one for each kind of drawing
 * context. A constructor stores the new handle in the CGDC base, and a missing table entry counts
 * as a failed creation. Most classes then report the error and leave an object with a null handle,
 * so callers must test GetHGDC before drawing. CDibGDC throws instead. The metafile classes also
 * own the finished metafile until Detach hands it over.
 */
#include "GdcVariants.h"
#include <vector>
#include "AppPalette.h"
#include "ImagingTable.h"
#include "core/services/error.h"

namespace {

void CheckArgument(bool ok)
{
    if (!ok)
        THROW_ERROR(-1);
}

// Reports a failed creation once.
void Created(CGDC& gdc, _GDC* handle, bool selectPalette)
{
    // Stored first, because the palette is selected into the DC that the base derives from this
    // handle.
    gdc.SetHGDC(handle);
    if (!handle)
        REPORT_ERROR(5074);
    else if (selectPalette)
        SelectAppPalette(gdc.GetAssociatedDC());
}

}  // namespace

CWndGDC::CWndGDC(HWND hwnd, int depth, DWORD flags)
{
    CheckArgument(hwnd != nullptr && depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    Created(*this, t.CreateWindowGDC ? t.CreateWindowGDC(hwnd, depth, flags) : nullptr, true);
}

CWndGDC::~CWndGDC() = default;

CScreenGDC::CScreenGDC(HWND hwnd, int depth, DWORD reserved)
{
    CheckArgument(depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    Created(*this, t.CreateScreenGDC ? t.CreateScreenGDC(hwnd, depth, reserved) : nullptr, true);
}

CScreenGDC::~CScreenGDC() = default;

CDeviceGDC::CDeviceGDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* mode, int depth,
                       DWORD reserved)
{
    CheckArgument(depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    Created(*this, t.CreateDeviceGDC ? t.CreateDeviceGDC(driver, device, output, mode, depth, reserved) : nullptr,
            false);
}

CDeviceGDC::~CDeviceGDC() = default;

CWmfGDC::CWmfGDC(int depth, LPCSTR file)
{
    CheckArgument(depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    Created(*this, t.CreateWmfGDC ? t.CreateWmfGDC(depth, file) : nullptr, false);
}

// A metafile nobody detached is closed and deleted here. For one recorded to disk this frees the
// handle, not the file.
CWmfGDC::~CWmfGDC()
{
    if (HMETAFILE mf = Detach())
        DeleteMetaFile(mf);
}

// Closing ends the recording and uses up the context, so the handle is cleared; a second call, or
// the destructor, then finds nothing to close. The caller must delete the returned metafile.
HMETAFILE CWmfGDC::Detach()
{
    const tagIMAFNTAB& t = GetImagingTable();
    if (!GetHGDC() || !t.CloseMetafileGDC)
        return nullptr;
    HMETAFILE mf = HMETAFILE(t.CloseMetafileGDC(GetHGDC()));
    SetHGDC(nullptr);
    return mf;
}

CEmfGDC::CEmfGDC(int depth, HDC reference, const RECT* frame, LPCSTR file, DWORD flags)
{
    CheckArgument(depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    Created(*this, t.CreateEmfGDC ? t.CreateEmfGDC(depth, reference, frame, file, flags) : nullptr, false);
}

CEmfGDC::~CEmfGDC()
{
    if (HENHMETAFILE emf = Detach())
        DeleteEnhMetaFile(emf);
}

// Follows the same rule as the WMF version: the result belongs to the caller, and null means there
// was nothing to close.
HENHMETAFILE CEmfGDC::Detach()
{
    const tagIMAFNTAB& t = GetImagingTable();
    if (!GetHGDC() || !t.CloseMetafileGDC)
        return nullptr;
    HENHMETAFILE emf = HENHMETAFILE(t.CloseMetafileGDC(GetHGDC()));
    SetHGDC(nullptr);
    return emf;
}

CCompatGDC::CCompatGDC(const _GDC* source, int depth, DWORD reserved)
{
    CheckArgument(source != nullptr && depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    Created(*this, t.CreateCompatibleGDC ? t.CreateCompatibleGDC(source, depth, reserved) : nullptr, false);
}

CCompatGDC::~CCompatGDC() = default;

// Failure is not reported here, so a null handle is the only sign of it. A null name is stored as
// an empty string but passed on as null.
CNamedGDC::CNamedGDC(const DEVMODEA* mode, const char* name, int depth, DWORD reserved) : m_name(name ? name : "")
{
    CheckArgument(depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    SetHGDC(t.CreateNamedGDC ? t.CreateNamedGDC(mode, name, depth, reserved) : nullptr);
}

CNamedGDC::~CNamedGDC() = default;

CDibGDC::CDibGDC(int width, int height, int bitsPerPixel, DWORD reserved)
    : m_oldBitmap(nullptr), m_bitmap(nullptr), m_bits(nullptr)
{
    const tagIMAFNTAB& t = GetImagingTable();
    {
        // The screen context serves only as the model for the compatible one and is released at
        // the end of this block.
        CScreenGDC screen;
        SetHGDC(screen.GetHGDC() && t.CreateCompatibleGDC ? t.CreateCompatibleGDC(screen.GetHGDC(), 0, reserved)
                                                          : nullptr);
    }
    if (!GetHGDC())
        THROW_ERROR(5074);
    // Colours are palette indices; at 8 bits or fewer the table maps pixel n to entry n.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
    BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = WORD(bitsPerPixel);
    h->biCompression = BI_RGB;
    // The index table directly follows the 40-byte header: 256 words, 552 bytes in all.
    WORD* indices = reinterpret_cast<WORD*>(h + 1);
    for (WORD i = 0; i < 256; ++i)
        indices[i] = i;
    HDC dc = GetAssociatedDC();
    // DIB_PAL_COLORS resolves the indices through the palette selected in the DC, so this must
    // come before CreateDIBSection.
    SelectAppPalette(dc);
    m_bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(h), DIB_PAL_COLORS, &m_bits, nullptr, 0);
    if (!m_bitmap)
        THROW_ERROR(0, "CreateDIBSection failed");
    m_oldBitmap = SelectObject(dc, m_bitmap);
}

CDibGDC::~CDibGDC()
{
    // The old bitmap goes back first, since a selected one cannot be deleted. The base still holds
    // the context at this point.
    if (m_bitmap) {
        SelectObject(GetAssociatedDC(), m_oldBitmap);
        DeleteObject(m_bitmap);
    }
}

CHdcGDC::CHdcGDC(HDC hdc, int deviceType, int depth, DWORD flags)
{
    // Only types 1 to 6 are accepted, and of these 1 and 6 get the application palette selected.
    CheckArgument(deviceType >= 1 && deviceType <= 6 && depth >= 0);
    const tagIMAFNTAB& t = GetImagingTable();
    Created(*this, t.CreateHdcGDC ? t.CreateHdcGDC(hdc, deviceType, depth, flags) : nullptr,
            deviceType == 1 || deviceType == 6);
}

CHdcGDC::~CHdcGDC() = default;
