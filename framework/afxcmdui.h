// CCmdUI: one user-interface item (menu item, toolbar button, status pane, control) whose state an
// update handler sets; DoUpdate routes it like a command.
#pragma once
#include "afxstr.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI
{
public:
    CCmdUI();
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);   // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    // Lets the handler pass the item on to the next command target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's update handlers; with bDisableIfNoHndler an item that no update handler
    // enabled or disabled is enabled exactly when its command has a handler.
    void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID;
    UINT m_nIndex;        // position in the menu or bar
    UINT m_nIndexMax;     // number of items, for menus that change while they are updated
    CMenu* m_pMenu;       // menu items: the menu, else NULL
    CMenu* m_pSubMenu;    // a popup's item: its submenu
    CMenu* m_pParentMenu;
    CWnd* m_pOther;       // bars and controls: the window
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
};
