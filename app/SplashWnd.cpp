// The splash window: its picture, palette and lifetime.
#include "SplashWnd.h"

#include <vector>

namespace {

const UINT IDB_SPLASH = 301;
const UINT_PTR SPLASH_TIMER = 1;
// In milliseconds this is nearly 25 days, so in practice a key, a mouse press or HideSplashScreen
// ends the splash long before the timer does.
const UINT SPLASH_TIMER_PERIOD = 0x7FFFFFFF;

} // namespace

IMPLEMENT_DYNAMIC(CSplashWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CSplashWnd::s_bEnabled = FALSE;
CSplashWnd* CSplashWnd::s_pSplashWnd = NULL;

CSplashWnd::~CSplashWnd()
{
    // Clears the shared pointer on every way out, so IsShown and GetPalette never see a deleted
    // window and a later ShowSplashScreen can make a new one.
    if (s_pSplashWnd == this)
        s_pSplashWnd = NULL;
}

void CSplashWnd::EnableSplashScreen(BOOL enable)
{
    s_bEnabled = enable;
}

void CSplashWnd::ShowSplashScreen(CWnd* parent)
{
    if (!s_bEnabled || s_pSplashWnd != NULL)
        return;
    s_pSplashWnd = new CSplashWnd;
    if (!s_pSplashWnd->Create(parent)) {
        // If the bitmap did not load, the object still exists and is deleted here. If CreateEx
        // failed, the framework has already called PostNcDestroy, which deleted the object, and
        // the destructor set s_pSplashWnd to NULL, so this deletes nothing. Keep the static
        // pointer here: a local copy would be deleted twice.
        delete s_pSplashWnd;
        s_pSplashWnd = NULL;
        return;
    }
    // Paints at once instead of waiting for the message loop, which may not run until start-up is
    // over.
    s_pSplashWnd->UpdateWindow();
}

void CSplashWnd::HideSplashScreen()
{
    if (s_pSplashWnd != NULL)
        s_pSplashWnd->Hide();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg)
{
    if (s_pSplashWnd == NULL)
        return FALSE;
    // The target window is not checked: a press meant for another window of the program closes the
    // splash too.
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        s_pSplashWnd->Hide();
        return TRUE;
    default:
        return FALSE;
    }
}

HPALETTE CSplashWnd::GetPalette()
{
    // The handle still belongs to the splash and dies with it, so callers must not delete it or
    // keep it.
    return s_pSplashWnd != NULL ? (HPALETTE)s_pSplashWnd->m_palette.GetSafeHandle() : NULL;
}

BOOL CSplashWnd::Create(CWnd* parent)
{
    // LR_CREATEDIBSECTION keeps the picture a DIB section; without it GetObject in MakePalette
    // would not fill a DIBSECTION and no palette would be made.
    HBITMAP bitmap = (HBITMAP)LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_SPLASH), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION);
    if (bitmap == NULL || !m_bitmap.Attach(bitmap))
        return FALSE;
    MakePalette();
    BITMAP info;
    m_bitmap.GetObject(sizeof info, &info);
    LPCSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    return CreateEx(0, windowClass, NULL, WS_POPUP | WS_VISIBLE, 0, 0, info.bmWidth, info.bmHeight,
                    parent != NULL ? parent->GetSafeHwnd() : NULL, NULL);
}

// The DIB's own colours up to 256, else a halftone palette for the screen.
BOOL CSplashWnd::MakePalette()
{
    DIBSECTION dib;
    if (GetObjectA((HBITMAP)m_bitmap.GetSafeHandle(), sizeof dib, &dib) != sizeof dib)
        return FALSE;
    // A biClrUsed of 0 means the full table for the depth: 8 bits give 256 colours and use the
    // picture's own table, while 24 bits give 16777216 and take the halftone branch. A depth of 32
    // is kept out of the shift, which would be undefined for a 32-bit value, and gives 0, also
    // halftone.
    DWORD colours = dib.dsBmih.biClrUsed != 0 ? dib.dsBmih.biClrUsed
                                              : (dib.dsBmih.biBitCount < 32 ? 1u << dib.dsBmih.biBitCount : 0u);
    HDC screen = ::GetDC(NULL);
    BOOL made = FALSE;
    if (colours > 0 && colours <= 256) {
        std::vector<RGBQUAD> table(colours);
        HDC memory = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(memory, m_bitmap.GetSafeHandle());
        // The colour table can only be read while the DIB section is selected into a device
        // context.
        UINT n = ::GetDIBColorTable(memory, 0, colours, table.data());
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colours);
        LOGPALETTE* palette = (LOGPALETTE*)buffer.data();
        palette->palVersion = 0x300;
        palette->palNumEntries = (WORD)n;
        for (UINT i = 0; i < n; ++i)
            palette->palPalEntry[i] = { table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0 };
        made = n > 0 && m_palette.CreatePalette(palette);
    } else {
        made = m_palette.Attach(::CreateHalftonePalette(screen));
    }
    ::ReleaseDC(NULL, screen);
    return made;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CenterWindow();
    SetTimer(SPLASH_TIMER, SPLASH_TIMER_PERIOD, NULL);
    return 0;
}

void CSplashWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = ::SelectObject(memory, m_bitmap.GetSafeHandle());
    HPALETTE oldPalette = NULL;
    // MakePalette may have failed, which Create ignores, so the handle is tested as well as the
    // device.
    if ((::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) && m_palette.GetSafeHandle() != NULL) {
        oldPalette = ::SelectPalette(memory, (HPALETTE)m_palette.GetSafeHandle(), FALSE);
        ::RealizePalette(memory);
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    if (oldPalette != NULL)
        ::SelectPalette(memory, oldPalette, FALSE);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
    ::EndPaint(m_hWnd, &ps);
}

void CSplashWnd::OnTimer(UINT_PTR)
{
    Hide();
}

void CSplashWnd::Hide()
{
    // DestroyWindow ends in PostNcDestroy, which deletes this object. Nothing after this line may
    // touch a member, and callers of Hide must not use the object again.
    DestroyWindow();
    CWnd* main = AfxGetMainWnd();
    if (main != NULL && main->m_hWnd != NULL)
        main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy()
{
    delete this;
}
