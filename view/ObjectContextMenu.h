// The map view's right-button menu: its entries follow how many objects of the current layer are
// selected; a single selected object may add its own.
#pragma once
#include <afxwin.h>

class PlotLayer;

// Menus of no, one and several selected objects.
const UINT IDM_CONTEXT_NONE = 104;
const UINT IDM_CONTEXT_ONE = 105;
const UINT IDM_CONTEXT_SEVERAL = 106;

UINT ObjectContextMenuId(int selectedCount);
// Loads the layer's menu into menu and answers its first submenu, with the single selected
// object's entries added (a layer of NULL counts as nothing selected). A menu without a submenu is
// an internal error (thrown).
CMenu* LoadObjectContextMenu(CMenu& menu, PlotLayer* layer);
// Tracks the current layer's menu at the screen point; the entries' commands go to the owner's
// top-level window.
void ShowObjectContextMenu(CWnd* owner, int x, int y);
