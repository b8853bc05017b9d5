// The metafile break-apart through the metafile filter: objects 1:1 in metafile units with y
// turned over, no reprojection, no bad-ring warnings, the type choice without a registered
// filter, and the run's gauge on the import's progress link.
#include <catch2/catch.hpp>
#include "ImportFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "document/WorldFit.h"
#include "geo/ImportContext.h"
#include "geo/ImportProgressLink.h"
#include "geo/ImportSystem.h"
#include "geo/MetafileBreakApart.h"
#include "libs/zvlibw/zvlibw.h"
#include <functional>

namespace {

// Draws small metafiles in memory, breaks them apart into the current layer and checks the
// resulting objects. BreakApartFixture writes its own map.ini, starts the utility library and then
// the import system over it, and points s_events at its event list. The gauge factory hands out
// RecordingGauge objects that write to that list. Library, import system, gauge factory and
// s_events are all global, so two fixtures must not be alive at the same time.
std::vector<std::string>* s_events = NULL;

// A gauge that records what it is told.
class RecordingGauge : public ImportGauge
{
public:
    explicit RecordingGauge(const char* caption) { s_events->push_back(std::string("open ") + caption); }
    ~RecordingGauge() override { s_events->push_back("close"); }
    BOOL SetFraction(double) override
    {
        s_events->push_back("fraction");
        return TRUE;
    }
    void SetCaption(const char*) override {}
};

ImportGauge* OpenRecordingGauge(const char* caption)
{
    return new RecordingGauge(caption);
}

// The library's message callback: it shows nothing and gives the same answer to each message.
int Quiet(ZVMESSAGE*)
{
    return 2;
}

// The import system started over a scratch map.ini with the filters given.
struct BreakApartFixture : ListFixture {
    // Both metafile kinds are served by the same library and differ in their extension. A test
    // passes a shorter list to leave one kind without a filter.
    explicit BreakApartFixture(const char* filters = "Enhanced Metafile=zvimf.dll;emf;\r\n"
                                                     "Windows Metafile=zvimf.dll;wmf;\r\n")
    {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        ini = std::string(folder) + "geo_breakapart.ini";
        const std::string text = std::string("[ZV Import Filters]\r\n") + filters;
        HANDLE file = CreateFileA(ini.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
        CloseHandle(file);
        // The caller record points into the ini member, so the path stays valid for as long as the
        // fixture lives.
        const _ZVCALLERINFO caller = {GetModuleHandleA(NULL), "Orrelin", ini.c_str(), Quiet, NULL};
        // The library is shut down first, so that it starts over this map.ini and not over one
        // from an earlier start.
        ZVLIBWTerminate();
        REQUIRE(ZVLIBWInitialize(&caller));
        REQUIRE(InitImportSystem());
        CAppSettings::SetMaxVertexCount(0x4000);
        s_events = &events;
        SetImportGaugeFactory(OpenRecordingGauge);
    }
    // The gauge factory is taken out first, so no new gauge can write to events once the list is
    // gone. The import system is closed before the library it was started on, the reverse of the
    // constructor's order.
    ~BreakApartFixture()
    {
        SetImportGaugeFactory(NULL);
        CAppSettings::SetMaxVertexCount(savedVertexLimit);
        CloseImportSystem();
        ZVLIBWTerminate();
        // The list belongs to this fixture's document, so the shared context must not keep
        // pointing to it.
        GetImportContext().target = NULL;
    }

    BOOL BreakApart(HANDLE metafile, BYTE enhanced) { return BreakApartMetafile(&link, metafile, enhanced, list); }

    std::string ini;
    // Member initializers run before the constructor's body, so this holds the limit from before
    // the body sets 0x4000.
    int savedVertexLimit = CAppSettings::GetMaxVertexCount();
    std::vector<std::string> events;
    ImportProgressLink link;
};

// Without a file name the metafile is kept in memory. Closing it ends the device context, and the
// caller must delete the returned handle.
HENHMETAFILE Enhanced(const std::function<void(HDC)>& draw)
{
    HDC dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    draw(dc);
    return CloseEnhMetaFile(dc);
}

// Gives one area, one rectangle and one text, in that order. The braces are there for the escaping
// check.
void DrawShapes(HDC dc)
{
    const POINT triangle[3] = {{10, 10}, {50, 10}, {50, 40}};
    Polygon(dc, triangle, 3);
    Rectangle(dc, 100, 100, 140, 120);
    TextOutA(dc, 30, 60, "a{b}", 4);
}

std::vector<int> ListTypes(DisplayList* list)
{
    std::vector<int> types;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        types.push_back(((DisplayObject*)list->GetNext(pos))->GetTypeCode());
    return types;
}

// The index counts from 0. An index past the end fails the test here, before a null position is
// used.
DisplayObject* At(DisplayList* list, int i)
{
    POSITION pos = list->FindIndex(i);
    REQUIRE(pos != NULL);
    return (DisplayObject*)list->GetAt(pos);
}

} // namespace

TEST_CASE("A metafile breaks apart into objects at its own units, y turned over", "[geo][breakapart]")
{
    BreakApartFixture f;
    HENHMETAFILE metafile = Enhanced(DrawShapes);
    REQUIRE(f.BreakApart(metafile, TRUE));
    // The metafile goes before the checks, so the objects must hold their own copy of the
    // geometry.
    DeleteEnhMetaFile(metafile);
    REQUIRE(ListTypes(f.list) == std::vector<int>{DO_AREA, DO_RECTANGLE, DO_TEXT});
    DL_Area* area = (DL_Area*)At(f.list, 0);
    // The 3 points of the triangle are stored as 4 vertices; index 2 is still its third point,
    // (50, 40).
    REQUIRE(area->m_nVertices == 4);
    CHECK(area->m_pVertices[0].x == Approx(10));
    CHECK(area->m_pVertices[0].y == Approx(10));
    CHECK(area->m_pVertices[2].x == Approx(50));
    CHECK(area->m_pVertices[2].y == Approx(40));
    DL_Solid* rect = (DL_Solid*)At(f.list, 1);
    CHECK(rect->m_shape.left == Approx(100));
    CHECK(rect->m_shape.bottom == Approx(120));
    DL_Text* text = (DL_Text*)At(f.list, 2);
    // Each brace is stored with a backslash before it, so the 4 drawn characters become 6.
    CHECK(std::string((LPCSTR)text->m_text) == "a\\{b\\}");

    // The filter's progress reached the link's gauge through the proxy; the gauge is closed.
    const std::vector<std::string> expected = {"open Breaking apart metafile...", "fraction", "close"};
    // Comparing the whole list also proves the order and that just one gauge was opened.
    CHECK(f.events == expected);
    CHECK(f.link.GetGauge() == NULL);
    ImportContext& context = GetImportContext();
    CHECK(context.badRingWarningsOff == 1);
    CHECK(context.table.runFromMemory == NULL);   // unloaded
    CHECK(f.doc->IsLimitsValid());
}

TEST_CASE("A break-apart after a reprojecting import still maps metafile units 1:1", "[geo][breakapart]")
{
    BreakApartFixture f;
    const tagGRECT world = {-120, 50, -70, 20};
    // Leaves behind a page fit made for degrees with reprojection on, which the break-apart must
    // replace with its own.
    REQUIRE(FitWorldRectToPage(&world, NULL, NULL, NULL, TRUE, TRUE));
    GetImportContext().reproject = 1;
    HENHMETAFILE metafile = Enhanced([](HDC dc) {
        const POINT line[2] = {{-30, 7}, {200, 90}};
        Polyline(dc, line, 2);
    });
    REQUIRE(f.BreakApart(metafile, TRUE));
    DeleteEnhMetaFile(metafile);
    CHECK(GetImportContext().reproject == 0);
    REQUIRE(ListTypes(f.list) == std::vector<int>{DO_CURVE});
    DL_Curve* curve = (DL_Curve*)At(f.list, 0);
    CHECK(curve->m_pVertices[0].x == Approx(-30));
    CHECK(curve->m_pVertices[0].y == Approx(7));
    CHECK(curve->m_pVertices[1].x == Approx(200));
    CHECK(curve->m_pVertices[1].y == Approx(90));
    // The mapping left by the break-apart has scale 1 and turns y over: world (3, -4) becomes page
    // (3, 4). That is how a metafile's downward y comes back unchanged on the page.
    tagGPOINT p = {3, -4};
    WorldToPageDoubles(&p, &p, 1);
    CHECK(p.x == 3);
    CHECK(p.y == 4);
}

TEST_CASE("Bad rings of a metafile are skipped without a warning", "[geo][breakapart]")
{
    BreakApartFixture f;
    ShownReports reports;   // an unscripted message fails the test
    HENHMETAFILE metafile = Enhanced([](HDC dc) {
        // This ring runs to (5, 5) and straight back, so it encloses nothing. The next one has
        // three distinct corners and is the one area expected.
        const POINT bad[3] = {{0, 0}, {5, 5}, {0, 0}};
        Polygon(dc, bad, 3);
        const POINT good[3] = {{0, 0}, {5, 0}, {5, 5}};
        Polygon(dc, good, 3);
    });
    REQUIRE(f.BreakApart(metafile, TRUE));
    DeleteEnhMetaFile(metafile);
    CHECK(ListTypes(f.list) == std::vector<int>{DO_AREA});
    CHECK(reports.script.GetErrors().empty());
}

TEST_CASE("Windows metafiles break apart; without their filter the type choice is asked", "[geo][breakapart]")
{
    auto windowsMetafile = [] {
        HDC dc = CreateMetaFileA(NULL);
        Rectangle(dc, 0, 0, 20, 10);
        return CloseMetaFile(dc);
    };
    {
        // The inner block ends this fixture before the second one starts, as both set the same
        // global state.
        BreakApartFixture f;
        HMETAFILE metafile = windowsMetafile();
        REQUIRE(f.BreakApart(metafile, FALSE));
        DeleteMetaFile(metafile);
        CHECK(ListTypes(f.list) == std::vector<int>{DO_RECTANGLE});
    }
    // Only the enhanced kind is listed now, so the Windows metafile finds no filter and the type
    // dialog comes up; the script cancels it.
    BreakApartFixture f("Enhanced Metafile=zvimf.dll;emf;\r\n");
    HMETAFILE metafile = windowsMetafile();
    CPromptScript script;
    bool asked = false;
    script.AnswerDialog(IDD_ZVITYPEDLG_SCRIPT, [&](HWND) { asked = true; }, IDCANCEL);
    CHECK_FALSE(f.BreakApart(metafile, FALSE));
    DeleteMetaFile(metafile);
    CHECK(asked);
    CHECK(script.GetErrors().empty());
    CHECK(f.list->GetCount() == 0);
    // No gauge was opened, since the run never got as far as a filter.
    CHECK(f.events.empty());

    // Without the import system nothing is loaded.
    CloseImportSystem();
    HENHMETAFILE enhanced = Enhanced(DrawShapes);
    CHECK_FALSE(f.BreakApart(enhanced, TRUE));
    DeleteEnhMetaFile(enhanced);
}
