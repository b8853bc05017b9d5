// The Page Setup dialog (535) of map documents: paper, orientation and page size; OK applies the
// page as one undo step and keeps it as the default for new documents.
#pragma once
#include <afxwin.h>
#include "libs/RuZodOdi3/SpinCtrl.h"

enum {
    IDD_PAGE_SETUP = 535,
    IDC_PAGE_WIDTH = 100,
    IDC_PAGE_WIDTH_SPIN = 101,
    IDC_PAGE_HEIGHT = 102,
    IDC_PAGE_HEIGHT_SPIN = 103,
    IDC_PAGE_PORTRAIT = 105,
    IDC_PAGE_LANDSCAPE = 106,
    IDC_PAGE_PAPER = 2244
};

class CPageSetupDlg : public CDialog
{
public:
    explicit CPageSetupDlg(CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    // Binds the spins; the fields themselves are filled and read by the dialog.
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void OnPaperChange();
    void OnSizeChange();
    void OnOrientation();
    // Thousandths of an inch into both fields without selecting "Other".
    void ShowSize(double width, double height);
    BOOL ReadSide(int id, int* thousandths);
    BOOL IsLandscapeChecked() const;

    BOOL m_bFilling;
    BOOL m_bLandscape;
    zvc::CSpinDoubleCtrl m_widthSpin;
    zvc::CSpinDoubleCtrl m_heightSpin;
    DECLARE_MESSAGE_MAP()
};

// Runs the dialog on the current document; TRUE when it was closed with OK.
BOOL RunPageSetup();
