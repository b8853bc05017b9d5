// The "Scale" dialog and the Map menu's Scale command.
#pragma once
#include <afxwin.h>
#include "document/MapLimits.h"
#include "libs/RuZodOdi3/SpinCtrl.h"

const UINT IDD_MAP_SCALE = 559;
enum {
    IDC_SCALE_X_LABEL = 100,
    IDC_SCALE_X = 101,
    IDC_SCALE_WIDTH = 102,
    IDC_SCALE_WIDTH_SPIN = 103,
    IDC_SCALE_Y_LABEL = 104,
    IDC_SCALE_Y = 105,
    IDC_SCALE_HEIGHT = 106,
    IDC_SCALE_HEIGHT_SPIN = 107,
    IDC_SCALE_PROPORTIONAL = 108,
    IDC_SCALE_X_GROUP = 109,
    IDC_SCALE_Y_GROUP = 110,
    IDC_SCALE_X_UNITS = 111,
    IDC_SCALE_Y_UNITS = 112,
    IDC_SCALE_FIT = 115
};

class CScaleDlg : public CDialog
{
public:
    // region in display units.
    CScaleDlg(const MapScaleInfo& info, const tagGRECT& region, CWnd* parent = NULL);

    MapScaleInfo m_info;
    tagGRECT m_region;
    double m_target[4];   // left, top, right, bottom in page logical units
    BYTE m_bFitToPage;
    BYTE m_bProportional;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnXScaleChange() { OnScaleChange(0); }
    void OnYScaleChange() { OnScaleChange(1); }
    void OnWidthChange() { OnLengthChange(0); }
    void OnHeightChange() { OnLengthChange(1); }
    void OnProportional();
    void OnFitToPage();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // axis 0 is x, 1 is y.
    void OnScaleChange(int axis);
    void OnLengthChange(int axis);
    double Extent(int axis) const;
    void EnableScaleControls(BOOL enable);

    BYTE m_guard[2];
    zvc::CSpinDoubleCtrl m_widthSpin;
    zvc::CSpinDoubleCtrl m_heightSpin;
};

// The dialog over the record and region (map units); TRUE with the new record and the target
// top-left corner (page logical units) of the map extent.
BOOL RunMapScaleDialog(const MapScaleInfo* info, const tagGRECT* region, MapScaleInfo* out, tagGPOINT* target);
// Command 1094 on the current document; FALSE when nothing changed.
BOOL MapScaleCommand();
