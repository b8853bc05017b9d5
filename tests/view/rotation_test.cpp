/*
 * Checks the geometry of angles and turned corners, then aligning and rotating selected areas by
 * command, by dialog and by mouse. Areas are built as plain rectangles in logical units, ten to a
 * pixel, and results are read back from their bounding rectangles. Dialogs are modal, so a
 * CPromptScript with the answer has to exist before the command is sent; mouse input is likewise
 * queued before the tracking loop starts. The cases of a table run on the same objects, so each
 * begins where the one before it ended.
 */
#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "core/settings/defset.h"
#include "document/DrawableDocHost.h"
#include "view/AlignDlg.h"
#include "view/PlotViewShell.h"
#include "view/RotateDlg.h"
#include "view/Rotation.h"
#include <afxprompt.h>
#include <cstdio>

namespace {

// Equal within a logical unit of rounding.
bool Near(const RECT& a, const RECT& b)
{
    // The tolerance holds for each side separately, so a rectangle may be off by one unit both in
    // place and in size.
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 && std::abs(a.right - b.right) <= 1 &&
           std::abs(a.bottom - b.bottom) <= 1;
}

struct ArrangeFixture : ToolFixture {
    ArrangeFixture() { InstallDrawableHost(); }
    void Command(UINT id)
    {
        // SendMessage returns after the command has run, its dialog included; the messages it left
        // in the queue are handled afterwards, before the caller checks anything.
        SendMessageA(hwnd, WM_COMMAND, id, 0);
        DrainMessages();
    }
    // Builds a closed ring of five entries, the last equal to the first, with the document's
    // default line and fill.
    DL_Area* Rect(double x, double y, double w, double h)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        v[0] = {x, y};
        v[1] = {x + w, y};
        v[2] = {x + w, y + h};
        v[3] = {x, y + h};
        v[4] = v[0];
        return CreateArea(list, 0, v, 5, NULL, 1, &doc->m_defLine, &doc->m_defFill, 1);
    }
};

// A settings file holding "arRotation" with the marker that lets it be written.
struct RotationSetting {
    // The file is written and closed before it is loaded, and the destructor deletes it. The text
    // goes out without its terminating zero, hence the size less one.
    RotationSetting()
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        path = std::string(dir) + "rotation_test.set";
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        const char text[] = "arRotation+ = 0\n";
        DWORD written = 0;
        WriteFile(f, text, sizeof text - 1, &written, NULL);
        CloseHandle(f);
        loaded = LoadSettingsFile(path.c_str());
    }
    ~RotationSetting() { DeleteFileA(path.c_str()); }
    double Value()
    {
        double d = -1;
        GetDoubleSetting(DS_arRotation, 0.0, &d, RANGE_ANY, 0, 0);
        return d;
    }
    std::string path;
    BOOL loaded;
};

} // namespace

TEST_CASE("Angles to points and turned corners", "[rotate]")
{
    UseScreenSettings();
    // Angles grow from the positive x axis towards positive y and stay from 0 up to 360: (0, -10)
    // gives 270, not -90. A point equal to the centre gives 0.
    struct Case {
        int x, y;
        double angle;
    } cases[] = {{10, 0, 0}, {0, 10, 90}, {-10, 0, 180}, {0, -10, 270}, {0, 0, 0}, {10, 10, 45}};
    for (const Case& c : cases)
        CHECK(AngleToPoint(0, 0, c.x, c.y) == Approx(c.angle));

    const RECT r = {0, 0, 100, 50};
    POINT out[5];
    REQUIRE(RotateRectCorners(&r, 50, 25, 90, out));
    // Counterclockwise on the screen (y down): the top-left corner goes to the bottom left.
    CHECK(out[0].x == 25);
    // Relative to the centre (50, 25) the corner is (-50, -25). The turn makes that (-25, 50),
    // which is (25, 75).
    CHECK(out[0].y == 75);
    CHECK(out[4].x == out[0].x);
    CHECK(out[4].y == out[0].y);
    // The half diagonal is about 707, so the turned square would reach x = 120207. The call
    // returns false and must leave the output points as they were.
    const RECT edge = {119000, 0, 120000, 1000};
    POINT kept[5] = {{7, 7}};
    CHECK_FALSE(RotateRectCorners(&edge, 119500, 500, 45, kept));
    CHECK(kept[0].x == 7);
}

TEST_CASE_METHOD(ArrangeFixture, "Align moves the selected objects onto the selection's sides or centre", "[align]")
{
    DL_Area* a = Rect(1000, 1000, 500, 200);
    DL_Area* b = Rect(2000, 1500, 300, 300);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    b->Select(FALSE, FALSE, FALSE, FALSE);
    list->RefreshSelectionStats();
    // The second case starts from the result of the first. The selection then spans 1000..1500 by
    // 1000..1800 with its centre at (1250, 1400), so the area of 500 by 200 lands on 1000..1500 by
    // 1300..1500.
    struct Case {
        int radio1, radio2;
        RECT a, b;
    } cases[] = {
        {IDC_ALIGN_LEFT, 0, {1000, 1000, 1500, 1200}, {1000, 1500, 1300, 1800}},
        {IDC_ALIGN_HCENTER, IDC_ALIGN_VCENTER, {1000, 1300, 1500, 1500}, {1100, 1250, 1400, 1550}},
    };
    for (const Case& c : cases) {
        CPromptScript script;
        script.AnswerDialog(IDD_ALIGN, [&](HWND dlg) {
            CheckDlgButton(dlg, c.radio1, BST_CHECKED);
            if (c.radio2)
                CheckDlgButton(dlg, c.radio2, BST_CHECKED);
        });
        const DWORD undoBefore = doc->m_nUndoCount;
        Command(ID_ALIGN_OBJECTS);
        CHECK(script.GetErrors().empty());
        CHECK(Near(a->m_rect, c.a));
        CHECK(Near(b->m_rect, c.b));
        CHECK(doc->m_nUndoCount == undoBefore + 1);
    }

    SECTION("one selected object shows no dialog")
    {
        b->Deselect(FALSE, FALSE, FALSE);
        list->RefreshSelectionStats();
        CPromptScript script;
        CHECK_FALSE(AlignSelectedObjects());
        CHECK(script.GetShown().empty());
    }
}

