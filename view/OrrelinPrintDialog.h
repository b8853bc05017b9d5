// The map's print dialog: the system print dialog (custom template 548) with the print method,
// scale and tile overlap, kept as default settings; and the map print job's abort procedure.
#pragma once
#include <afxwin.h>
#include "libs/RuZodOdi3/SpinCtrl.h"

enum {
    IDD_ORRELIN_PRINT = 548,
    IDC_PRINT_OVERLAP_GROUP = 3730,
    IDC_PRINT_XOVER = 3731,
    IDC_PRINT_XOVER_SPIN = 3732,
    IDC_PRINT_YOVER_LABEL = 3733,
    IDC_PRINT_YOVER = 3734,
    IDC_PRINT_YOVER_SPIN = 3735,
    IDC_PRINT_SCALE = 3736,
    IDC_PRINT_SCALE_SPIN = 3737,
    IDC_PRINT_TRUNCATE = 3738,
    IDC_PRINT_FIT = 3739,
    IDC_PRINT_TILE = 3740,
    IDC_PRINT_SPACER = 1086
};

// Print methods ("prReduce" letters "tfi").
enum {
    PRINT_TRUNCATE = 0,
    PRINT_FIT = 1,
    PRINT_TILE = 2
};

const int PRINT_SCALE_MIN = 1;
const int PRINT_SCALE_MAX = 2000;
const int PRINT_OVERLAP_MAX = 2000;   // thousandths of an inch

class COrrelinPrintDialog : public CPrintDialog
{
public:
    // Reads "prReduce", "prScale", "prXover" and "prYover".
    explicit COrrelinPrintDialog(CWnd* parent = NULL);
    // Deletes the printer DC that the dialog returned.
    ~COrrelinPrintDialog() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Writes the four settings back, the overlaps in the document's page units.
    void SaveSettings();

    int m_nMethod;
    int m_nScale;       // per cent
    int m_nXOverlap;    // thousandths of an inch
    int m_nYOverlap;

protected:
    void OnMethod();
    void EnableOverlap();

    zvc::CSpinIntCtrl m_scaleSpin;
    zvc::CSpinDoubleCtrl m_xOverlapSpin;
    zvc::CSpinDoubleCtrl m_yOverlapSpin;
    DECLARE_MESSAGE_MAP()
};

// The abort procedure: dispatches waiting messages (after the application's pre-translation)
// while the current document's print-abort byte is clear; FALSE once it is set.
BOOL CALLBACK PrintAbortPump(HDC dc, int code);
