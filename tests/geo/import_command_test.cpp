// The import of files into a layer: the filter runs of one file, the file list, the projection
// decision, the fit onto the page and undo, through the test filter loaded as the program loads it.
#include "CommandFixture.h"
#include "ImportFixture.h"
#include "geo/ImportContext.h"
#include "geo/ImportConversion.h"
#include "geo/ImportProjection.h"
#include "document/UndoEntries.h"
#include "document/WorldFit.h"
#include "geo/ProjectionForm.h"
#include "document/undo.h"
#include <catch2/catch.hpp>
#include <cfloat>

namespace {

// Writes small scripts to disk, imports them into a layer and compares the objects, map settings,
// captions and messages that result. The projection and extents lines of a script decide which
// runs and questions come up before its shapes are built. Single files go through
// ImportFileViaFilters; lists, fitting and undo go through ImportInUndo, so that one Undo takes
// back a whole import. Answers to dialogs and messages are queued before the import, because they
// come up inside that call. The import options and context are reached through global functions,
// not through the fixture.
const char* const SQUARE = "area A - 1 5 0 0 0 10 10 10 10 0 0 0\n";

// The type is tested before skip is counted down, so objects of other types do not use it up. With
// skip 1 the first area sees 1 and is passed over, the second sees 0 and is returned. With too few
// areas the result is NULL.
DisplayObject* FirstArea(DisplayList* list, int skip = 0)
{
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        if (o->GetTypeCode() == DO_AREA && skip-- == 0)
            return o;
    }
    return NULL;
}

// The import into the layer as the command runs it, in one undo step.
int ImportInUndo(PlotLayer* layer, const std::string& names)
{
    // The scope must open before the import so that its changes are recorded. End is given TRUE
    // for the result 1 alone; 0 and -1 both count as failure.
    CUndoScope scope(IDS_UNDO_IMPORT);
    const int result = ImportFilesIntoLayer(layer, names.c_str());
    scope.End(result == 1);
    return result;
}

} // namespace

TEST_CASE("One file is read in one run when its header has the extents, else in two", "[geo][import][runs]")
{
    struct Case {
        const char* name;
        std::string script;
        bool stop;
        int result;
        std::vector<std::string> captions;
        bool badFormat;
        int areas;
    };
    const std::string extents = "Calculating image extents of geo_run.zts...";
    // The first caption is the same throughout; the second tells the paths apart, "Import image
    // of" when the header gave the extents and plain "Import" when they were measured. A file with
    // nothing in it never gets to a second caption. The wrong format gives result 0 although its
    // area was built, while the stop at the progress line comes before the area and leaves none.
    const std::vector<Case> cases = {
        {"header extents", std::string("projection 0\nextents 0 10 10 0\n") + SQUARE, false, 1,
         {extents, "Import image of geo_run.zts..."}, false, 1},
        {"measured extents", std::string("projection 0\n") + SQUARE, false, 1, {extents, "Import geo_run.zts..."},
         false, 1},
        {"not in the filter's format", std::string("projection 0\nresult 5\n") + SQUARE, false, 0,
         {extents, "Import geo_run.zts..."}, true, 1},
        {"nothing in the file", "projection 0\n", false, 0, {extents}, false, 0},
        {"stopped by the user", std::string("projection 0\nextents 0 10 10 0\nprogress 0.5\n") + SQUARE, true, 0,
         {extents, "Import image of geo_run.zts..."}, false, 0},
    };
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            CommandFixture f;
            const std::string path = f.Write("geo_run.zts", c.script);
            // stop is a static member, so each case sets it, FALSE included, and does not depend
            // on what an earlier case left.
            CommandFixture::stop = c.stop;
            ShownReports reports;
            if (c.badFormat)
                reports.Answer(IDOK);
            ImportProgressLink link;
            CHECK(ImportFileViaFilters(&link, f.layer, IDS_IMPORT_FILTER_SECTION, path.c_str()) == c.result);
            CHECK(CommandFixture::captions == c.captions);
            CHECK(reports.script.GetErrors().empty());
            if (c.badFormat) {
                REQUIRE(reports.texts.size() == 1);
                CHECK(reports.texts[0] == "Import Error: File not in correct format.\n" + path);
            }
            CHECK(CountType(f.Objects(), DO_AREA) == c.areas);
            // The link must hold no gauge once the import returns, whether it succeeded, failed or
            // was stopped.
            CHECK(link.GetGauge() == NULL);
        }
    }
}

