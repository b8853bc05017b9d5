// CDistanceOfTravelDlg: the trip's locations picked from the PIDs of the visible layers, in
// order, then the report of its legs and, on request, the trip traced as a curve.
#pragma once

#include <afxwin.h>
#include "libs/RuZodOdi3/SpinCtrl.h"

class CDistanceOfTravelDlg : public CDialog
{
public:
    enum { IDD = 514 };
    explicit CDistanceOfTravelDlg(CWnd* parent = NULL);

    BYTE m_traceJourney;
    BYTE m_appendCoords;

    BOOL OnInitDialog() override;
    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnCalculate();
    void OnDblclkFound();
    void OnTraceClicked();
    void OnAppendClicked();
    void UpdateButtons();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void MoveCurrent(int step);

    zvc::CSpinIntCtrl m_spin;
};

// Command 1135: the dialog with the kept switches and decimals.
void RunDistanceOfTravel(CWnd* parent);
