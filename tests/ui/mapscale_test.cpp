/*
 * Drives the Map Scale dialog over a map holding one area and checks what it shows, what it
 * refuses and what it does to the area. Scripted answers are registered first and run while the
 * command has the dialog open. Results are then read from the area's rectangle, or from a byte
 * comparison of the saved document where nothing may have changed. The expected numbers follow
 * from the fixture's scale of one map unit to the inch, an inch being 1000 page units.
 */
#include "UiTestSupport.h"
#include "ui/MapScaleDlg.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/AttribTables.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/undo.h"
#include <cstring>
#include <vector>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

// Returns a MemAlloc block of five points, the last equal to the first so that the ring is closed.
// CreateArea takes the block over, so callers do not free it.
tagGPOINT* Ring(double l, double t, double r, double b)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    memcpy(v, p, sizeof p);
    return v;
}

// One map unit to the inch on a letter page; one wide area of 2 x 1 map units.
struct ScaleDoc : UiDoc {
    explicit ScaleDoc(WORD pageUnits = 1) : UiDoc(pageUnits)
    {
        InstallDrawableHost();
        // The page is 8500 by 11000 units with its middle at the origin, so a centred map has its
        // middle at x 0.
        doc->m_rcPage = {-4250, -5500, 4250, 5500};
        MapSettings& ms = doc->m_mapSettings;
        ms.pageRef = tagGRECT{0, 0, 10000, 10000};
        ms.world = tagGRECT{0, 10, 10, 0};
        ms.flags |= MAPSET_LIMITS_VALID;
        DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
        list->m_dwShowMask = 0xFFFF;
        // 2000 by 1000 page units, at 1000 to the map unit, gives the 2 x 1 map units the tests
        // reckon with.
        area = CreateArea(list, 0, Ring(2000, 2000, 4000, 3000), 5, NULL, 1, &kLine, &kFill, 3);
        REQUIRE(area);
        doc->ComputeExtent(TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE);
    }
    // Reads the live rectangle, so it gives the new size after a rescale without the fixture being
    // refreshed.
    double Width() const { return area->m_rect.right - area->m_rect.left; }
    double MiddleX() const { return (area->m_rect.right + area->m_rect.left) / 2.0; }
    // Snapshot of the serialized document. The inner block closes the archive, flushing its
    // buffer, before the bytes are read back.
    std::vector<BYTE> Save()
    {
        CAttribTables tables("memory.zvm");
        CLoadContextScope scope(doc.get(), &tables);
        CMemFile file;
        {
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
    // Belongs to the layer's object list; the fixture only looks at it.
    DL_Area* area;
};

} // namespace

// The map stays at one unit to the inch, so a centimetre stands for 1 / 2.54, about 0.394 map
// units. Both axes show the same text and the dialog opens as proportional.
TEST_CASE("The Scale dialog shows the scale in the page units", "[mapscale][dialog]")
{
    struct Case {
        WORD pageUnits;
        const char* label;
        double perUnit;
    } cases[] = {{1, "1.0 in. =", 1.0}, {2, "1.0 cm. =", 1.0 / 2.54}};
    for (const Case& c : cases) {
        CAPTURE(c.pageUnits);
        ScaleDoc d(c.pageUnits);
        CPromptScript script;
        std::string label, x, y;
        bool proportional = false;
        script.AnswerDialog(IDD_MAP_SCALE, [&](HWND dialog) {
            label = WindowText(GetDlgItem(dialog, IDC_SCALE_X_LABEL));
            x = WindowText(GetDlgItem(dialog, IDC_SCALE_X));
            y = WindowText(GetDlgItem(dialog, IDC_SCALE_Y));
            proportional = IsDlgButtonChecked(dialog, IDC_SCALE_PROPORTIONAL) == BST_CHECKED;
        }, IDCANCEL);
        CHECK_FALSE(MapScaleCommand());
        CHECK(script.GetErrors().empty());
        CHECK(label == c.label);
        CHECK(atof(x.c_str()) == Approx(c.perUnit));
        CHECK(x == y);
        CHECK(proportional);
    }
}

// Catch2 runs the test case afresh for each section, so every section starts from a new document
// and snapshot.
TEST_CASE("A new scale rescales the map as one undo step", "[mapscale][dialog]")
{
    ScaleDoc d;
    const std::vector<BYTE> before = d.Save();

    SECTION("Half a map unit to the inch doubles the map")
    {
        CPromptScript script;
        // At 0.5 units to the inch the 2 units of width take 4 inches, or 4000 page units. Only x
        // is typed; the proportional box carries it over to y.
        script.AnswerDialog(IDD_MAP_SCALE, [](HWND dialog) { SetDlgItemTextA(dialog, IDC_SCALE_X, "0.5"); });
        CHECK(MapScaleCommand());
        CHECK(script.GetErrors().empty());
        CHECK(d.Width() == Approx(4000).margin(20));
        CHECK(d.doc->IsModified());
        REQUIRE(Undo());
        CHECK(d.Save() == before);
    }

    // 7500 on a page 8500 wide leaves 500 on either side. The height follows as 3750, well within
    // 11000, so the width is what limits the fit.
    SECTION("Fit to page makes the wide map 7500 wide and centred")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_MAP_SCALE, [](HWND dialog) {
            SendDlgItemMessageA(dialog, IDC_SCALE_FIT, BM_CLICK, 0, 0);
            CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SCALE_X)));
        });
        CHECK(MapScaleCommand());
        CHECK(script.GetErrors().empty());
        CHECK(d.Width() == Approx(7500).margin(20));
        CHECK(d.MiddleX() == Approx(0).margin(20));
    }

    // An empty field counts as 0. At 0.0001 the width would be 2 / 0.0001 = 20000 inches, above
    // 240; at 100 it would be 0.02 inches, below 0.25, which is only a warning and is refused here
    // by answering Cancel.
    SECTION("Refused scales keep the dialog open")
    {
        struct Case {
            const char* scale;
            const char* message;
            bool box;   // the warning, answered Cancel
        } cases[] = {
            {"0", "Value must not be 0", false},
            {"", "Value must not be 0", false},
            {"0.0001", "Part of the entire map exceeds the drawing space of 240.00 inches", false},
            {"100", "Width or height will be less than 0.25 inches at this scale.  Continue?", true},
        };
        for (const Case& c : cases) {
            CAPTURE(c.scale);
            CPromptScript script;
            std::string shown;
            script.AnswerDialog(IDD_MAP_SCALE, [&](HWND dialog) {
                SetDlgItemTextA(dialog, IDC_SCALE_X, c.scale);
                // Registered from inside the outer callback, ahead of the OK below that brings the
                // box up.
                script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) {
                    char text[512] = "";
                    GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, text, sizeof text);
                    shown = text;
                }, c.box ? IDCANCEL : IDOK);
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                CHECK(IsWindowVisible(dialog));
            }, IDCANCEL);
            CHECK_FALSE(MapScaleCommand());
            CHECK(script.GetErrors().empty());
            CHECK(shown == c.message);
            CHECK(d.Save() == before);
        }
    }
}

