/*
 * Scales selected squares with the Emphasize command and checks their corners, the undo and the
 * refusals. SquaresDoc sets up the squares in the current document, Answer scripts the factor
 * dialog, and EmphasizeSelectedObjects then opens that dialog and finds the document by itself.
 * Scripting has to come first, since the dialog is modal. Save turns the whole document into
 * bytes, so comparing two saves shows whether anything at all has changed.
 */
#include "UiTestSupport.h"
#include "ui/ScaleSelectedDlg.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include <cstring>
#include "core/settings/defset.h"
#include "document/AttribTables.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/undo.h"
#include <vector>

namespace {

// A closed square ring in a block the area takes over.
tagGPOINT* Ring(double l, double t, double r, double b)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    memcpy(v, p, sizeof p);
    return v;
}

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

// Two selected squares of 100 side, at x 0 and x 200, and an unselected one far away.
struct SquaresDoc : UiDoc {
    SquaresDoc()
    {
        InstallDrawableHost();
        list = doc->m_layers.m_pCurrent->GetObjectList();
        list->m_dwShowMask = 0xFFFF;
        // The squares span x from 0 to 100, 200 to 300 and 1000 to 1100, so the two selected ones
        // have their common middle at x = 150.
        for (int x : {0, 200, 1000}) {
            tagGPOINT* v = Ring(x, 0, x + 100, 100);
            squares.push_back(CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 3));
            REQUIRE(squares.back());
        }
        squares[0]->m_flags |= DOF_SELECTED;
        squares[1]->m_flags |= DOF_SELECTED;
        // The flags were set directly, behind the list's back, so it has to be told that what it
        // knows of the selection is out of date.
        list->MarkStale(DLS_SELECTION_STALE);
    }
    // Left, bottom, right, top of the square's vertices.
    std::vector<double> Span(int i)
    {
        tagGPOINT* v;
        int n = squares[i]->GetVertices(&v);
        // Starts from the first vertex, so the square needs at least one. The closing point is
        // looked at again without effect.
        std::vector<double> s = {v[0].x, v[0].y, v[0].x, v[0].y};
        for (int k = 1; k < n; ++k) {
            s[0] = std::min(s[0], v[k].x);
            s[1] = std::min(s[1], v[k].y);
            s[2] = std::max(s[2], v[k].x);
            s[3] = std::max(s[3], v[k].y);
        }
        return s;
    }
    std::vector<BYTE> Save()
    {
        CAttribTables tables("memory.zvm");
        CLoadContextScope scope(doc.get(), &tables);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar.m_pDocument = doc.get();
            doc->Serialize(ar);
            // Close writes out what the archive still buffers; without it the file's length could
            // come out short.
            ar.Close();
        }
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), (UINT)bytes.size());
        return bytes;
    }
    DisplayList* list;
    std::vector<DL_Area*> squares;
};

void Answer(CPromptScript& script, const char* factor, int end = IDOK)
{
    std::string text = factor;
    // The text is captured by value because the handler runs only when the dialog opens, after
    // this function has returned.
    script.AnswerDialog(IDD_SCALE_SELECTED, [text](HWND dialog) { SetDlgItemTextA(dialog, IDC_SCALE_FACTOR, text.c_str()); }, end);
}

} // namespace

