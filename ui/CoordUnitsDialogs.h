// The coordinate-unit choices of a projected map: Choose Coordinate Units (longitude/latitude
// or metres) and Report Centroids (that choice and the BNA form of the centroid report).
#pragma once

#include <afxwin.h>

class CPlotDoc;

class CChooseCoordUnitsDlg : public CDialog
{
public:
    enum { IDD = 509 };
    CChooseCoordUnitsDlg(CPlotDoc* document, CWnd* parent = NULL);

    int m_nUnits;
    CPlotDoc* m_pDocument;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CReportCentroidsDlg : public CDialog
{
public:
    enum { IDD = 557 };
    explicit CReportCentroidsDlg(CWnd* parent = NULL);

    CPlotDoc* m_pDocument;
    int m_nUnits;
    BYTE m_bBnaForm;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
