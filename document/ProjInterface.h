// Fills the projection dialogs' drop-down lists with the projection library's names; each entry's
// item data is its code.
#pragma once
#include <afxwin.h>
#include <afxctrl.h>

class ProjInterface
{
public:
    virtual ~ProjInterface() = default;

    // UTM zones 1 to 120, 61 to 120 the southern ones.
    void FillUTMZones(CComboBox* list);
    // State Plane zones 0 to 141; skipThree leaves out 75, 79 and 110.
    void FillStatePlaneZones(CComboBox* list, BOOL skipThree);
    // Types 0 to 25, and "Unknown" (-1) with withUnknown.
    void FillProjections(CComboBox* list, BOOL withUnknown);
    // "User Defined" (0), then ellipsoids 1 to 49.
    void FillEllipsoids(CComboBox* list);
    // "User Defined" (0), then the datums that can be a shift's destination.
    void FillDatums(CComboBox* list);
};
