/*
 * Ties CMenu objects to Win32 menu handles through one map shared by the whole program. Attach
 * enters a handle as permanent, Detach takes it out, and FromHandle turns a handle back into an
 * object. The permanent entry decides ownership: the destructor destroys the menu only if that
 * entry names this object.
 */
#include "afxmenu.h"
#include "afxapp.h"
#include "afxhandlemap.h"
#include "afxwnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

CHandleMap<CMenu, HMENU>& MenuMap()
{
    // Never deleted, so CMenu objects destroyed during program exit can still look themselves up.
    static auto* s_pMap = new CHandleMap<CMenu, HMENU>([](CMenu* p, HMENU h) { p->m_hMenu = h; });
    return *s_pMap;
}

} // namespace

void AfxDeleteTempMenuMap()
{
    MenuMap().DeleteTemp();
}

CMenu::~CMenu()
{
    if (m_hMenu != NULL && MenuMap().LookupPermanent(m_hMenu) == this)
        DestroyMenu();
}

// The attribute and the volatile pointer keep the test for a null this, which the compiler could
// otherwise drop.
__attribute__((optimize("no-delete-null-pointer-checks"))) HMENU CMenu::GetSafeHmenu() const
{
    const volatile CMenu* self = this;
    return self == NULL ? NULL : m_hMenu;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return MenuMap().FromHandle(hMenu);
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == NULL || m_hMenu != NULL)
        return FALSE;
    m_hMenu = hMenu;
    MenuMap().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu != NULL && MenuMap().LookupPermanent(hMenu) == this)
        MenuMap().RemoveHandle(hMenu);
    m_hMenu = NULL;
    return hMenu;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach runs first, so the map keeps no entry for a handle value that Windows may reuse.
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int n = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    char* p = rString.GetBuffer(n < 0 ? 0 : n);
    // n excludes the terminator: for "Open" the first call gives 4 and this one passes 5.
    int nGot = n > 0 ? ::GetMenuStringA(m_hMenu, nIDItem, p, n + 1, nFlags) : 0;
    rString.ReleaseBuffer(nGot);
    return nGot;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
