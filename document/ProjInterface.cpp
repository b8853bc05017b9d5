// The projection, zone, ellipsoid and datum lists of the projection dialogs.
#include "ProjInterface.h"
#include "core/services/error.h"
#include "libs/zvproj/zvproj.h"

using namespace ZVProj;

namespace {
// Empties the list and turns its redraw off; a list without a window is an internal error.
void BeginFill(CComboBox* list)
{
    // Checked before anything is sent, since a combo box object can exist before its window does.
    // With redraw off, a long list is not repainted for each entry; each fill must therefore
    // finish with EndFill.
    if (!list || !::IsWindow(list->m_hWnd))
        THROW_ERROR(-1);
    list->ResetContent();
    list->SendMessage(WM_SETREDRAW, FALSE);
}

void AddEntry(CComboBox* list, const char* name, int code)
{
    int index = list->AddString(name);
    // AddString returns a negative value on failure. Otherwise it returns where the entry landed,
    // which in a sorting list need not be the end. The cast through INT_PTR keeps the sign, so -1
    // reads back as -1.
    if (index >= 0)
        list->SetItemData(index, (DWORD_PTR)(INT_PTR)code);
}

// Turning redraw on again does not repaint by itself, hence the Invalidate.
void EndFill(CComboBox* list)
{
    list->SendMessage(WM_SETREDRAW, TRUE);
    list->Invalidate();
}
} // namespace

void ProjInterface::FillUTMZones(CComboBox* list)
{
    BeginFill(list);
    char name[PROJ_NAME_LEN];
    // The second argument marks the southern half: zone 60 passes false, zone 61 true.
    for (int zone = 1; zone <= UTM_ZONE_COUNT; ++zone)
        if (ProjUTMZoneNumberToName(zone, zone >= 61, name, PROJ_NAME_LEN, 2))
            AddEntry(list, name, zone);
    EndFill(list);
}

void ProjInterface::FillStatePlaneZones(CComboBox* list, BOOL skipThree)
{
    BeginFill(list);
    char name[PROJ_NAME_LEN];
    for (int zone = 0; zone < STATE_ZONE_COUNT; ++zone) {
        if (skipThree && (zone == 75 || zone == 79 || zone == 110))
            continue;
        if (ProjGetStateZoneInfo(zone, name, NULL))
            AddEntry(list, name, zone);
    }
    EndFill(list);
}

void ProjInterface::FillProjections(CComboBox* list, BOOL withUnknown)
{
    BeginFill(list);
    char name[PROJ_NAME_LEN];
    for (int type = 0; type < PROJTYPE_LISTED; ++type)
        if (ProjGetProjectionInfo(type, name))
            AddEntry(list, name, type);
    if (withUnknown)
        AddEntry(list, "Unknown", -1);
    EndFill(list);
}

void ProjInterface::FillEllipsoids(CComboBox* list)
{
    BeginFill(list);
    AddEntry(list, "User Defined", 0);
    char name[PROJ_NAME_LEN];
    for (int code = 1; code <= ELLIPSOID_COUNT; ++code)
        if (EllipsoidInfo(code, name, NULL, NULL))
            AddEntry(list, name, code);
    EndFill(list);
}

void ProjInterface::FillDatums(CComboBox* list)
{
    BeginFill(list);
    AddEntry(list, "User Defined", 0);
    char name[PROJ_NAME_LEN];
    // Codes that fail either test are left out, so an entry's position does not give its code;
    // callers have to read the item data.
    for (int code = 1; code <= DATUM_COUNT; ++code)
        if (DatReversible(code) && DatGetDatumName(code, name))
            AddEntry(list, name, code);
    EndFill(list);
}
