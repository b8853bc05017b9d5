/*
 * Runs the Map Limits command against a small in-memory map, with a script playing the user. The
 * script is given its answer first; the command then opens the dialog, and the answer's callback
 * types into it and reads it while it is up. Afterwards the tests look at the document's settings
 * and compare saved bytes to see whether an undo or a cancel left any trace. The tests share one
 * document fixture whose single area decides which limits count as cutting into the map.
 */
#include "UiTestSupport.h"
#include "ui/MapLimitsDlg.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include <cstring>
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
    // The fifth point repeats the first to close the ring, which is why CreateArea is told 5
    // points for a square.
    const tagGPOINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    memcpy(v, p, sizeof p);
    return v;
}

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

// Map units 0..10 on page 0..10000 (y up on the map); one area over map x 2..4, y 6..8.
struct LimitsDoc : UiDoc {
    LimitsDoc()
    {
        InstallDrawableHost();
        MapSettings& ms = doc->m_mapSettings;
        ms.pageRef = tagGRECT{0, 0, 10000, 10000};
        // Top is 10 and bottom 0 because y grows upwards on the map but downwards on the page. One
        // map unit is 1000 page units, so page y 2000 is map y 10 - 2 = 8 and page y 4000 is 6.
        ms.world = tagGRECT{0, 10, 10, 0};
        ms.flags |= MAPSET_LIMITS_VALID;
        DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
        list->m_dwShowMask = 0xFFFF;
        tagGPOINT* v = Ring(2000, 2000, 4000, 4000);
        REQUIRE(CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 3));
        // Comes after CreateArea, so that the extent takes in the new area.
        doc->ComputeExtent(TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE);
    }
    // Serializes the whole document into memory, so that two states can be compared byte for byte.
    std::vector<BYTE> Save()
    {
        CAttribTables tables("memory.zvm");
        CLoadContextScope scope(doc.get(), &tables);
        CMemFile file;
        {
            // The archive buffers its output, so it is closed and gone before the file's length is
            // taken.
            CArchive ar(&file, CArchive::store);
            ar.m_pDocument = doc.get();
            doc->Serialize(ar);
            ar.Close();
        }
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), (UINT)bytes.size());
        return bytes;
    }
};

void SetLimits(HWND dialog, const char* xMin, const char* xMax, const char* yMin, const char* yMax)
{
    SetDlgItemTextA(dialog, IDC_LIMIT_XMIN, xMin);
    SetDlgItemTextA(dialog, IDC_LIMIT_XMAX, xMax);
    SetDlgItemTextA(dialog, IDC_LIMIT_YMIN, yMin);
    SetDlgItemTextA(dialog, IDC_LIMIT_YMAX, yMax);
}

} // namespace

// The area covers x 2..4 and y 6..8. Limits 1..9 by 5..9 enclose it, so they are stored but not in
// force; xMin 3 or yMin 7 falls inside it and puts them in force.
TEST_CASE("Map limits are stored, and in force only when they cut into the map", "[limits][dialog]")
{
    LimitsDoc d;
    CHECK(CanChangeMapScale(d.doc.get()));
    const std::vector<BYTE> before = d.Save();
    struct Case {
        const char *xMin, *xMax, *yMin, *yMax;
        bool inForce;
        tagGRECT stored;
    } cases[] = {
        {"0", "10", "0", "10", false, {0, 10, 10, 0}},
        {"1", "9", "5", "9", false, {1, 9, 9, 5}},
        {"3", "10", "0", "10", true, {3, 10, 10, 0}},
        {"0", "10", "7", "10", true, {0, 10, 10, 7}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.xMin, c.xMax, c.yMin, c.yMax);
        CPromptScript script;
        bool dataChecked = false;
        std::string units;
        script.AnswerDialog(IDD_MAP_LIMITS, [&](HWND dialog) {
            dataChecked = IsDlgButtonChecked(dialog, IDC_LIMIT_USE_DATA) == BST_CHECKED;
            SetLimits(dialog, c.xMin, c.xMax, c.yMin, c.yMax);
            // Typing unchecks the data limits.
            CHECK(IsDlgButtonChecked(dialog, IDC_LIMIT_USE_DATA) == BST_UNCHECKED);
        });
        CHECK(MapLimitsCommand());
        CHECK(script.GetErrors().empty());
        CHECK(dataChecked);
        CHECK(bool(d.doc->HasCustomLimits()) == c.inForce);
        const tagGRECT& s = d.doc->m_mapSettings.customLimits;
        CHECK(s.left == c.stored.left);
        CHECK(s.top == c.stored.top);
        CHECK(s.right == c.stored.right);
        CHECK(s.bottom == c.stored.bottom);
        CHECK(d.doc->IsModified());
        // Undoing inside the loop gives each case the same starting document, which is also why
        // the data box is expected to be checked every time.
        REQUIRE(Undo());
        CHECK(d.Save() == before);
    }
}

