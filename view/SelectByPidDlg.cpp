// The Select/Deselect by PID dialog and its command.
#include "SelectByPidDlg.h"
#include "PlotViewShell.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/HandleGuard.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Shows the PIDs of the current layer's objects in a list and selects or deselects one object for
// each chosen entry. OnSelectByPid loads the flags into the dialog, OnInitDialog fills the list,
// and OK applies the choice itself, so after DoModal just the flags are left to store. The list
// box holds plain texts, not object pointers; ApplyEntries finds the objects again by comparing
// PID texts from the head of the display list. TellManagers runs after all entries are applied,
// because what it reports depends on the final selected count.
const WORD SBP_DEFAULT_FLAGS = SBP_ACCUMULATIVE;
// Scroll width of the list box in pixels; it is fixed, not measured from the texts.
const int SBP_LIST_EXTENT = 2048;

// NULL without a document and also for a document without a current layer; callers test for it.
PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// The object's PID text; empty without a label.
CString PidOf(DisplayObject* object)
{
    // The cast gives NULL both for a missing label and for a label that is no DL_Text, so either
    // case counts as having no PID.
    DL_Text* label = dynamic_cast<DL_Text*>(object->GetPIDLabel());
    return label ? label->m_text : CString();
}

// Each chosen entry changes the first object of that PID not yet taken by an equal entry.
int ApplyEntries(DisplayList* list, const std::vector<CString>& entries, BOOL deselect)
{
    // Entries "A", "A", "B" give A=2, B=1 and unused=3. With objects A, B, A, A in the list the
    // first three are changed, unused reaches 0 and the fourth A is left alone.
    std::unordered_map<std::string, int> left;   // entries not yet used, by PID
    for (const CString& entry : entries)
        ++left[(LPCSTR)entry];
    size_t unused = entries.size();
    int changed = 0;
    for (POSITION pos = list->GetHeadPosition(); pos && unused > 0;) {
        DisplayObject* object = list->GetNextObject(pos);
        const CString pid = PidOf(object);
        if (pid.IsEmpty())
            continue;
        // The lookup compares exact bytes, so "a" and "A" are different PIDs here although the
        // list box order ignores case.
        auto entry = left.find((LPCSTR)pid);
        if (entry == left.end() || entry->second == 0)
            continue;
        if (deselect)
            object->Deselect(FALSE, FALSE, FALSE);
        else
            object->Select(FALSE, FALSE, FALSE, FALSE);
        // Counted whether or not the object was already in the wanted state; its present selection
        // is not looked at.
        --entry->second;
        --unused;
        ++changed;
    }
    return changed;
}

// The texts in the order of a sorted list box (the user's collation, case ignored), equal ones
// in their first order: ranked once by their collation keys.
std::vector<CString> SortedAsListBox(std::vector<CString> texts)
{
    const LCID locale = GetUserDefaultLCID();
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    std::vector<std::string> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The first call, without a buffer, returns the key's length in bytes, and the second
        // fills it. A text whose key cannot be made keeps an empty key and sorts before the
        // others.
        const int size = LCMapStringA(locale, flags, texts[i], -1, NULL, 0);
        if (size <= 0)
            continue;
        keys[i].resize((size_t)size);
        LCMapStringA(locale, flags, texts[i], -1, &keys[i][0], size);
    }
    std::vector<size_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of the texts, so keys[i] keeps belonging to texts[i]. std::string
    // compares bytes as unsigned values, which is the order sort keys are built for.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<CString> sorted;
    sorted.reserve(texts.size());
    for (size_t i : order)
        sorted.push_back(texts[i]);
    return sorted;
}

