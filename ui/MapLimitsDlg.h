// The "Map Limits" dialog and the Map menu's Limits command.
#pragma once
#include <afxwin.h>
#include "document/MapLimits.h"

class CPlotDoc;

const UINT IDD_MAP_LIMITS = 508;
const UINT IDC_LIMIT_XMIN = 100;
const UINT IDC_LIMIT_XMAX = 101;
const UINT IDC_LIMIT_YMIN = 102;
const UINT IDC_LIMIT_YMAX = 103;
const UINT IDC_LIMIT_USE_DATA = 104;
const UINT IDC_LIMIT_UNITS = 105;

class CMapLimitsDlg : public CDialog
{
public:
    // info's range fields and dataLimits in display units.
    CMapLimitsDlg(const MapScaleInfo& info, const tagGRECT& dataLimits, CWnd* parent = NULL);

    MapScaleInfo m_limits;
    tagGRECT m_dataLimits;
    BOOL m_bUseDataLimits;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFieldChange();
    void OnUseDataLimits();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Fill(double xMin, double xMax, double yMin, double yMax);
    // Reports the message on the field; FALSE.
    BOOL Refuse(int id, int message, double value = 0.0);

    BOOL m_bFilling;
};

// TRUE with the chosen limits in map units in out.
BOOL RunMapLimitsDialog(const MapScaleInfo* info, const tagGRECT* dataLimits, tagGRECT* out);
// Command 1095 on the current document: one undo step; FALSE when nothing changed.
BOOL MapLimitsCommand();
// The rule of the scale and limits commands: objects in the map and no prism layer current.
BOOL CanChangeMapScale(CPlotDoc* doc);
