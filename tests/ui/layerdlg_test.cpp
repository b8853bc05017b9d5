/*
 * Checks the Layers dialog against a real document. LayersDoc builds the layers, a CPromptScript
 * callback works the list and buttons while LayersCommand is running, and the tests then compare
 * the layer order, the current layer and the flags. The dialog lists the top layer first while the
 * document keeps the bottom layer at its head, so rows and Order() run in opposite directions.
 * Snapshots of the serialized document, taken before the command, show whether Undo brings back
 * the same bytes.
 */
#include "UiTestSupport.h"
#include "ui/LayerDlg.h"
#include "afxprompt.h"
#include "core/services/Memory.h"
#include "document/AttribTables.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/undo.h"
#include "core/objects/area.h"
#include "document/DrawableDocHost.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

// A square area on the layer.
void AddArea(PlotLayer* layer)
{
    InstallDrawableHost();
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    // The first corner is repeated at the end to close the square, hence five points.
    const tagGPOINT p[5] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    memcpy(v, p, sizeof p);
    REQUIRE(CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &kLine, &kFill, 3));
}

// Layers A (bottom) and B (top, current).
struct LayersDoc : UiDoc {
    LayersDoc()
    {
        // The new document already has a layer, which becomes A. AddNewLayer then puts B above it
        // and makes B current.
        doc->m_layers.GetLastLayer()->m_strName = "A";
        REQUIRE(doc->m_layers.AddNewLayer(doc.get(), "B"));
    }
    // Head (bottom) first.
    std::string Order() const
    {
        std::string s;
        // GetNextLayer moves pos on before it returns, and pos becomes NULL after the tail, which
        // ends the loop.
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
            if (!s.empty())
                s += ",";
            s += (LPCSTR)doc->m_layers.GetNextLayer(pos)->GetName();
        }
        return s;
    }
    std::string Current() const { return (LPCSTR)doc->m_layers.m_pCurrent->GetName(); }
    PlotLayer* Layer(const char* name) const
    {
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            if (layer->GetName() == name)
                return layer;
        }
        return NULL;
    }
};

HWND List(HWND dialog)
{
    return GetDlgItem(dialog, IDC_LAYER_LIST);
}

// The rows' cells, top first: "name visible active" per row.
std::vector<std::string> Rows(HWND dialog)
{
    std::vector<std::string> rows;
    HWND list = List(dialog);
    char text[256];
    for (int i = 0, n = ListView_GetItemCount(list); i < n; i++) {
        std::string row;
        for (int c = 0; c < 3; c++) {
            ListView_GetItemText(list, i, c, text, sizeof text);
            row += (c ? " " : "") + std::string(text);
        }
        rows.push_back(row);
    }
    return rows;
}

