// Small main-frame services of the dialog utilities: the PID edit box follows the selection, and
// the modeless "Data Records in Region" dialog is closed or refreshed by the commands that
// change regions.
#pragma once
#include <afxwin.h>

class PlotLayer;

// Command that makes the records dialog read its records again.
const UINT ID_RECORDS_REFRESH = 500;

// With one selected object of the layer that may carry a PID, the box shows its PID label's
// text (or nothing); otherwise, and without a layer, it is emptied, hidden or not. Nothing
// happens without a main frame or its box.
void UpdatePidEdit(PlotLayer* layer);
// Lets the document's selection changes reach UpdatePidEdit.
void InstallPidEditListener();
void RemovePidEditListener();

// The open "Data Records in Region" dialog, NULL when none is open (its dialog sets it).
void SetRecordsInRegionDlg(CWnd* dialog);
CWnd* GetRecordsInRegionDlg();
// Destroys the modeless dialog, first forgetting it when it is the records dialog.
void CloseRecordsInRegionDlg(CWnd* dialog);
void RefreshRecordsInRegionDlg();
