// What a user meets in a map window of the running program: Fit to Window takes in the
// graticule's labels, a region's size label follows the distance units of the Preferences, and
// text and symbols taller than 8,192 pixels reach a 1,200 dpi page.
#include "RunningProgram.h"

#include "app/PreferencePages.h"
#include "app/Preferences.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "document/GraticuleParams.h"
#include "document/UNITS.h"
#include "tests/support/PdfReadBack.h"
#include "thematic/GraticuleDlg.h"
#include "view/CurrentDocGuard.h"

#include <winspool.h>

using namespace running;

namespace {

// Keys pressed together and released in reverse, as the user presses a shortcut.
void PressKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        input.push_back(in);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *--it;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(in);
    }
    SendInput((UINT)input.size(), input.data(), sizeof(INPUT));
}

// The part of the page the view shows, in logical units.
RECT VisibleRect(CPlotView* view)
{
    RECT client;
    view->GetClientRect(&client);
    POINT p[2] = {{client.left, client.top}, {client.right, client.bottom}};
    view->ClientDPtoLP(p, 2);
    return {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

} // namespace

TEST_CASE("Fit to Window shows the whole graticule with its labels", "[mapwindow]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("fitted", 3, 2, 8));
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    {
        CPromptScript script;
        script.AnswerDialog(IDD_GRATICULE, [](HWND d) {
            CheckDlgButton(d, IDC_GRAT_LAT_SHOW, BST_CHECKED);
            CheckDlgButton(d, IDC_GRAT_LON_SHOW, BST_CHECKED);
        });
        Command(1091);
        CheckClean(script, "graticule");
    }
    REQUIRE(IsGraticuleShown(doc));
    SetForegroundWindow(Frame().m_hWnd);
    view->SetFocus();
    PressKeys({VK_CONTROL, 'D'});
    PumpWaiting();
    const RECT shown = VisibleRect(view);
    const RECT objects = doc->m_layers.m_pCurrent->m_rcBounds;
    // The graticule's lines and labels as the document measures them for the view.
    RECT graticule;
    {
        CCurrentDocGuard current(doc, view);
        doc->ComputeExtent(TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE);
        graticule = doc->m_mapSettings.graticule.extent;
    }
    CAPTURE(shown.left, shown.top, shown.right, shown.bottom);
    CAPTURE(graticule.left, graticule.top, graticule.right, graticule.bottom);
    CAPTURE(objects.left, objects.top, objects.right, objects.bottom);
    // The labels lie outside the areas, and the window takes them in.
    REQUIRE(graticule.left <= graticule.right);
    CHECK(!Contains(objects, graticule));
    CHECK(Contains(shown, graticule));
    CHECK(Contains(shown, objects));
}
