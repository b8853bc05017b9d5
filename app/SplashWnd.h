// The splash window shown while the program starts: bitmap 301 centred over the main frame,
// gone at the first key or mouse press, before any message box, or when its timer fires.
#pragma once

#include <afxwin.h>

class CSplashWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplashWnd)
public:
    static void EnableSplashScreen(BOOL enable);
    static void ShowSplashScreen(CWnd* parent);
    static void HideSplashScreen();
    // TRUE (the message is eaten) for a key or mouse-button press while the splash is shown.
    static BOOL PreTranslateAppMessage(MSG* pMsg);
    static BOOL IsShown() { return s_pSplashWnd != NULL; }
    static HPALETTE GetPalette();
    static CSplashWnd* GetInstance() { return s_pSplashWnd; }

protected:
    CSplashWnd() = default;
    ~CSplashWnd() override;
    BOOL Create(CWnd* parent);
    void Hide();
    BOOL MakePalette();
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    CBitmap m_bitmap;
    CPalette m_palette;

    static BOOL s_bEnabled;
    static CSplashWnd* s_pSplashWnd;
};
