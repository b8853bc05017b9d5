// CRegionRecordsDlg: the PIDs of the current layer's objects in its data-record regions, the
// worksheet row of the chosen one, selecting them on the map, the statistics of a column and
// the one-record report.
#pragma once

#include "RecordListCtrl.h"

class CPlotDoc;

class CRegionRecordsDlg : public CDialog
{
public:
    enum { IDD = 510 };
    explicit CRegionRecordsDlg(CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    void OnSelchangePidList();
    void OnSelect();
    void OnDeselect();
    void OnSelectAll();
    void OnDeselectAll();
    void OnDetails();
    void OnStatistics();
    void OnCopyRecord();

    BOOL FillPidList();
    void ShowRecordForPid(const char* pid, int pidColumn);
    int GetMarkedColumn(char* name, int size);

    CRecordListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void ApplyDetailsState();
    void SelectInRegions(BOOL select);
    void AfterSelectionChange();
    void EnableStatistics();
    CString SelectedPid();

    int m_nFullWidth;
    int m_nFullHeight;
    CPlotDoc* m_pDocument;
};