TEST_CASE("The file list skips names without extension, goes on after a cancelled file and stores the last name",
          "[geo][import][list]")
{
    CommandFixture f;
    StoreSettingLine("fiFile*", FALSE);
    f.Write("geo_a.zts", SQUARE);   // no projection: the question comes, and is cancelled
    f.Write("geo_b.zts", std::string("projection 0\n") + SQUARE);
    CPromptScript script;
    // One answer serves three names: geo_noext is skipped without a question, geo_a.zts asks and
    // is cancelled, and geo_b.zts brings its own projection. A pending count of 0 afterwards shows
    // that the question did come.
    script.AnswerDialog(555, nullptr, IDCANCEL);
    // The result is 1 because geo_b.zts was imported; the cancelled file before it does not spoil
    // the list.
    CHECK(ImportInUndo(f.layer, CommandFixture::Names(f.folder, {"geo_noext", "geo_a.zts", "geo_b.zts"})) == 1);
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);
    CHECK(CountType(f.Objects(), DO_AREA) == 1);
    char stored[256] = "";
    GetTextSetting(DS_fiFile, "", stored, sizeof stored);
    CHECK(std::string(stored) == f.folder + "geo_b.zts");
}

TEST_CASE("The first file fits the page; later files append when Append image is on", "[geo][import][list]")
{
    // The fixture is made anew for each setting, so the second round also starts with an empty
    // map.
    for (int append : {0, 1}) {
        CommandFixture f;
        f.Write("geo_left.zts", "projection 0\nextents 0 10 10 0\narea L - 1 5 0 0 0 10 10 10 10 0 0 0\n");
        f.Write("geo_right.zts", "projection 0\nextents 20 10 30 0\narea R - 1 5 20 0 20 10 30 10 30 0 20 0\n");
        GetImportOptions().append = append;
        CHECK(ImportInUndo(f.layer, CommandFixture::Names(f.folder, {"geo_left.zts", "geo_right.zts"})) == 1);
        DisplayObject* left = FirstArea(f.list, 0);
        DisplayObject* right = FirstArea(f.list, 1);
        REQUIRE(left);
        REQUIRE(right);
        CHECK(f.doc->IsLimitsValid());
        if (append) {
            // One frame for both: the right square lies to the right of the left one, same size.
            CHECK(right->GetBounds().left > left->GetBounds().right);
            // Bounds are whole numbers, so each edge is rounded by itself and equal squares may
            // differ slightly in width; 2 units are allowed.
            CHECK(right->GetBounds().right - right->GetBounds().left ==
                  Approx(left->GetBounds().right - left->GetBounds().left).margin(2));
        } else {
            // Each file fitted alone onto the page: the two squares coincide.
            CHECK(right->GetBounds().left == left->GetBounds().left);
            CHECK(right->GetBounds().top == left->GetBounds().top);
        }
    }
}