// Length is map size divided by scale: 2 / 0.5 = 4 wide, and back again 2 / 8 = 0.25. The height
// uses the 1 unit of y, so 4 gives 1 / 4 = 0.25. Text that is no number, a zero length, or a scale
// giving 2000000 inches empties the partner field.
TEST_CASE("The Scale dialog's scale and length fields follow each other", "[mapscale][dialog]")
{
    ScaleDoc d;
    struct Case {
        int field;
        const char* text;
        int other;
        double expected;   // -1: the other field is emptied
    } cases[] = {
        {IDC_SCALE_X, "0.5", IDC_SCALE_WIDTH, 4.0},
        {IDC_SCALE_X, "0.000001", IDC_SCALE_WIDTH, -1},
        {IDC_SCALE_X, "abc", IDC_SCALE_WIDTH, -1},
        {IDC_SCALE_WIDTH, "8", IDC_SCALE_X, 0.25},
        {IDC_SCALE_WIDTH, "0", IDC_SCALE_X, -1},
        {IDC_SCALE_HEIGHT, "4", IDC_SCALE_Y, 0.25},
    };
    for (const Case& c : cases) {
        CAPTURE(c.field, c.text);
        CPromptScript script;
        std::string other, y;
        script.AnswerDialog(IDD_MAP_SCALE, [&](HWND dialog) {
            // Setting the text makes the edit control send its change notification, so the partner
            // fields are already updated when they are read on the next lines.
            SetDlgItemTextA(dialog, c.field, c.text);
            other = WindowText(GetDlgItem(dialog, c.other));
            y = WindowText(GetDlgItem(dialog, IDC_SCALE_Y));
        }, IDCANCEL);
        CHECK_FALSE(MapScaleCommand());
        if (c.expected < 0)
            CHECK(other.empty());
        else
            CHECK(atof(other.c_str()) == Approx(c.expected));
        // Proportional: the x scale is copied into the y scale.
        if (c.field == IDC_SCALE_X)
            CHECK(y == c.text);
    }
}
