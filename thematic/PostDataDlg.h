// The "Post Data" dialog (543): the worksheet columns a layer posts as text, each with its
// position, placement, offset, font and number format, edited on a working block and stored into
// the layer as one undo step on OK or Apply.
#pragma once
#include <afxwin.h>
#include "document/PostDataBlock.h"
#include "libs/RuZodOdi3/SpinCtrl.h"

class PlotLayer;
class QNWksDoc;

const UINT IDD_POST_DATA = 543;
enum {
    IDC_POST_VARIABLES = 100,
    IDC_POST_AVAILABLE = 101,
    IDC_POST_CENTROID = 102,
    IDC_POST_COORDINATES = 103,
    IDC_POST_X_LABEL = 104,
    IDC_POST_Y_LABEL = 106,
    IDC_POST_OFFSET_X_LABEL = 108,
    IDC_POST_OFFSET_X = 109,
    IDC_POST_OFFSET_Y_LABEL = 110,
    IDC_POST_OFFSET_Y = 111,
    IDC_POST_FONT = 112,
    IDC_POST_PLACEMENT = 113,
    IDC_POST_CLEAR_ALL = 114,
    IDC_POST_FORMAT = 115,
    IDC_POST_ADD = 116,
    IDC_POST_REMOVE = 117,
    IDC_POST_OFFSET_X_SPIN = 118,
    IDC_POST_OFFSET_Y_SPIN = 119,
    IDC_POST_X_COLUMN = 120,
    IDC_POST_Y_COLUMN = 121,
    IDC_POST_PID = 302,
    IDC_POST_APPLY = 12321
};
const UINT IDS_UNDO_POST = 7327;

// The registry section of the per-position settings.
extern const char kPostVarsSection[];

class CPostDataDlg : public CDialog
{
public:
    explicit CPostDataDlg(PlotLayer* layer);
    ~CPostDataDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // A working block for the variable list: old records by position, new ones from the
    // registry row of their position; NULL (5001 reported) when it cannot be had.
    PostDataBlock* BuildPostWorkingBlock(const PostDataBlock* old);
    // The working block into the layer as undo step "Post"; FALSE leaves the layer as it was.
    BOOL ApplyPostData();

    // Set by the caller before DoModal.
    PlotLayer* m_pLayer;
    DWORD m_nPIDColumn;
    WORD m_nVariables;
    WORD m_columns[10];

    PostDataBlock* m_pWorking;
    int m_nCurrent;

    void OnVariableSelect();
    void OnAvailableSelect();
    void OnAvailableDoubleClick();
    void OnAdd();
    void OnRemove();
    void OnPlacement();
    void OnCentroid();
    void OnCoordinates();
    void OnXColumn();
    void OnYColumn();
    void OnOffsetX();
    void OnOffsetY();
    void OnFont();
    void OnFormat();
    void OnClearAll();
    void OnApply();

protected:
    DECLARE_MESSAGE_MAP()

private:
    PostVariable* Current();
    // The working block replaced by one built from old (taken over); FALSE ends the dialog.
    BOOL Rebuild(PostDataBlock* old);
    void ShowCurrent();
    void EnableOffsets();
    void EnablePosition();
    void UpdateButtons();
    void FillCoordinateCombo(int id, int selected);
    void ReadOffset(int id, int32_t* value);
    void StoreRegistryRows();
    QNWksDoc* Worksheet() const;

    zvc::CSpinDoubleCtrl m_offsetXSpin, m_offsetYSpin;
    CListBox m_available, m_variables;
    BOOL m_bShowing;
};

// The default settings of a variable at list position i (0..9), read from the registry.
void LoadPostVariableDefaults(int i, PostVariable* out);