TEST_CASE("The projection decision on the header", "[geo][import][projection]")
{
    // Catch runs this body afresh for each section, so every section starts with a new map.
    // Imports inside one section follow each other on the same map, which the question and append
    // sections rely on.
    CommandFixture f;
    ImportProgressLink link;
    auto import = [&](const std::string& script) {
        const std::string path = f.Write("geo_proj.zts", script);
        return ImportFileViaFilters(&link, f.layer, IDS_IMPORT_FILTER_SECTION, path.c_str());
    };
    SECTION("types 26 to 28 are refused")
    {
        ShownReports reports;
        reports.Answer(IDOK);
        // A file turned down by the projection decision gives -1, unlike the 0 of a failed or
        // stopped run, and no object may have been built by then.
        CHECK(import(std::string("projection 27\nextents 0 10 10 0\n") + SQUARE) == -1);
        REQUIRE(reports.texts.size() == 1);
        CHECK(reports.texts[0].rfind("This projection is not supported: ", 0) == 0);
        CHECK(f.Objects().empty());
    }
    SECTION("a UTM header takes its zone from the central meridian and the map adopts it")
    {
        // Zone 15 follows from (-93 + 180) / 6 = 14.5, cut to 14, plus 1; its own meridian, 15 * 6
        // - 183, is -93 again. The map had no projection and takes over the file's, so the
        // coordinates need no conversion and reproject stays 0.
        CHECK(import("projection 4 -93\nextents 500000 5000010 500010 5000000\n"
                     "area A - 1 5 500000 5000000 500000 5000010 500010 5000010 500010 5000000 500000 5000000\n") ==
              1);
        const PROJPARAMS& p = f.doc->m_mapSettings.projection.m_params;
        CHECK(p.type == 4);
        CHECK(p.centralMeridian == Approx(-93));
        CHECK(GetImportContext().reproject == 0);
    }
    SECTION("a southern UTM header takes the zone plus 60")
    {
        // Meridian 15 lies in zone 33, which becomes 93 for the south. The script gives no scale
        // factor of 0.9996: it comes with the UTM set-up.
        CHECK(import(std::string("projection 4 15 0 1\nextents 0 10 10 0\n") + SQUARE) == 1);
        const PROJPARAMS& p = f.doc->m_mapSettings.projection.m_params;
        CHECK(p.type == 4);
        CHECK(p.utmSouth == 1);
        CHECK(p.centralMeridian == Approx(15));
        CHECK(p.centralScaleFactor == Approx(0.9996));
    }
    SECTION("a State Plane header takes its zone's set-up")
    {
        // The script names only the type and zone 5; the ellipsoid has to come from the zone's
        // set-up.
        CHECK(import(std::string("projection 9 0 5\nextents 0 10 10 0\n") + SQUARE) == 1);
        const PROJPARAMS& p = f.doc->m_mapSettings.projection.m_params;
        CHECK(p.type == 9);
        CHECK(p.stateZone == 5);
        CHECK(p.ellipsoid == ZVProj::ELLIPSOID_CLARKE_1866);
    }
    SECTION("longitude/latitude extents beyond the pole ask 5126")
    {
        // The top of 95 lies beyond 90 degrees. Cancel goes first and returns -1, then OK lets the
        // same extents through on the same map. Each round has its own ShownReports, so one text
        // is expected each time.
        for (int answer : {IDCANCEL, IDOK}) {
            ShownReports reports;
            reports.Answer(answer);
            const int result = import(std::string("projection 0\nextents 0 95 10 80\n") + SQUARE);
            CHECK(result == (answer == IDOK ? 1 : -1));
            REQUIRE(reports.texts.size() == 1);
            CHECK(reports.texts[0] == "Bad extents in Unprojected Lat/Lon projection");
        }
    }
    SECTION("a file without projection asks form 555 once, and its answer is the next default")
    {
        std::vector<int> initial;
        CPromptScript script;
        for (int i = 0; i < 2; ++i)
            script.AnswerDialog(555, [&](HWND dialog) {
                char title[128] = "";
                GetWindowTextA(dialog, title, sizeof title);
                CHECK(std::string(title) == "What projection info does the import file contain?");
                CHECK(ItemText(dialog, IDC_PROJ_NOTE1) == "No projection is found in geo_proj.zts.");
                CHECK(ItemText(dialog, IDC_PROJ_NOTE2) == "Please manually assign one.");
                CHECK_FALSE(ItemVisible(dialog, IDC_PROJ_APPLY));
                CHECK_FALSE(ItemVisible(dialog, IDC_PROJ_SETTINGS));
                // The selection must be read before the next line changes it, or both rounds would
                // record 0.
                initial.push_back(ComboSelectedCode(dialog, IDC_PROJ_TYPE));
                ChooseComboCode(dialog, IDC_PROJ_TYPE, 0);
            });
        CHECK(import(std::string("extents 0 10 10 0\n") + SQUARE) == 1);
        CHECK(f.doc->m_mapSettings.projection.m_params.type == 0);
        // The same file asks again, although the map has a projection by now; only the preselected
        // type has changed, from -1 to the 0 chosen before.
        CHECK(import(std::string("extents 0 10 10 0\n") + SQUARE) == 1);
        CHECK(script.GetErrors().empty());
        REQUIRE(initial.size() == 2);
        CHECK(initial[0] == -1);   // the document's own: unknown
        CHECK(initial[1] == 0);
    }
    SECTION("appending between a known and an unknown projection asks 5144")
    {
        CHECK(import(std::string("projection 0\nextents 0 10 10 0\n") + SQUARE) == 1);
        // The first import gave the map a projection. Taking it away while the square stays makes
        // a map with objects but no known projection, and append then brings in a file whose
        // projection is known.
        f.doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_NONE;
        GetImportOptions().append = 1;
        ShownReports reports;
        reports.Answer(IDCANCEL);
        CHECK(import(std::string("projection 0\nextents 2 4 4 2\n") + SQUARE) == -1);
        REQUIRE(reports.texts.size() == 1);
        CHECK(reports.texts[0] == "Conversion between known and unknown projections may lead to undesirable "
                                  "results.  Do you want to continue with geo_proj.zts?");
    }
}