// Exactly one selected object is reported by itself; none or several are reported as a changed
// list with NULL. Each listener may be unset and is then skipped.
void TellManagers(CPlotDoc* doc, DisplayList* list)
{
    const DocumentListener& events = GetDocumentEvents();
    if (events.onPropertyListChanged)
        events.onPropertyListChanged(doc, list);
    if (list->GetSelectedCount() == 1) {
        if (events.onDataSelection)
            events.onDataSelection(doc, list->GetFirstSelected(), TRUE);
    } else if (events.onDataListChanged) {
        events.onDataListChanged(doc, NULL);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CSelectByPidDlg, CDialog)
    ON_CONTROL(LBN_DBLCLK, IDC_SBP_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CSelectByPidDlg::CSelectByPidDlg(CWnd* parent) : CDialog(IDD_SELECT_BY_PID, parent), m_wFlags(SBP_DEFAULT_FLAGS)
{
}

BOOL CSelectByPidDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox* box = static_cast<CListBox*>(GetDlgItem(IDC_SBP_LIST));
    // Drawing stays off while the box is filled; EndListBoxUpdate below is reached with or without
    // a current layer.
    box->SendMessage(WM_SETREDRAW, FALSE);
    box->SendMessage(LB_SETHORIZONTALEXTENT, SBP_LIST_EXTENT);
    if (PlotLayer* layer = CurrentLayer()) {
        DisplayList* list = layer->GetObjectList();
        std::vector<CString> pids;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            const CString pid = PidOf(list->GetNextObject(pos));
            if (!pid.IsEmpty())
                pids.push_back(pid);
        }
        // Put in the box's own order at the end, each without a search of its place.
        pids = SortedAsListBox(std::move(pids));
        // Sixteen bytes per text is just an estimate for reserving memory; longer texts still go
        // in.
        box->SendMessage(LB_INITSTORAGE, (WPARAM)pids.size(), (LPARAM)(pids.size() * 16));
        for (const CString& pid : pids)
            box->InsertString(-1, pid);
    }
    EndListBoxUpdate(box);
    CheckRadioButton(IDC_SBP_SELECT, IDC_SBP_DESELECT, (m_wFlags & SBP_DESELECT) ? IDC_SBP_DESELECT : IDC_SBP_SELECT);
    CheckDlgButton(IDC_SBP_ACCUMULATIVE, (m_wFlags & SBP_ACCUMULATIVE) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CSelectByPidDlg::OnOK()
{
    CSelectionHandlesGuard handles(TRUE);
    m_wFlags = 0;
    if (IsDlgButtonChecked(IDC_SBP_DESELECT) == BST_CHECKED)
        m_wFlags |= SBP_DESELECT;
    if (IsDlgButtonChecked(IDC_SBP_ACCUMULATIVE) == BST_CHECKED)
        m_wFlags |= SBP_ACCUMULATIVE;
    const BOOL deselect = (m_wFlags & SBP_DESELECT) != 0;
    PlotLayer* layer = CurrentLayer();
    if (layer) {
        DisplayList* list = layer->GetObjectList();
        // Without Accumulative the layer is first put in the opposite state. With PIDs 1, 2, 3 and
        // entry 2 chosen, Select ends with 2 alone and Deselect ends with 1 and 3.
        if (!(m_wFlags & SBP_ACCUMULATIVE)) {
            if (deselect)
                list->SelectAll();
            else
                list->DeselectAll(TRUE);
        }
        CListBox* box = static_cast<CListBox*>(GetDlgItem(IDC_SBP_LIST));
        std::vector<CString> entries;
        // LB_ERR is negative, so the test below covers an error as well as an empty choice.
        const int count = (int)box->SendMessage(LB_GETSELCOUNT);
        if (count > 0) {
            std::vector<int> items((size_t)count);
            box->SendMessage(LB_GETSELITEMS, (WPARAM)count, (LPARAM)items.data());
            for (int index : items) {
                CString text;
                box->GetText(index, text);
                entries.push_back(text);
            }
            ApplyEntries(list, entries, deselect);
        }
        // Done even with no entry chosen, since the clearing or taking above may already have
        // changed the selection. The figures must be current before TellManagers reads the
        // selected count.
        list->RefreshSelectionStats();
        TellManagers(layer->GetDocument(), list);
    }
    EndDialog(IDOK);
}

// Applies the whole current choice and the option buttons as OK does, not just the entry clicked.
void CSelectByPidDlg::OnListDoubleClick()
{
    OnOK();
}

void OnSelectByPid(CWnd* parent)
{
    PlotLayer* layer = CurrentLayer();
    if (!layer || !layer->GetObjectList()->HasBoundaryObjects())
        return;
    CSelectByPidDlg dialog(parent);
    GetWordSetting(DS_sbiFlags, SBP_DEFAULT_FLAGS, &dialog.m_wFlags, RANGE_GE_LE, 0, 0xFFFF);
    // Cancel leaves the stored flags as they were, but the selection summary and the PID box below
    // are refreshed either way.
    if (dialog.DoModal() == IDOK)
        SetIntSetting(DS_sbiFlags, dialog.m_wFlags);
    if (GetPlotViewShell().showSelection)
        GetPlotViewShell().showSelection();
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(layer);
}
