// The "Layers" dialog: the current map's layers top first, to add, delete, rename, show or hide,
// reorder and make current; and the Map menu command that runs it.
#pragma once
#include <afxwin.h>
#include <commctrl.h>
#include <vector>
#include "LayerCheckList.h"

class CPlotDoc;
class PlotLayer;

enum {
    IDD_LAYERS = 534,
    IDC_LAYER_LIST = 100,
    IDC_LAYER_TO_FRONT = 103,
    IDC_LAYER_TO_BACK = 104,
    IDC_LAYER_DELETE = 105,
    IDC_LAYER_NEW = 106,
    IDC_LAYER_FORWARD = 107,
    IDC_LAYER_BACKWARD = 108
};

enum { LAYER_ROW_VISIBLE = 0x1, LAYER_ROW_NEW = 0x2 };

// One layer as the dialog edits it; a new row has no layer until OK.
struct LayerRow {
    WORD flags;
    PlotLayer* layer;
    CString name;
};

class CLayerDlg : public CDialog
{
public:
    explicit CLayerDlg(CWnd* parent = NULL);
    ~CLayerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnNewLayer();
    void OnDeleteLayer();
    void OnMoveToFront() { MoveRow(IDC_LAYER_TO_FRONT); }
    void OnMoveForward() { MoveRow(IDC_LAYER_FORWARD); }
    void OnMoveBackward() { MoveRow(IDC_LAYER_BACKWARD); }
    void OnMoveToBack() { MoveRow(IDC_LAYER_TO_BACK); }
    void UpdateButtons();
    // "Layer #n" past the highest such number among the rows.
    CString MakeNewLayerName() const;

    std::vector<LayerRow> m_rows;   // top layer first, row i is item i
    int m_activeRow;
    BYTE m_bChanged;                // the map needs redrawing
    BOOL m_bDeleted;                // a layer left the document

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void LoadRows();
    void FillList();
    void InsertRowItem(int index);
    void MoveRow(int command);
    void SetActiveCell(int row, BOOL active);
    BOOL ApplyChanges();

    CLayerCheckList m_list;
    HIMAGELIST m_images;
};

// Command 1100 on the current document: one undo step "Change layers" on OK, and also after a
// Cancel that follows a deletion, which has already happened.
BOOL LayersCommand();