TEST_CASE_METHOD(ArrangeFixture, "The Rotate dialog keeps the angle in 0..360 and applies it", "[rotate]")
{
    RotationSetting setting;
    REQUIRE(setting.loaded);
    DL_Area* a = Rect(1000, 1000, 400, 200);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    list->RefreshSelectionStats();
    // Turns add up from case to case about the centre (1200, 1100). -90 is stored as 270 and
    // stands the area upright, 720 is stored as 0 and changes nothing, and 90 completes the full
    // circle.
    struct Case {
        const char* typed;
        double stored;
        RECT after;
    } cases[] = {
        {"-90", 270, {1100, 900, 1300, 1300}},
        {"720", 0, {1100, 900, 1300, 1300}},
        {"90", 90, {1000, 1000, 1400, 1200}},
    };
    {
        // The dialog on its own stores the angle but does not turn the area: otherwise the first
        // case below would make a half turn and find the area lying flat.
        CPromptScript script;
        script.AnswerDialog(IDD_ROTATE, [&](HWND dlg) { SetDlgItemTextA(dlg, IDC_ROTATE_ANGLE, "-90"); });
        CRotateDlg dlg;
        CHECK(dlg.DoModal() == IDOK);
        CHECK(dlg.m_angle == 270);
        CHECK(setting.Value() == 270);
    }
    for (const Case& c : cases) {
        CAPTURE(c.typed);
        CPromptScript script;
        script.AnswerDialog(IDD_ROTATE, [&](HWND dlg) { SetDlgItemTextA(dlg, IDC_ROTATE_ANGLE, c.typed); });
        Command(ID_ROTATE);
        CHECK(script.GetErrors().empty());
        REQUIRE(script.GetShown().size() == 1);
        CHECK(script.GetShown()[0].nResult == IDOK);
        CHECK(setting.Value() == c.stored);
        CAPTURE(a->m_rect.left, a->m_rect.top, a->m_rect.right, a->m_rect.bottom);
        CHECK(Near(a->m_rect, c.after));
    }
    CRotateDlg next;
    // A new dialog starts from the stored angle, here the one typed in the last case.
    CHECK(next.m_angle == 90);
}

TEST_CASE_METHOD(ArrangeFixture, "Free rotation follows the mouse about the selection's centre", "[rotate]")
{
    GlobalStatusBar status;
    DL_Area* a = Rect(1000, 1000, 400, 200);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    list->RefreshSelectionStats();
    ComputeSelectionHandles();

    SECTION("released without moving finishes at 0 and changes nothing")
    {
        const DWORD undoBefore = doc->m_nUndoCount;
        // The middle of the area's right side. The preset of -1 shows whether the tracker writes
        // the angle: it becomes 0 here and stays -1 when the drag is cancelled.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 140, 110);
        Post(WM_LBUTTONUP, 0, 140, 110);
        double angle = -1;
        CHECK(TrackRotation(hwnd, &angle));
        CHECK(angle == 0);
        CHECK(doc->m_nUndoCount == undoBefore);
    }
    SECTION("a drag a quarter turn round turns the area; the status bar shows the angle")
    {
        // A lambda without captures can reach a local only if it is static. The value outlives a
        // run of the case, so it is set anew each time.
        static double shownAngle;
        shownAngle = -1;
        const PlotViewShell* saved = &GetPlotViewShell();
        PlotViewShell shell = *saved;
        shell.showAngle = [](double a) { shownAngle = a; };
        // The installed shell is a local copy, so the saved one has to be put back before this
        // section ends. A REQUIRE placed in between would skip that on failure.
        SetPlotViewShell(&shell);
        // Centre (120, 110) in pixels: from the right of it to above it.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 140, 110);
        // From the centre this is 15 pixels right and 15 up, an eighth of a turn; the next point
        // lies straight above the centre.
        Post(WM_MOUSEMOVE, MK_LBUTTON, 135, 95);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 120, 90);
        Post(WM_LBUTTONUP, 0, 120, 90);
        SendMessageA(hwnd, WM_COMMAND, ID_FREE_ROTATE, 0);
        DrainMessages();
        CHECK(Near(a->m_rect, RECT{1100, 900, 1300, 1300}));
        SetPlotViewShell(saved);
        CHECK(shownAngle == Approx(90));
        CHECK(GetCapture() != hwnd);
    }
    SECTION("a press outside the selection is ignored, one outside the window cancels")
    {
        // If this press were taken as a start, its release would finish the rotation and the call
        // would return true.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 300, 300);
        Post(WM_LBUTTONUP, 0, 300, 300);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 900, 300);
        double angle = -1;
        CHECK_FALSE(TrackRotation(hwnd, &angle));
        CHECK(angle == -1);
    }
    SECTION("Escape cancels")
    {
        // No release is posted, so Escape arrives in the middle of a drag.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 140, 110);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 120, 90);
        PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        double angle = -1;
        CHECK_FALSE(TrackRotation(hwnd, &angle));
    }
}
