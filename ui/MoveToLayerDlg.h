// The "Move to Layer" / "Copy to Layer" dialog and the Edit menu commands that run it.
#pragma once
#include <afxwin.h>
#include <afxctrl.h>

class CPlotDoc;
class PlotLayer;

const UINT IDD_MOVE_TO_LAYER = 529;
const UINT IDC_MOVE_TO_LAYER_TEXT = 3761;
const UINT IDC_MOVE_TO_LAYER_LIST = 3762;

// The names of the layers a selection can go to.
class CLayerNameListBox : public CListBox
{
};

class CMoveToLayerDlg : public CDialog
{
public:
    explicit CMoveToLayerDlg(CWnd* parent = NULL);

    BOOL m_bMove;          // set by the caller
    PlotLayer* m_pTarget;  // the chosen layer after OK

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDblclkList();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CLayerNameListBox m_names;
};

// The selected objects of the current layer go to a layer the user picks (copied, and for a
// move deleted here). FALSE when nothing was done.
BOOL MoveSelectionToLayer(BOOL move);
// The commands' rule: a selection on the current layer and more than one layer.
BOOL CanMoveSelectionToLayer(CPlotDoc* doc);
