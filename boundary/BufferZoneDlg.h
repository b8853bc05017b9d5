// Buffer Zone Settings: which selected kinds get a buffer and its width in distance units.
#pragma once
#include <afxwin.h>

const UINT IDD_BUFFER_ZONE = 504;

// Kind mask bits.
enum : WORD { BUFFER_POINTS = 1, BUFFER_AREAS = 2, BUFFER_CURVES = 4 };

class CBufferZoneDlg : public CDialog
{
public:
    explicit CBufferZoneDlg(CWnd* parent = NULL);

    double m_width;
    WORD m_mask;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
