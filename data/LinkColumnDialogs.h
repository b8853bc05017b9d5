// The two dialogs that set a layer's link columns: 537 "Select ID Column from Data Source"
// (the PID column of its worksheet) and 538 "Select Location Columns from Data Source" (the
// ID, X and Y columns of its location worksheet, which is then sorted by ID).
#pragma once

#include <afxwin.h>
#include <afxctrl.h>

class PlotLayer;

enum {
    IDD_SELECT_ID_COLUMN = 537,
    IDD_SELECT_LOCATION_COLUMNS = 538,
    IDC_ID_COLUMN = 302,
    IDC_LOCATION_ID_COLUMN = 101,
    IDC_LOCATION_X_COLUMN = 102,
    IDC_LOCATION_Y_COLUMN = 103
};

class CSelectIdColumnDlg : public CDialog
{
public:
    CSelectIdColumnDlg(PlotLayer* layer, CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    PlotLayer* m_pLayer;
    CComboBox m_column;
};

class CSelectLocationColumnsDlg : public CDialog
{
public:
    CSelectLocationColumnsDlg(PlotLayer* layer, CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void SortLocationWorksheet();

    PlotLayer* m_pLayer;
    CComboBox m_id, m_x, m_y;
};

// The two dialogs as the layer data sources run them.
void InstallLinkColumnDialogs();
