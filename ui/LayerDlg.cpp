// The Layers dialog: edits a copy of the layer list and writes it back on OK; a deletion takes
// effect in the document at once.
#include "LayerDlg.h"
#include <afxdlgdata.h>
#include "afxprompt.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/LayerUndo.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <cstdlib>
#include <cstring>

namespace {

// Lets the user create, delete, rename, reorder, show and activate layers in a vector of rows,
// with row 0 at the front. LayersCommand opens an undo scope and runs the dialog, which loads the
// rows from the document and mirrors them in the list control. Vector, list items and m_activeRow
// must be changed together, since they share one index. New rows have no layer object until OK,
// when ApplyChanges creates the objects and rebuilds the document's list in row order. Deleting an
// existing layer does not wait for OK, so it has its own flag, m_bDeleted.
enum { IDS_UNDO_CHANGE_LAYERS = 7364, IDB_LAYER_MARKS = 307 };

const char kNewLayerPrefix[] = "Layer #";
// Seven: the terminating NUL is left out, so that adding this to a matching name lands on its
// number.
const size_t kNewLayerPrefixLength = sizeof kNewLayerPrefix - 1;

// GetNextObject moves the position on before Deselect runs on the object it returned.
void DeselectAll(PlotLayer* layer)
{
    DisplayList* objects = layer->GetObjectList();
    for (POSITION pos = objects->GetHeadPosition(); pos;)
        objects->GetNextObject(pos)->Deselect(FALSE, FALSE, FALSE);
}

// The request is a callback that may be unset; then nothing is done.
void InvalidateViews()
{
    if (GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(NULL);
}

} // namespace

BEGIN_MESSAGE_MAP(CLayerDlg, CDialog)
    ON_BN_CLICKED(IDC_LAYER_NEW, OnNewLayer)
    ON_BN_CLICKED(IDC_LAYER_DELETE, OnDeleteLayer)
    ON_BN_CLICKED(IDC_LAYER_TO_FRONT, OnMoveToFront)
    ON_BN_CLICKED(IDC_LAYER_FORWARD, OnMoveForward)
    ON_BN_CLICKED(IDC_LAYER_BACKWARD, OnMoveBackward)
    ON_BN_CLICKED(IDC_LAYER_TO_BACK, OnMoveToBack)
END_MESSAGE_MAP()

CLayerDlg::CLayerDlg(CWnd* parent)
    : CDialog(IDD_LAYERS, parent), m_activeRow(0), m_bChanged(FALSE), m_bDeleted(FALSE), m_images(NULL)
{
    m_list.m_pDialog = this;
    // The two pointers are saved before the dialog can change them. LayersCommand opens its undo
    // scope before it builds the dialog, so they fall inside that scope.
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE)) {
        UndoSaveBytes(&doc->m_layers.m_pGraticule, sizeof doc->m_layers.m_pGraticule);
        UndoSaveBytes(&doc->m_layers.m_pCurrent, sizeof doc->m_layers.m_pCurrent);
    }
}

CLayerDlg::~CLayerDlg()
{
    if (m_images)
        ImageList_Destroy(m_images);
}

void CLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange can run again later, when the list is already attached.
    if (!m_list.m_hWnd)
        m_list.SubclassDlgItem(IDC_LAYER_LIST, this);
}

BOOL CLayerDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_list; the columns can be inserted only
    // after that.
    CDialog::OnInitDialog();
    const char* titles[] = {"Layer Name", "Visible", "Active"};
    const int widths[] = {30, 10, 10};
    m_list.InsertColumns(titles, widths, 3);
    m_images = ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_LAYER_MARKS), 8, 0,
                                    RGB(255, 255, 255), IMAGE_BITMAP, 0);
    if (m_images)
        m_list.SetImageList(m_images, LVSIL_SMALL);
    LoadRows();
    FillList();
    // CheckRow updates the move buttons from m_rows and the marked row, so the rows must be loaded
    // and shown first.
    m_list.CheckRow(0);
    if (CWnd* button = GetDlgItem(IDC_LAYER_DELETE))
        button->EnableWindow(m_rows.size() >= 2);
    m_bChanged = FALSE;
    return TRUE;
}