TEST_CASE("An append inside the present extent keeps the transform; one beyond it refits, and undo restores",
          "[geo][import][fit]")
{
    CommandFixture f;
    f.Write("geo_base.zts", std::string("projection 0\nextents 0 10 10 0\n") + SQUARE);
    REQUIRE(ImportInUndo(f.layer, CommandFixture::OneName(f.folder + "geo_base.zts")) == 1);
    DisplayObject* base = FirstArea(f.list);
    REQUIRE(base);
    // These are copies, not references: a refit moves the square and changes the document's
    // settings in place, and the checks need the values from before.
    const RECT before = base->GetBounds();
    const tagGPOINT scale = f.doc->m_ptScale, offset = f.doc->m_ptPageOrigin;
    const MapSettings settings = f.doc->m_mapSettings;
    GetImportOptions().append = 1;

    // The extent 2 to 4 lies within 0 to 10, so the page transform is left alone and the base
    // square must keep its exact bounds.
    SECTION("inside")
    {
        f.Write("geo_in.zts", "projection 0\nextents 2 4 4 2\narea I - 1 5 2 2 2 4 4 4 4 2 2 2\n");
        REQUIRE(ImportInUndo(f.layer, CommandFixture::OneName(f.folder + "geo_in.zts")) == 1);
        CHECK(f.doc->m_ptScale.x == Approx(scale.x).epsilon(1e-12));
        CHECK(f.doc->m_ptScale.y == Approx(scale.y).epsilon(1e-12));
        CHECK(f.doc->m_ptPageOrigin.x == Approx(offset.x).margin(1e-6));
        CHECK(EqualRect(&base->GetBounds(), &before));
        DisplayObject* inner = FirstArea(f.list, 1);
        REQUIRE(inner);
        CHECK(inner->GetBounds().left > before.left);
        CHECK(inner->GetBounds().right < before.right);
    }
    // The extent 20 to 30 lies wholly outside 0 to 10. Both must now fit on the page, so the
    // transform changes and the square already there is moved with it; undo has to restore the
    // square, the transform and the settings together.
    SECTION("beyond")
    {
        f.Write("geo_out.zts", "projection 0\nextents 20 10 30 0\narea O - 1 5 20 0 20 10 30 10 30 0 20 0\n");
        REQUIRE(ImportInUndo(f.layer, CommandFixture::OneName(f.folder + "geo_out.zts")) == 1);
        CHECK_FALSE(EqualRect(&base->GetBounds(), &before));
        CHECK(CountType(f.Objects(), DO_AREA) == 2);
        REQUIRE(Undo());
        CHECK(CountType(f.Objects(), DO_AREA) == 1);
        // The square is looked up again, so this does not rely on undo keeping the object that
        // base points to.
        CHECK(EqualRect(&FirstArea(f.list)->GetBounds(), &before));
        CHECK(f.doc->m_ptScale.x == Approx(scale.x).epsilon(1e-12));
        CHECK(f.doc->m_mapSettings.world.right == settings.world.right);
        CHECK(f.doc->m_mapSettings.flags == settings.flags);
    }
}

