// CDefineRegionsByPIDDlg: boundaries of the current layer picked by PID and copied into new
// data-record regions, in one "Creation" undo.
#pragma once

#include <afxwin.h>

class DisplayObject;

class CDefineRegionsByPIDDlg : public CDialog
{
public:
    enum { IDD = 564 };
    explicit CDefineRegionsByPIDDlg(CWnd* parent = NULL);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    DECLARE_MESSAGE_MAP()
};

// A region copy of the area, rectangle, square or circle in the current layer, its transform
// baked into the geometry; FALSE when nothing was made.
BOOL CreateRegionFromObject(DisplayObject* boundary);
