// The map view's right-button menu.
#include "ObjectContextMenu.h"
#include "core/objects/DisplayObject.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"

// Chooses a menu by the number of selected objects, loads it and tracks it. ShowObjectContextMenu
// holds the CMenu on its stack and LoadObjectContextMenu returns a submenu belonging to it, so
// that CMenu must outlive the tracking. A count of zero or less gives the menu for no selection.
UINT ObjectContextMenuId(int selectedCount)
{
    return selectedCount <= 0 ? IDM_CONTEXT_NONE : selectedCount == 1 ? IDM_CONTEXT_ONE : IDM_CONTEXT_SEVERAL;
}

CMenu* LoadObjectContextMenu(CMenu& menu, PlotLayer* layer)
{
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    const int count = list ? list->GetSelectedCount() : 0;
    if (!menu.LoadMenu(ObjectContextMenuId(count)))
        THROW_ERROR(5000);
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == NULL)
        THROW_ERROR(5000);
    if (count == 1) {
        DisplayObject* object = list->GetFirstSelected();
        // A count of one without a selected object means the list contradicts itself.
        if (object == NULL)
            THROW_ERROR(5000);
        object->AddContextMenuItems(popup);
    }
    return popup;
}

void ShowObjectContextMenu(CWnd* owner, int x, int y)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CMenu menu;
    CMenu* popup = LoadObjectContextMenu(menu, doc ? doc->m_layers.m_pCurrent : NULL);
    CWnd* target = owner->GetTopLevelParent();
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, target ? target : owner);
}