TEST_CASE("Unprojectable points are dropped part by part, a part kept with 4 points left", "[geo][import][points]")
{
    CommandFixture f;
    ImportContext& context = GetImportContext();
    // ImportPartsToPage is called without an import around it, so the document, the file's
    // projection and the reproject flag are set by hand. UTM zone 15 against a map in longitude
    // and latitude makes a real conversion.
    context.table.document = f.doc.get();
    context.projection.m_params.type = 4;
    context.projection.SetUTMZone(15);
    f.doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_LATLON;
    context.reproject = 1;
    const tagGRECT world = {-100, 50, -80, 40};
    // The page transform must exist before points can be put on the page. The world rect surrounds
    // the test points, which lie near 45 degrees north and 93 west.
    REQUIRE(FitWorldRectToPage(&world, NULL, NULL, NULL, TRUE, TRUE));
    // Two rings: the first loses one of 6 points and keeps 5, the second loses one of 4.
    std::vector<tagGPOINT> points = {{500000, 5000000}, {500000, 5010000}, {DBL_MAX, DBL_MAX}, {510000, 5010000},
                                     {510000, 5000000}, {500000, 5000000}, {400000, 5000000}, {DBL_MAX, DBL_MAX},
                                     {410000, 5010000}, {400000, 5000000}};
    int counts[2] = {6, 4};
    int n = (int)points.size();
    uint16_t parts = 2;
    // The count, the part sizes and the number of parts are updated in place. DBL_MAX marks a
    // point that cannot be projected: 6 - 1 = 5 points keep the first ring, 4 - 1 = 3 are too few
    // for the second, so n falls from 10 to 5 and only counts[0] still matters.
    CHECK(ImportPartsToPage(points.data(), &n, counts, &parts));
    CHECK(parts == 1);
    CHECK(n == 5);
    CHECK(counts[0] == 5);
    // The context outlives this test while the document does not, so the pointer must not stay
    // behind.
    context.reproject = 0;
    context.table.document = NULL;
}

TEST_CASE("Undo of the first import gives the map back its projection, limits and current layer",
          "[geo][import][undo]")
{
    CommandFixture f;
    f.Write("geo_first.zts", std::string("projection 0\nextents 0 10 10 0\nlayer Roads\n") + SQUARE);
    PlotLayer* current = f.doc->m_layers.m_pCurrent;
    // Without these two conditions the checks after Undo would prove nothing, as the values would
    // not have changed.
    REQUIRE(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_NONE);
    REQUIRE_FALSE(f.doc->IsLimitsValid());
    REQUIRE(ImportInUndo(f.layer, CommandFixture::OneName(f.folder + "geo_first.zts")) == 1);
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
    CHECK(f.doc->IsLimitsValid());
    CHECK(f.doc->m_layers.m_pCurrent != current);
    REQUIRE(Undo());
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_NONE);
    CHECK_FALSE(f.doc->IsLimitsValid());
    // The pointer itself is compared: undo must make the same layer current again, not an equal
    // copy.
    CHECK(f.doc->m_layers.m_pCurrent == current);
    CHECK(f.doc->m_layers.CountLayers() == 1);
    CHECK(f.list->IsEmpty());
}

