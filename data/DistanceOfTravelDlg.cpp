// The Distance of Travel dialog and its command.
#include "DistanceOfTravelDlg.h"
#include "DataReport.h"
#include "TravelDistance.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"

#include <vector>

namespace {

// Builds an ordered trip from two list boxes: one offers the label texts found in the layers that
// are not hidden, the other holds the chosen stops in travel order. The button handlers edit the
// second list directly, and it is the trip's only storage until OnCalculate copies it into a
// vector for ComputeTravelReport. The result goes to a table report and, if switched on, to a
// traced journey. File-level variables carry the settings from one run of the dialog to the next:
// RunDistanceOfTravel copies the two switches in and out, while OnCalculate stores the decimals.
enum {
    IDC_TRAVEL_LIST = 100,
    IDC_ADD = 101,
    IDC_REMOVE = 102,
    IDC_CALCULATE = 103,
    IDC_FOUND_LIST = 104,
    IDC_ADD_ALL = 107,
    IDC_DECIMALS = 109,
    IDC_DECIMALS_SPIN = 110,
    IDC_MOVE_UP = 111,
    IDC_MOVE_DOWN = 112,
    IDC_TRACE = 113,
    IDC_APPEND = 114
};

const int NAME_SIZE = 256;

BOOL g_traceJourney = TRUE;
BOOL g_appendCoords = FALSE;
// Negative means not chosen yet; OnInitDialog then puts 2 in its place.
int g_decimals = -1;

// Gives an empty string for a bad index, where the length is LB_ERR, and for a text of 256 or more
// characters, which LB_GETTEXT would write past the buffer.
CString ItemText(CListBox& list, int index)
{
    char text[NAME_SIZE] = "";
    LRESULT length = list.SendMessage(LB_GETTEXTLEN, index, 0);
    if (length >= 0 && length < NAME_SIZE)
        list.SendMessage(LB_GETTEXT, index, (LPARAM)text);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CDistanceOfTravelDlg, CDialog)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_ADD_ALL, OnAddAll)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_MOVE_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, OnMoveDown)
    ON_BN_CLICKED(IDC_CALCULATE, OnCalculate)
    ON_BN_CLICKED(IDC_TRACE, OnTraceClicked)
    ON_BN_CLICKED(IDC_APPEND, OnAppendClicked)
    ON_CONTROL(LBN_DBLCLK, IDC_FOUND_LIST, OnDblclkFound)
END_MESSAGE_MAP()

CDistanceOfTravelDlg::CDistanceOfTravelDlg(CWnd* parent) : CDialog(IDD, parent), m_traceJourney(1), m_appendCoords(0)
{
}

void CDistanceOfTravelDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    zvc::DDX_Spin(pDX, IDC_DECIMALS_SPIN, m_spin, 0, 9, 1, 1);
}

BOOL CDistanceOfTravelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox* found = (CListBox*)GetDlgItem(IDC_FOUND_LIST);
    found->SendMessage(WM_SETREDRAW, FALSE);
    // Reserves room for 2048 lines of 16 bytes on average, 32768 bytes in all, so that filling
    // does not reallocate again and again. It is no limit; more lines can still be added.
    found->SendMessage(LB_INITSTORAGE, 2048, 2048 * 16);
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            if (layer->IsHidden())
                continue;
            DisplayList* objects = layer->GetObjectList();
            for (POSITION at = objects->GetHeadPosition(); at;) {
                DisplayObject* label = objects->GetNextObject(at)->GetPIDLabel();
                if (label && !((DL_Text*)label)->m_text.IsEmpty())
                    found->AddString(((DL_Text*)label)->m_text);
            }
        }
    found->SendMessage(WM_SETREDRAW, TRUE);
    found->Invalidate();
    if (g_decimals < 0)
        g_decimals = 2;
    SetDlgItemInt(IDC_DECIMALS, g_decimals, FALSE);
    CheckDlgButton(IDC_TRACE, m_traceJourney ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_APPEND, m_appendCoords ? BST_CHECKED : BST_UNCHECKED);
    UpdateButtons();
    return TRUE;
}

// Has to run after each change in the number of stops. MoveCurrent keeps the number and does not
// need it.
void CDistanceOfTravelDlg::UpdateButtons()
{
    CListBox* travel = (CListBox*)GetDlgItem(IDC_TRAVEL_LIST);
    GetDlgItem(IDC_CALCULATE)->EnableWindow(travel->GetCount() >= 2);
}