// Walks from tail to head, so a list A, B, C becomes the rows C, B, A. If the current layer is not
// met, row 0 counts as active.
void CLayerDlg::LoadRows()
{
    m_rows.clear();
    m_activeRow = 0;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return;
    LayerList& layers = doc->m_layers;
    for (POSITION pos = layers.GetTailPosition(); pos;) {
        PlotLayer* layer = (PlotLayer*)layers.GetPrev(pos);
        if (layer == layers.m_pCurrent)
            m_activeRow = (int)m_rows.size();
        m_rows.push_back({(WORD)(layer->IsHidden() ? 0 : LAYER_ROW_VISIBLE), layer, layer->GetName()});
    }
}

void CLayerDlg::FillList()
{
    m_list.DeleteAllItems();
    for (int i = 0; i < (int)m_rows.size(); i++)
        InsertRowItem(i);
}

// The Active cell is taken from m_activeRow, which must therefore be set before the call.
void CLayerDlg::InsertRowItem(int index)
{
    const LayerRow& row = m_rows[index];
    const int item = m_list.InsertItem(index, row.name);
    m_list.SetItemImage(item, 0);
    m_list.SetItemText(item, 1, (row.flags & LAYER_ROW_VISIBLE) ? "Yes" : "No");
    m_list.SetItemText(item, 2, index == m_activeRow ? "Yes" : "No");
}

void CLayerDlg::SetActiveCell(int row, BOOL active)
{
    if (row >= 0 && row < m_list.GetItemCount())
        m_list.SetItemText(row, 2, active ? "Yes" : "No");
}

// Forward means towards row 0. With three rows and row 0 marked, only the two backward buttons are
// enabled; with a single row or no mark, none is.
void CLayerDlg::UpdateButtons()
{
    const int marked = m_list.GetCheckedRow();
    const int n = (int)m_rows.size();
    const struct {
        int id;
        BOOL enable;
    } buttons[] = {{IDC_LAYER_TO_FRONT, marked > 0},
                   {IDC_LAYER_FORWARD, marked > 0},
                   {IDC_LAYER_BACKWARD, marked >= 0 && marked < n - 1},
                   {IDC_LAYER_TO_BACK, marked >= 0 && marked < n - 1}};
    for (const auto& b : buttons)
        if (CWnd* button = GetDlgItem(b.id))
            button->EnableWindow(b.enable);
}

// Takes the highest number in use plus one and does not fill gaps: "Layer #2", "Layer #7" and
// "Roads" give "Layer #8". Rows not yet applied count too, so two new layers in a row get
// different names. A prefix without a number after it counts as 0.
CString CLayerDlg::MakeNewLayerName() const
{
    int n = 0;
    for (const LayerRow& row : m_rows)
        if (strncmp(row.name, kNewLayerPrefix, kNewLayerPrefixLength) == 0 &&
            (size_t)row.name.GetLength() >= kNewLayerPrefixLength) {
            const int number = atoi((LPCSTR)row.name + kNewLayerPrefixLength);
            if (number > n)
                n = number;
        }
    CString name;
    name.Format("Layer #%d", n + 1);
    return name;
}

// The new row goes in front of the marked one and becomes both marked and active. It holds no
// layer object, so Cancel has nothing to free.
void CLayerDlg::OnNewLayer()
{
    const int marked = m_list.GetCheckedRow();
    if (marked < 0)
        return;
    const LayerRow row = {LAYER_ROW_VISIBLE | LAYER_ROW_NEW, NULL, MakeNewLayerName()};
    m_rows.insert(m_rows.begin() + marked, row);
    // Rows from the marked one on move down by one: with row 1 marked and row 2 active, the old
    // "Yes" is now in row 3. This index can't equal the new row's, so clearing it leaves the new
    // "Yes" alone.
    const int oldActive = m_activeRow >= marked ? m_activeRow + 1 : m_activeRow;
    m_activeRow = marked;
    InsertRowItem(marked);
    SetActiveCell(oldActive, FALSE);
    m_list.CheckRow(marked);
    if (m_rows.size() == 2)
        if (CWnd* button = GetDlgItem(IDC_LAYER_DELETE))
            button->EnableWindow(TRUE);
}