TEST_CASE("A map file is merged into the map as Paste Documents does, and undone in one step",
          "[geo][import][zvm]")
{
    CommandFixture f;
    f.Write("geo_merged.zts", std::string("projection 0\nextents 0 10 10 0\nlayer Roads\n") + SQUARE);
    REQUIRE(ImportInUndo(f.layer, CommandFixture::OneName(f.folder + "geo_merged.zts")) == 1);
    const std::vector<RECT> rects = ObjectRects(f.doc.get());
    const int layers = f.doc->m_layers.CountLayers();
    const std::string path = f.folder + "geo_merged.zvm";
    // The map is saved while it holds the import, then emptied by Undo, so whatever appears after
    // the next import can only come from the saved file.
    REQUIRE(f.doc->OnSaveDocument(path.c_str()));
    REQUIRE(Undo());
    REQUIRE(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_NONE);
    PlotLayer* current = f.doc->m_layers.m_pCurrent;

    REQUIRE(ImportInUndo(f.layer, CommandFixture::OneName(path)) == 1);
    // The saved layers are added to the one the emptied map still has; they do not replace it.
    CHECK(f.doc->m_layers.CountLayers() == 1 + layers);
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
    CHECK(f.doc->IsLimitsValid());
    CHECK(ObjectRects(f.doc.get()).size() == rects.size());
    REQUIRE(Undo());
    CHECK(f.doc->m_layers.CountLayers() == 1);
    CHECK(f.doc->m_layers.m_pCurrent == current);
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_NONE);
    CHECK_FALSE(f.doc->IsLimitsValid());
    CHECK(ObjectRects(f.doc.get()).empty());

    // This runs after the merge has been undone, so the map has one layer again and the broken
    // file must leave it so, with a single message.
    SECTION("a map file that does not open is told and passed over")
    {
        const std::string broken = f.Write("geo_broken.zvm", "not a map");
        ShownReports reports;
        reports.Answer(IDOK);
        CHECK(ImportInUndo(f.layer, CommandFixture::OneName(broken)) != 1);
        CHECK(reports.script.GetErrors().empty());
        CHECK(reports.texts.size() == 1);
        CHECK(f.doc->m_layers.CountLayers() == 1);
    }
}

TEST_CASE("Data far smaller than the map ask 5092 before they are fitted", "[geo][import][fit]")
{
    CommandFixture f;
    f.Write("geo_large.zts", std::string("projection 0\nextents 0 10 10 0\n") + SQUARE);
    REQUIRE(ImportInUndo(f.layer, CommandFixture::OneName(f.folder + "geo_large.zts")) == 1);
    const RECT before = FirstArea(f.list)->GetBounds();
    // 0.4 wide inside a map 10 wide: 25 times smaller.
    f.Write("geo_small.zts", "projection 0\nextents 5 5.4 5.4 5\narea S - 1 5 5 5 5 5.4 5.4 5.4 5.4 5 5 5\n");
    GetImportOptions().append = 1;
    ShownReports reports;
    reports.Answer(IDCANCEL);
    // 10 / 0.4 = 25 is the factor in the message. Cancelling here gives 0, not the -1 of a
    // cancelled projection question, and the large square must stay as it was.
    CHECK(ImportInUndo(f.layer, CommandFixture::OneName(f.folder + "geo_small.zts")) == 0);
    REQUIRE(reports.texts.size() == 1);
    CHECK(reports.texts[0] == "Import objects are 25 times larger or smaller than map objects");
    CHECK(CountType(f.Objects(), DO_AREA) == 1);
    CHECK(EqualRect(&FirstArea(f.list)->GetBounds(), &before));
}