TEST_CASE("Emphasize scales the selected objects about their own or their common middle", "[emphasize][dialog]")
{
    SquaresDoc d;
    CHECK(CanEmphasizeSelection(d.doc.get()));
    const std::vector<BYTE> before = d.Save();
    // At 200 about its own middle, 50, the first square's 0 to 100 becomes -50 to 150. About the
    // common middle, 150, its left edge goes to 150 - 2 * 150 = -150 and its right edge to 150 - 2
    // * 50 = 50. The heights share the middle 50, so they come out alike both ways.
    struct Case {
        BOOL group;
        const char* factor;
        std::vector<double> first, second;
    } cases[] = {
        {FALSE, "200", {-50, -50, 150, 150}, {150, -50, 350, 150}},
        {TRUE, "200", {-150, -50, 50, 150}, {250, -50, 450, 150}},
        {FALSE, "50", {25, 25, 75, 75}, {225, 25, 275, 75}},
        {TRUE, "50", {75, 25, 125, 75}, {175, 25, 225, 75}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.group, c.factor);
        CPromptScript script;
        Answer(script, c.factor);
        EmphasizeSelectedObjects(c.group);
        CHECK(script.GetErrors().empty());
        for (int i = 0; i < 2; ++i) {
            const std::vector<double>& want = i == 0 ? c.first : c.second;
            std::vector<double> got = d.Span(i);
            for (int k = 0; k < 4; ++k)
                CHECK(got[k] == Approx(want[k]).margin(1));
        }
        // The square that is not selected is compared exactly, without the margin of 1 granted to
        // the scaled ones.
        CHECK(d.Span(2) == std::vector<double>({1000, 0, 1100, 100}));
        CHECK(d.doc->IsModified());
        // One Undo restores everything.
        REQUIRE(Undo());
        // This also puts the document back for the next case, whose expected numbers start from
        // the unscaled squares.
        CHECK(d.Save() == before);
    }
}

TEST_CASE("The scaling factor is checked, rounded and remembered", "[emphasize][dialog]")
{
    SquaresDoc d;
    const std::vector<BYTE> before = d.Save();

    SECTION("75.4 is taken as 75 and offered again")
    {
        CPromptScript script;
        Answer(script, "75.4");
        std::string offered;
        // The second dialog only reads the offered factor and is then cancelled, so the width
        // checked below comes from the first call alone: 100 * 75 / 100 = 75.
        script.AnswerDialog(IDD_SCALE_SELECTED, [&](HWND dialog) { offered = WindowText(GetDlgItem(dialog, IDC_SCALE_FACTOR)); }, IDCANCEL);
        EmphasizeSelectedObjects(FALSE);
        EmphasizeSelectedObjects(FALSE);
        CHECK(script.GetErrors().empty());
        CHECK(offered == "75");
        CHECK(d.Span(0)[2] - d.Span(0)[0] == Approx(75));
    }

    SECTION("Out of range or not a number is refused on the field")
    {
        // One value below 10, one just above 200 and one that is no number; all three must bring
        // the same message.
        for (const char* text : {"5", "201", "abc"}) {
            CAPTURE(text);
            CPromptScript script;
            std::string shown;
            script.AnswerDialog(IDD_SCALE_SELECTED, [&](HWND dialog) {
                SetDlgItemTextA(dialog, IDC_SCALE_FACTOR, text);
                // Scripted from inside the dialog and before OK is sent, because the box opens
                // during that SendMessage, which does not return until it is closed.
                ExpectMessage(script, &shown);
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                CHECK(IsWindowVisible(dialog));
            }, IDCANCEL);
            EmphasizeSelectedObjects(FALSE);
            CHECK(script.GetErrors().empty());
            CHECK(shown == "Value must be >= 10 and <= 200");
            CHECK(d.Save() == before);
        }
    }

    SECTION("Cancel and 100 change nothing and record nothing")
    {
        CPromptScript script;
        // The answers are used in order: the first call gets 150 with Cancel, the second 100 with
        // OK.
        Answer(script, "150", IDCANCEL);
        Answer(script, "100");
        EmphasizeSelectedObjects(FALSE);
        EmphasizeSelectedObjects(TRUE);
        CHECK(d.Save() == before);
        // A NULL stack shows that no undo record was ever kept, not merely that none is left.
        CHECK(d.doc->m_pUndoStack == NULL);
    }

    SECTION("Without a selected area the commands are off")
    {
        // The third square was never selected, so clearing these two leaves nothing to scale.
        d.squares[0]->m_flags &= ~DOF_SELECTED;
        d.squares[1]->m_flags &= ~DOF_SELECTED;
        CHECK_FALSE(CanEmphasizeSelection(d.doc.get()));
    }
}