// Equal limits are refused as well as reversed ones. The last case spans 2000 map units, which at
// 1000 page units each is 2000 inches, far above 240.
TEST_CASE("The Map Limits dialog refuses what is not a limit rectangle", "[limits][dialog]")
{
    LimitsDoc d;
    const std::vector<BYTE> before = d.Save();
    struct Case {
        const char *xMin, *xMax, *yMin, *yMax;
        const char* message;
        int field;
    } cases[] = {
        {"5", "5", "0", "10", "Minimum limit must be < maximum", IDC_LIMIT_XMIN},
        {"0", "10", "8", "2", "Minimum limit must be < maximum", IDC_LIMIT_YMIN},
        {"0", "abc", "0", "10", "Invalid numeric value", IDC_LIMIT_XMAX},
        {"-1000", "1000", "0", "10", "Part of the entire map exceeds the drawing space of 240.00 inches", IDC_LIMIT_XMIN},
    };
    for (const Case& c : cases) {
        CAPTURE(c.message, c.field);
        CPromptScript script;
        std::string shown;
        int focus = 0;
        script.AnswerDialog(IDD_MAP_LIMITS, [&](HWND dialog) {
            SetLimits(dialog, c.xMin, c.xMax, c.yMin, c.yMax);
            // Must be set up before OK is sent, because the message appears while SendMessageA is
            // still running.
            ExpectMessage(script, &shown);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(IsWindowVisible(dialog));
            focus = GetDlgCtrlID(GetFocus());
        }, IDCANCEL);
        CHECK_FALSE(MapLimitsCommand());
        CHECK(script.GetErrors().empty());
        CHECK(shown == c.message);
        CHECK(focus == c.field);
        CHECK(d.Save() == before);
    }
}

TEST_CASE("Use data limits fills the fields and gives the map's own limits", "[limits][dialog]")
{
    LimitsDoc d;
    d.doc->m_mapSettings.customLimits = tagGRECT{3, 9, 9, 5};
    // Puts the rectangle in force, so the dialog has to open with the data box unchecked and 3 as
    // its xMin.
    d.doc->SetCustomLimits();
    CPromptScript script;
    std::string xMin;
    script.AnswerDialog(IDD_MAP_LIMITS, [&](HWND dialog) {
        CHECK(IsDlgButtonChecked(dialog, IDC_LIMIT_USE_DATA) == BST_UNCHECKED);
        CHECK(WindowText(GetDlgItem(dialog, IDC_LIMIT_XMIN)) == "3");
        // A real click is sent because the dialog must be notified; CheckDlgButton would change
        // the mark without telling it.
        SendDlgItemMessageA(dialog, IDC_LIMIT_USE_DATA, BM_CLICK, 0, 0);
        xMin = WindowText(GetDlgItem(dialog, IDC_LIMIT_XMIN));
    });
    CHECK(MapLimitsCommand());
    CHECK(script.GetErrors().empty());
    CHECK(xMin != "3");
    CHECK_FALSE(d.doc->HasCustomLimits());
    const tagGRECT& s = d.doc->m_mapSettings.customLimits;
    // The expected values are the area's own bounds, not the 0..10 of the world rectangle.
    CHECK(s.left == Approx(2).margin(0.1));
    CHECK(s.right == Approx(4).margin(0.1));
    CHECK(s.bottom == Approx(6).margin(0.1));
    CHECK(s.top == Approx(8).margin(0.1));
}