POINT CellPoint(HWND dialog, int row, int column)
{
    RECT r;
    ListView_GetSubItemRect(List(dialog), row, column, LVIR_LABEL, &r);
    // In the first column only the left 20 pixels count, so the point is 10 pixels in and lands
    // near the start of the name however wide the column is.
    if (column == 0)
        r.right = r.left + 20;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(HWND dialog, int row)
{
    const POINT p = CellPoint(dialog, row, 0);
    SendMessageA(List(dialog), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(List(dialog), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void DoubleClick(HWND dialog, int row, int column)
{
    // Only the double-click message and its release are sent, without the single click that a real
    // mouse would produce first.
    const POINT p = CellPoint(dialog, row, column);
    SendMessageA(List(dialog), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(List(dialog), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void Press(HWND dialog, int id)
{
    // The command goes straight to the dialog, so it arrives even when the button is disabled. The
    // test of the only layer relies on this.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// The dialog keeps its mark in the item data: the row whose lParam is 1 is the marked one. The
// answer is the first such row, or -1 if there is none.
int Marked(HWND dialog)
{
    HWND list = List(dialog);
    for (int i = 0, n = ListView_GetItemCount(list); i < n; i++) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
        if (item.lParam == 1)
            return i;
    }
    return -1;
}

std::vector<BYTE> Save(CPlotDoc* doc)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // MFC sets this itself when a document is saved to a file; with a hand-made archive it has
        // to be set here.
        ar.m_pDocument = doc;
        doc->Serialize(ar);
        // The archive buffers its output, so it is closed before the length is taken; otherwise
        // the last bytes could be missing from the snapshot.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    // Writing left the position at the end of the file, so without this the read would return
    // nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

} // namespace

TEST_CASE("The Layers dialog shows the layers top first and adds a layer on OK", "[layers][dialog]")
{
    LayersDoc d;
    const std::vector<BYTE> before = Save(d.doc.get());
    CPromptScript script;
    std::vector<std::string> opened, added;
    // Marked answers -1 for no row, so -2 would show that the callback never ran.
    int marked = -2;
    BOOL deleteEnabled = FALSE;
    script.AnswerDialog(IDD_LAYERS, [&](HWND dialog) {
        opened = Rows(dialog);
        marked = Marked(dialog);
        deleteEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_LAYER_DELETE));
        // Row 1 is A, the lower layer. The new layer goes directly above the selected row and
        // becomes the active one, so it ends up between B and A.
        Click(dialog, 1);
        Press(dialog, IDC_LAYER_NEW);
        added = Rows(dialog);
    });
    CHECK(LayersCommand());
    CHECK(script.GetErrors().empty());
    CHECK(opened == std::vector<std::string>{"B Yes Yes", "A Yes No"});
    CHECK(marked == 0);
    CHECK(deleteEnabled);
    CHECK(added == std::vector<std::string>{"B Yes No", "Layer #1 Yes Yes", "A Yes No"});
    CHECK(d.Order() == "A,Layer #1,B");
    CHECK(d.Current() == "Layer #1");
    // One Undo takes back both the added layer and the change of current layer.
    REQUIRE(Undo());
    CHECK(d.Order() == "A,B");
    CHECK(d.Current() == "B");
    CHECK(Save(d.doc.get()) == before);
}

TEST_CASE("The Layers dialog reorders rows and writes the order back", "[layers][dialog]")
{
    // The rows start as C, B, A from the top. Bringing row 2 to the front moves A to the top,
    // which reads B,C,A from the head. Moving row 0 forward has no effect, as C is on top already.
    struct Case {
        int row, command;
        const char* order;   // head first after OK
    } cases[] = {
        {2, IDC_LAYER_TO_FRONT, "B,C,A"},
        {0, IDC_LAYER_TO_BACK, "C,A,B"},
        {1, IDC_LAYER_FORWARD, "A,C,B"},
        {1, IDC_LAYER_BACKWARD, "B,A,C"},
        {0, IDC_LAYER_FORWARD, "A,B,C"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.row, c.command);
        LayersDoc d;
        REQUIRE(d.doc->m_layers.AddNewLayer(d.doc.get(), "C"));
        const std::vector<BYTE> before = Save(d.doc.get());
        CPromptScript script;
        int marked = -1;
        script.AnswerDialog(IDD_LAYERS, [&](HWND dialog) {
            Click(dialog, c.row);
            Press(dialog, c.command);
            marked = Marked(dialog);
        });
        CHECK(LayersCommand());
        CHECK(script.GetErrors().empty());
        CHECK(d.Order() == c.order);
        // Moving rows does not change which layer is current, even when another row was selected
        // for the move.
        CHECK(d.Current() == "C");
        CHECK(marked >= 0);
        // Undo has a step to take back even in the last case, where OK left the order as it was.
        REQUIRE(Undo());
        CHECK(d.Order() == "A,B,C");
        CHECK(Save(d.doc.get()) == before);
    }
}

TEST_CASE("The Layers dialog keeps one layer visible and names only on OK", "[layers][dialog]")
{
    LayersDoc d;
    SECTION("Hiding the last visible row is refused")
    {
        CPromptScript script;
        std::vector<std::string> rows;
        script.AnswerDialog(IDD_LAYERS, [&](HWND dialog) {
            // Column 1 is the visible cell, and a double click turns B from Yes to No. That leaves
            // A as the last visible layer.
            DoubleClick(dialog, 0, 1);
            rows = Rows(dialog);
            // The refusal is a message box that appears during the next double click, so its
            // answer has to be queued just before it.
            script.AnswerMessageBox(IDOK);
            DoubleClick(dialog, 1, 1);
            rows.push_back(Rows(dialog)[1]);
            // Column 2 is the active cell. B is hidden by now, and A takes over as the active
            // layer.
            DoubleClick(dialog, 1, 2);
            rows.push_back(Rows(dialog)[1]);
        });
        CHECK(LayersCommand());
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
        // The first two entries are the rows after B was hidden, the third is A after the refusal,
        // and the fourth is A after it was made active.
        CHECK(rows == std::vector<std::string>{"B No Yes", "A Yes No", "A Yes No", "A Yes Yes"});
        CHECK(d.Layer("B")->IsHidden());
        CHECK_FALSE(d.Layer("A")->IsHidden());
        CHECK(d.Current() == "A");
    }
    SECTION("A rename is dropped by Cancel and kept by OK")
    {
        // Cancel comes first because it leaves the document at A,B, so the OK round starts from
        // the same state.
        for (int end : {IDCANCEL, IDOK}) {
            CAPTURE(end);
            CPromptScript script;
            script.AnswerDialog(IDD_LAYERS, [&](HWND dialog) {
                DoubleClick(dialog, 1, 0);
                // The cell editor is a child of the list, not of the dialog, and is looked up
                // there.
                HWND edit = GetDlgItem(List(dialog), IDC_LIST_CELL_EDIT);
                REQUIRE(edit);
                SetWindowTextA(edit, "Roads");
                // Return ends the editing and puts the text into the row; the document gets the
                // name only when the dialog is closed with OK.
                SendMessageA(edit, WM_CHAR, VK_RETURN, 0);
                CHECK(Rows(dialog)[1] == "Roads Yes No");
            }, end);
            CHECK(bool(LayersCommand()) == (end == IDOK));
            CHECK(script.GetErrors().empty());
            CHECK(d.Order() == (end == IDOK ? "Roads,B" : "A,B"));
        }
        // Only the OK round changed the document, so a single Undo restores the name A.
        REQUIRE(Undo());
        CHECK(d.Order() == "A,B");
    }
    SECTION("OK with no visible row reports 5113")
    {
        // The flags are cleared in the document itself, because the dialog refuses to hide its
        // last visible row and could not reach this state.
        d.Layer("A")->m_wFlags &= ~LF_VISIBLE;
        d.Layer("B")->m_wFlags &= ~LF_VISIBLE;
        CPromptScript script;
        std::string shown;
        script.AnswerDialog(IDD_LAYERS, [&](HWND dialog) {
            ExpectMessage(script, &shown);
            // OK brings up the message and the dialog stays open; the script's IDCANCEL closes it
            // afterwards.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(IsWindowVisible(dialog));
        }, IDCANCEL);
        CHECK_FALSE(LayersCommand());
        CHECK(shown == "At least 1 layer must be visible");
    }
}

TEST_CASE("Deleting layers in the Layers dialog", "[layers][dialog]")
{
    LayersDoc d;
    // A holds an object and B stays empty, so deleting A asks a question and deleting B does not.
    // The snapshot is taken after this, so it includes the area.
    AddArea(d.Layer("A"));
    const std::vector<BYTE> before = Save(d.doc.get());

    SECTION("The only layer is never deleted")
    {
        CPromptScript script;
        BOOL deleteEnabled = TRUE;
        script.AnswerDialog(IDD_LAYERS, [&](HWND dialog) {
            Click(dialog, 0);
            Press(dialog, IDC_LAYER_DELETE);   // B, empty: no question
            deleteEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_LAYER_DELETE));
            // The button is disabled by now, but Press bypasses that, so the command itself must
            // refuse, and it does so with a message box.
            script.AnswerMessageBox(IDOK);
            Press(dialog, IDC_LAYER_DELETE);
        });
        CHECK(LayersCommand());
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
        CHECK_FALSE(deleteEnabled);
        CHECK(d.Order() == "A");
        CHECK(d.Current() == "A");
        REQUIRE(Undo());
        CHECK(d.Order() == "A,B");
        CHECK(Save(d.doc.get()) == before);
    }
    SECTION("A layer with objects asks first; a deletion then Cancel stays undoable")
    {
        // The refused deletion comes first since it leaves both layers in place for the accepted
        // one.
        struct Case {
            int answer;
            const char* order;
        } cases[] = {{IDCANCEL, "A,B"}, {IDOK, "B"}};
        for (const Case& c : cases) {
            CAPTURE(c.answer);
            CPromptScript script;
            std::string inDialog;
            script.AnswerDialog(IDD_LAYERS, [&](HWND dialog) {
                Click(dialog, 1);
                script.AnswerDialog(IDD_ERRORBOX, [](HWND) {}, c.answer);
                Press(dialog, IDC_LAYER_DELETE);
                // The order is read while the dialog is still open: a confirmed deletion reaches
                // the document at once, unlike a rename, which waits for OK.
                inDialog = d.Order();
            }, IDCANCEL);
            // The command reports no change after Cancel, yet the deletion stands and one Undo
            // brings back the layer with its area.
            CHECK_FALSE(LayersCommand());
            CHECK(script.GetErrors().empty());
            CHECK(inDialog == c.order);
            CHECK(d.Order() == c.order);
        }
        REQUIRE(Undo());
        CHECK(d.Order() == "A,B");
        CHECK(Save(d.doc.get()) == before);
    }
}