void CDistanceOfTravelDlg::OnAdd()
{
    CListBox* found = (CListBox*)GetDlgItem(IDC_FOUND_LIST);
    CListBox* travel = (CListBox*)GetDlgItem(IDC_TRAVEL_LIST);
    for (int i = 0, n = found->GetCount(); i < n; i++) {
        if (found->GetSel(i) <= 0)
            continue;
        CString text = ItemText(*found, i);
        // Read afresh for each line, because the previous pass may have added a stop. A text equal
        // to the last stop, ignoring case, would make a leg from a place to itself and is skipped:
        // selecting A, a and B gives A, B, yet A can be added again after B.
        int last = travel->GetCount() - 1;
        if (last >= 0 && ItemText(*travel, last).CompareNoCase(text) == 0)
            continue;
        travel->AddString(text);
    }
    UpdateButtons();
}

void CDistanceOfTravelDlg::OnAddAll()
{
    CListBox* found = (CListBox*)GetDlgItem(IDC_FOUND_LIST);
    found->SetSel(-1, TRUE);
    OnAdd();
}

void CDistanceOfTravelDlg::OnDblclkFound()
{
    CListBox* found = (CListBox*)GetDlgItem(IDC_FOUND_LIST);
    // The selection is cut down to the double-clicked line first, since OnAdd takes every selected
    // line and would also add those picked earlier.
    found->SetSel(-1, FALSE);
    int caret = (int)found->SendMessage(LB_GETCARETINDEX);
    if (caret >= 0)
        found->SetSel(caret, TRUE);
    OnAdd();
}

void CDistanceOfTravelDlg::OnRemove()
{
    CListBox* travel = (CListBox*)GetDlgItem(IDC_TRAVEL_LIST);
    int current = travel->GetCurSel();
    if (current == LB_ERR)
        return;
    travel->DeleteString(current);
    int count = travel->GetCount();
    // The line after the deleted one moves up into its index and gets selected; if the last of
    // three lines goes, index 2 no longer exists and 1 is taken.
    if (count > 0)
        travel->SetCurSel(current < count ? current : count - 1);
    UpdateButtons();
}

void CDistanceOfTravelDlg::MoveCurrent(int step)
{
    CListBox* travel = (CListBox*)GetDlgItem(IDC_TRAVEL_LIST);
    int current = travel->GetCurSel();
    int target = current + step;
    // LB_ERR is -1, so without its own test a step down with nothing selected would give target 0
    // and pass the range check.
    if (travel->GetCount() < 2 || current == LB_ERR || target < 0 || target >= travel->GetCount())
        return;
    CString text = ItemText(*travel, current);
    travel->DeleteString(current);
    travel->InsertString(target, text);
    travel->SetCurSel(target);
}

void CDistanceOfTravelDlg::OnMoveUp()
{
    MoveCurrent(-1);
}

void CDistanceOfTravelDlg::OnMoveDown()
{
    MoveCurrent(1);
}

void CDistanceOfTravelDlg::OnTraceClicked()
{
    // Kept in the member at each click, because the check box no longer exists when
    // RunDistanceOfTravel reads the switch after DoModal.
    m_traceJourney = IsDlgButtonChecked(IDC_TRACE) ? 1 : 0;
}

void CDistanceOfTravelDlg::OnAppendClicked()
{
    m_appendCoords = IsDlgButtonChecked(IDC_APPEND) ? 1 : 0;
}

void CDistanceOfTravelDlg::OnCalculate()
{
    int decimals;
    if (!GetDlgItemInteger(m_hWnd, IDC_DECIMALS, &decimals, VALIDATE_RANGE, 0, 9))
        return;
    // Stored only once the value has passed the range check, so the next opening starts from a
    // usable number. Closing without calculating keeps the earlier one.
    g_decimals = decimals;
    CListBox* travel = (CListBox*)GetDlgItem(IDC_TRAVEL_LIST);
    if (travel->GetCount() < 2)
        return;
    std::vector<CString> names;
    for (int i = 0, n = travel->GetCount(); i < n; i++)
        names.push_back(ItemText(*travel, i));
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return;
    TravelReport trip;
    if (!ComputeTravelReport(doc, names, decimals, m_appendCoords, &trip))
        return;
    CDataReport report;
    report.WriteTableReport("Distance of Travel", trip.text, trip.widths);
    if (m_traceJourney)
        TraceJourney(trip.journey);
}

void RunDistanceOfTravel(CWnd* parent)
{
    CDistanceOfTravelDlg dialog(parent);
    dialog.m_traceJourney = g_traceJourney ? 1 : 0;
    dialog.m_appendCoords = g_appendCoords ? 1 : 0;
    dialog.DoModal();
    // Copied back whatever DoModal returned, so the switches are remembered after Cancel too.
    g_traceJourney = dialog.m_traceJourney;
    g_appendCoords = dialog.m_appendCoords;
}