void CLayerDlg::OnDeleteLayer()
{
    const int marked = m_list.GetCheckedRow();
    if (marked < 0 || marked >= (int)m_rows.size())
        return;
    m_bChanged = TRUE;
    // A row without a layer object exists only in the dialog and is simply dropped below.
    if (PlotLayer* layer = m_rows[marked].layer) {
        CPlotDoc* doc = GetCurrentPlotDoc();
        LayerList& layers = doc->m_layers;
        // The document's own count decides, not the number of rows: with one real layer and one
        // new row, the real one can't be deleted, because the deletion would empty the document at
        // once.
        if (layers.GetCount() == 1 && layers.GetHead() == layer) {
            AfxMessageBox("Can't delete the only layer that the document contains.", MB_OK | MB_ICONSTOP);
            return;
        }
        if (!layer->GetObjectList()->IsEmpty() && REPORT_WARNING(5129) == 2)
            return;
        {
            // The block ends both guards before the layer is deleted.
            CCurrentLayerGuard current(&layers, layer);
            CSelectionHandlesGuard handles(TRUE);
            DeselectAll(layer);
        }
        DeleteLayerWithUndo(layer, NULL);
        // Makes LayersCommand keep the undo record even if the dialog is cancelled.
        m_bDeleted = TRUE;
        InvalidateViews();
        doc->SetModifiedFlag(TRUE);
    }
    m_rows.erase(m_rows.begin() + marked);
    m_list.DeleteItem(marked);
    const int n = (int)m_rows.size();
    // When the active row goes, the row that moves into its place becomes active, or the new last
    // one: deleting active row 2 of 3 makes row 1 active. When an earlier row goes, only the index
    // drops by one, since the "Yes" cell moved up with its item.
    if (marked == m_activeRow) {
        if (m_activeRow >= n)
            m_activeRow = n - 1;
        SetActiveCell(m_activeRow, TRUE);
    } else if (marked < m_activeRow) {
        --m_activeRow;
    }
    const int next = marked < n ? marked : n - 1;
    m_list.CheckRow(next);
    BOOL anyVisible = FALSE;
    for (const LayerRow& row : m_rows)
        anyVisible |= (row.flags & LAYER_ROW_VISIBLE) != 0;
    // If the only visible row was deleted, the newly marked one is shown, because ApplyChanges
    // refuses a set without a visible row.
    if (!anyVisible && next >= 0) {
        m_rows[next].flags |= LAYER_ROW_VISIBLE;
        m_list.SetItemText(next, 1, "Yes");
    }
    UpdateButtons();
    if (n < 2)
        if (CWnd* button = GetDlgItem(IDC_LAYER_DELETE))
            button->EnableWindow(FALSE);
}

void CLayerDlg::MoveRow(int command)
{
    m_bChanged = TRUE;
    const int marked = m_list.GetCheckedRow();
    const int n = (int)m_rows.size();
    if (marked < 0 || marked >= n)
        return;
    int to = marked;
    switch (command) {
    case IDC_LAYER_TO_FRONT: to = 0; break;
    case IDC_LAYER_FORWARD: to = marked > 0 ? marked - 1 : marked; break;
    case IDC_LAYER_BACKWARD: to = marked < n - 1 ? marked + 1 : marked; break;
    case IDC_LAYER_TO_BACK: to = n - 1; break;
    }
    if (to != marked) {
        const BOOL wasActive = marked == m_activeRow;
        // A copy, since the erase below shifts or ends the element. The target index holds in both
        // directions after the erase: row 0 of 4 sent to the back goes in at 3, the end of the
        // remaining three.
        const LayerRow row = m_rows[marked];
        m_rows.erase(m_rows.begin() + marked);
        m_rows.insert(m_rows.begin() + to, row);
        m_list.DeleteItem(marked);
        const int item = m_list.InsertItem(to, row.name);
        m_list.SetItemImage(item, 0);
        m_list.SetItemText(item, 1, (row.flags & LAYER_ROW_VISIBLE) ? "Yes" : "No");
        m_list.SetItemText(item, 2, wasActive ? "Yes" : "No");
    }
    m_list.CheckRow(to);
    // The active row is found again by its "Yes" cell, which travels with its item. With rows A,
    // B, C and B active, sending C to the front gives C, A, B, and the search finds index 2.
    m_activeRow = 0;
    for (int i = 0; i < m_list.GetItemCount(); i++)
        if (m_list.GetItemText(i, 2).CompareNoCase("Yes") == 0) {
            m_activeRow = i;
            break;
        }
    SetActiveCell(m_activeRow, TRUE);
    UpdateButtons();
}

// Works in stages: check the rows, create the missing layer objects, record the old state for
// undo, then empty and refill the document's list. Whatever is expected to fail comes before the
// first change to the document, so FALSE leaves it as it was and the dialog can stay open.
BOOL CLayerDlg::ApplyChanges()
{
    BOOL anyVisible = FALSE;
    for (const LayerRow& row : m_rows)
        anyVisible |= (row.flags & LAYER_ROW_VISIBLE) != 0;
    if (!anyVisible)
        return REPORT_ERROR(5113);
    CPlotDoc* doc = GetCurrentPlotDoc();
    LayerList& layers = doc->m_layers;
    for (size_t i = 0; i < m_rows.size(); i++) {
        LayerRow& row = m_rows[i];
        if (!(row.flags & LAYER_ROW_NEW) || row.layer)
            continue;
        try {
            row.layer = new PlotLayer;
        } catch (CException* e) {
            e->Delete();
            // Only layers made in this call are deleted; those of the document keep their objects.
            // The pointers go back to NULL so that another OK creates them again.
            for (size_t j = 0; j < i; j++)
                if (m_rows[j].flags & LAYER_ROW_NEW) {
                    delete m_rows[j].layer;
                    m_rows[j].layer = NULL;
                }
            return FALSE;
        }
    }
    // Read only after the loop above, because a new active row had no layer object before it.
    PlotLayer* active = m_rows[m_activeRow].layer;
    if (layers.m_pCurrent && layers.m_pCurrent != active) {
        CSelectionHandlesGuard handles(TRUE);
        DeselectAll(layers.m_pCurrent);
    }
    // The old order, so that undo puts it back.
    for (POSITION pos = layers.GetHeadPosition(); pos;)
        UndoSaveLayerPosition(layers.GetNextLayer(pos), NULL);
    // m_rows still holds the layer pointers, from which the list is refilled below.
    layers.RemoveAll();
    if (!layers.IsEmpty())
        THROW_ERROR(-1);
    for (LayerRow& row : m_rows) {
        layers.InsertLayerBefore(NULL, row.layer);
        if (row.flags & LAYER_ROW_NEW) {
            UndoLayerCreated(row.layer);
            // From here on the row counts as an existing layer.
            row.flags &= ~LAYER_ROW_NEW;
        } else if (row.layer->GetName() != row.name) {
            // The old name has to be saved before SetName replaces it.
            UndoSaveString(&row.layer->m_strName);
        }
        // Recorded after the creation, so that undo puts the flags back before removing it.
        row.layer->SetVisible((row.flags & LAYER_ROW_VISIBLE) != 0);
        row.layer->SetName(row.name);
    }
    if (layers.IsEmpty())
        THROW_ERROR(-1);
    layers.m_pCurrent = active;
    return TRUE;
}

void CLayerDlg::OnOK()
{
    if (!ApplyChanges())
        return;
    CPlotDoc* doc = GetCurrentPlotDoc();
    // The flag decides only on the repaint; the rows have been applied whatever it says.
    if (m_bChanged)
        InvalidateViews();
    if (GetProgressReport().updateSelectionText)
        GetProgressReport().updateSelectionText();
    const DocumentListener& events = GetDocumentEvents();
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    if (events.onLayerDisplaysChanged)
        events.onLayerDisplaysChanged(doc);
    doc->SetModifiedFlag(TRUE);
    EndDialog(IDOK);
}

// Answers TRUE only for OK. The scope is opened before the dialog is built because the constructor
// and each deletion record undo data while the dialog is still in use.
BOOL LayersCommand()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return FALSE;
    CUndoScope scope(IDS_UNDO_CHANGE_LAYERS);
    CLayerDlg dialog(AfxGetMainWnd());
    const BOOL ok = dialog.DoModal() == IDOK;
    // A deletion has happened in the document; its record is kept even after Cancel.
    scope.End(ok || dialog.m_bDeleted);
    return ok;
}
