// The expression query over linked worksheet rows and the database query over a SQLite file:
// what matches, the three actions, the object filter, the messages and the undo record.
#include <catch2/catch.hpp>

#include "DataFixture.h"
#include "core/objects/ViewRequests.h"
#include "DatabaseFixture.h"
#include "QueryTestSupport.h"

#include "data/DatabaseQuery.h"
#include "data/QueryEngine.h"
#include "data/QueryFunctions.h"
#include "libs/evalon/evalon.h"

#include <set>
#include <string>

namespace {

// The first row is the header and record i belongs to area Ai. A5 has no population, which tests
// empty cells, and several names begin with B so that wildcards have something to tell apart.
const std::vector<std::vector<std::string>> kRows = {
    { "PID", "POP", "NAME" }, { "A0", "500", "Boston" },  { "A1", "2000", "Boston" }, { "A2", "3000", "Bolivar" },
    { "A3", "4000", "Miami" }, { "A4", "5000", "Berlin" }, { "A5", "", "Bern" },       { "A6", "100", "Bonn" },
    { "A7", "7000", "Cairo" }, { "A8", "8000", "Delhi" },  { "A9", "9000", "Dakar" },
};

// Ten areas whose PID labels A0 to A9 match the sheet's records. Declaring map before layer is
// required, because layer is initialised from it.
struct QueryFixture : DataFixture {
    CPlotDoc* map = NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::vector<DL_Area*> areas;
    QNWksDoc* sheet = NULL;

    // Passing false leaves the layer without a worksheet, so that a test can link one of its own.
    explicit QueryFixture(bool withSheet = true)
    {
        for (int i = 0; i < 10; i++)
            areas.push_back(AddArea(layer, ("A" + std::to_string(i)).c_str(), i));
        if (withSheet) {
            sheet = NewSheet(kRows);
            Link(layer, sheet);
        }
    }

    // Reports by PID label, not by index, so expectations read like the sheet. It covers just the
    // ten areas made by the constructor; objects a test adds itself have to be checked separately.
    // Two objects with one PID would merge into one entry.
    std::set<std::string> Selected() const
    {
        std::set<std::string> out;
        for (DL_Area* a : areas)
            if (a->IsSelected())
                out.insert((const char*)((DL_Text*)a->GetPIDLabel())->m_text);
        return out;
    }
    std::set<std::string> Visible() const
    {
        std::set<std::string> out;
        for (DL_Area* a : areas)
            if (!a->IsHidden())
                out.insert((const char*)((DL_Text*)a->GetPIDLabel())->m_text);
        return out;
    }
    // Calls the query the way a dialog would, with areas (0x2) on the whole map as the default.
    // The result is the run's own answer, not whether something matched: FALSE asks for the dialog
    // to come back.
    BOOL Run(const char* where, int action = QUERY_SELECT, WORD types = 0x2, int zone = QUERY_MAP, WORD flags = 0)
    {
        CString text = where;
        // SpanIncluding returns the leading run of blanks and tabs; it equals the whole text only
        // if there is nothing else. So "" and "   \t" are blank, while "3 > 2" gives an empty run
        // and is not.
        BOOL blank = text.SpanIncluding(" \t") == text;
        return RunExpressionQuery(layer, text, action, types, zone, flags, blank, kTestFill, kTestLine, kTestSymbol);
    }
};

typedef std::set<std::string> Names;

} // namespace

TEST_CASE("The expression query selects the rows that satisfy the Where text", "[query]")
{
    QueryFixture f;
    CPromptScript script;
    struct Case {
        const char* where;
        Names selected;
    };
    // Text is compared without regard to case, and * and ? are wildcards. "B?r*" fits Berlin and
    // Bern, but Bern is A5, whose empty POP rules it out, so A4 remains, and A9 joins by its 9000.
    // "3 > 2" names no column, so there A5 matches too. With fmod, 2000, 4000 and 8000 leave no
    // remainder.
    const Case cases[] = {
        { "[POP] > 1000 AND [NAME] = \"B*\"", { "A1", "A2", "A4" } },
        { "[NAME] = \"boston\"", { "A0", "A1" } },
        { "\"BOSTON\" = [NAME]", { "A0", "A1" } },
        { "[NAME] = \"B?r*\" OR [POP] >= 9000", { "A4", "A9" } },
        // An empty numeric cell never matches, also where its value would not matter.
        { "[POP] < 0 OR 1", { "A0", "A1", "A2", "A3", "A4", "A6", "A7", "A8", "A9" } },
        { "fmod([POP], 2000) = 0 AND log10([POP]) > 3", { "A1", "A3", "A8" } },
        { "if([POP] > 8000, 1, 0)", { "A9" } },
        { "3 > 2", { "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9" } },
        { "[PID] = \"A3\"", { "A3" } },
        // A reference inside a literal is text, not a column.
        { "[NAME] = \"[POP]\"", {} },
        { "   \t", { "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9" } },
    };
    for (const Case& c : cases) {
        INFO(c.where);
        // A7 is selected beforehand so that a run which failed to clear the old selection would
        // show it in the cases where A7 does not match.
        f.areas[7]->Select(FALSE, FALSE, FALSE, FALSE);
        CHECK(f.Run(c.where));
        CHECK(f.Selected() == c.selected);
    }
    CHECK(script.GetShown().empty());
}

TEST_CASE("A query that changes the selection repaints the view and counts the selection", "[query]")
{
    QueryFixture f;
    // Static so that the lambda below can count without capturing anything. It keeps its value
    // between runs, which is why it is set to 0 next.
    static int repaints;
    repaints = 0;
    ViewRequests view = {};
    view.invalidateDocRect = [](const RECT*) { ++repaints; };
    SetViewRequests(&view);
    CHECK(f.Run("[POP] > 8000"));
    // Only A9, with 9000, matches, and the change of selection is expected to ask for exactly one
    // repaint.
    CHECK(repaints == 1);
    CHECK(f.layer->GetObjectList()->GetSelectedCount() == 1);
    // The same selection again: the old one is cleared and the match selected anew.
    CHECK(f.Run("[POP] > 8000"));
    CHECK(repaints == 2);
    CHECK(f.Run("[POP] > 100000"));
    // Nothing matches, but the old selection has to disappear from the screen, so this run
    // repaints as well.
    CHECK(repaints == 3);
    CHECK(f.layer->GetObjectList()->GetSelectedCount() == 0);
    // Nothing selected before or after: nothing to repaint.
    CHECK(f.Run("[POP] > 100000"));
    CHECK(repaints == 3);
    // view is a local variable, so its address must be withdrawn before the test returns.
    SetViewRequests(NULL);
}

TEST_CASE("Objects without a linked row match only a blank Where", "[query]")
{
    QueryFixture f;
    // "ZZ" has no record in the sheet and the other area has an empty PID: two ways of having no
    // row to evaluate.
    DL_Area* stranger = DataFixture::AddArea(f.layer, "ZZ", 20);
    DL_Area* unnamed = DataFixture::AddArea(f.layer, "", 21);
    // The condition holds for every record, yet these two have none, so it is never satisfied for
    // them. A blank Where needs no record and takes them in.
    CHECK(f.Run("3 > 2"));
    CHECK_FALSE(stranger->IsSelected());
    CHECK_FALSE(unnamed->IsSelected());
    CHECK(f.Run(""));
    CHECK(stranger->IsSelected());
    CHECK(unnamed->IsSelected());
}

TEST_CASE("Text columns outside comparisons stop the walk", "[query]")
{
    QueryFixture f;
    SECTION("[NAME] + 1 > 0 reports 5114 once and nothing is selected")
    {
        CPromptScript script;
        std::vector<std::string> shown;
        ExpectMessage(script, &shown);
        // Ten areas could each raise the message, so a single one shows that the walk ends at the
        // first. The answer is still TRUE, since the expression itself parsed.
        CHECK(f.Run("[NAME] + 1 > 0"));
        CHECK(script.GetErrors().empty());
        REQUIRE(shown.size() == 1);
        CHECK(shown[0] == "The left and right operand are not compatible");
        CHECK(f.Selected().empty());
    }
    SECTION("2 * [NAME] stops silently")
    {
        CPromptScript script;
        // The same kind of misuse without a comparison: again TRUE and nothing selected, but no
        // message either.
        CHECK(f.Run("2 * [NAME]"));
        CHECK(script.GetShown().empty());
        CHECK(script.GetErrors().empty());
        CHECK(f.Selected().empty());
    }
}

TEST_CASE("Parse and evaluation failures are told in the user's terms", "[query]")
{
    QueryFixture f;
    CPromptScript script;
    std::vector<std::string> shown;
    SECTION("the checked expression does not parse: FALSE, so the dialog comes back")
    {
        ExpectMessage(script, &shown);
        // An operator is missing between the two columns. This is found before any object is
        // visited, so the run can answer FALSE and let the user correct the text.
        CHECK_FALSE(f.Run("[POP] [NAME] = \"x\""));
        REQUIRE(shown.size() == 1);
        std::string text = shown[0];
        CHECK(text.rfind("Expression parsing failed.  Return code=", 0) == 0);
        CHECK(text.find("\r\n") != std::string::npos);
        // The message has to quote the column as the user typed it. The two checks after this one
        // make sure that neither the internal column name nor the "Fn = " put in front of the
        // expression shows through.
        CHECK(text.find("'[NAME]'") != std::string::npos);
        CHECK(text.find("ZCWks_Col") == std::string::npos);
        CHECK(text.find("Fn = ") == std::string::npos);
        CHECK(f.Selected().empty());
    }
    SECTION("an evaluation failure: reported, the walk stops, the run answers TRUE")
    {
        ExpectMessage(script, &shown);
        // The first record already gives the root of -500, so the expression parses but cannot be
        // evaluated. One message instead of one per area shows that the walk stops there.
        CHECK(f.Run("sqrt(0 - [POP]) > 1"));
        REQUIRE(shown.size() == 1);
        std::string text = shown[0];
        CHECK(text.rfind("Expression evaluation failed.  Return code=", 0) == 0);
        CHECK(f.Selected().empty());
    }
    SECTION("a literal compared with a numeric cell fails per object")
    {
        ExpectMessage(script, &shown);
        // The text parses in general, but with a numeric cell put in it compares a number with a
        // literal. So the failure arises at an object, and the run answers TRUE where a failed
        // first check answers FALSE.
        CHECK(f.Run("[POP] = \"500\""));
        REQUIRE(shown.size() == 1);
        std::string text = shown[0];
        CHECK(text.rfind("Expression parsing failed.", 0) == 0);
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Show leaves only the matching objects drawn, in one undo step", "[query]")
{
    QueryFixture f;
    CPromptScript script;
    // Counted before the run, so each section can require exactly one new record however many
    // objects were hidden.
    int before = CountUndo(f.map);
    SECTION("3 of 10 match: 7 hidden, Undo shows them again")
    {
        CHECK(f.Run("[POP] > 1000 AND [NAME] = \"B*\"", QUERY_SHOW));
        CHECK(f.Visible() == Names{ "A1", "A2", "A4" });
        CHECK(CountUndo(f.map) == before + 1);
        CHECK(f.map->m_pUndoStack->nameId == 7356);
        CHECK(f.map->IsModified());
        REQUIRE(Undo());
        CHECK(f.Visible().size() == 10);
    }
    SECTION("areas left out of the types: all 10 hidden")
    {
        // 0x1 leaves areas out, and Show hides whatever is not a match, so even the areas with
        // more than 1000 go.
        CHECK(f.Run("[POP] > 1000", QUERY_SHOW, 0x1));
        CHECK(f.Visible().empty());
    }
    SECTION("a walk stopped by an error keeps its changes under a committed record")
    {
        // A0 matches, A1's name is a number: the literal stays and that object fails to parse.
        double number = 7;
        // Column 2 is NAME and row 2 is A1, because row 0 holds the headers and row 1 is A0.
        f.sheet->SetCell(2, 2, &number, 1);
        std::vector<std::string> shown;
        ExpectMessage(script, &shown);
        CHECK(f.Run("[NAME] = \"Boston\"", QUERY_SHOW));
        CHECK(shown.size() == 1);
        CHECK_FALSE(f.areas[0]->IsHidden());
        // The object that raised the error is already hidden when the walk stops, while those
        // after it keep their state. This half-finished result still needs its undo record, or it
        // could not be taken back.
        CHECK(f.areas[1]->IsHidden());
        CHECK_FALSE(f.areas[2]->IsHidden());   // never reached
        CHECK(CountUndo(f.map) == before + 1);
        REQUIRE(Undo());
        CHECK(f.Visible().size() == 10);
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Apply Properties to restyles the matches; Select ignores hidden objects", "[query]")
{
    QueryFixture f;
    CPromptScript script;
    FILLBUNDLE fill = kTestFill;
    fill.fgColor = RGB(1, 2, 3);
    // Called directly because Run passes the standard test fill, and here the fill has to differ
    // to be recognised.
    CHECK(RunExpressionQuery(f.layer, "[POP] >= 8000", QUERY_APPLY, 0x2, QUERY_MAP, 0, FALSE, fill, kTestLine,
                             kTestSymbol));
    FILLBUNDLE got;
    REQUIRE(f.areas[8]->GetFillAttrib(&got));
    CHECK(got.fgColor == RGB(1, 2, 3));
    REQUIRE(f.areas[0]->GetFillAttrib(&got));
    // A0, with 500, does not match and must keep the fill it was created with.
    CHECK(got.fgColor == kTestFill.fgColor);
    REQUIRE(Undo());
    REQUIRE(f.areas[8]->GetFillAttrib(&got));
    CHECK(got.fgColor == kTestFill.fgColor);

    // A9 has 9000 and would match, so its absence from the result can only come from being hidden.
    f.areas[9]->Show(FALSE, FALSE);
    CHECK(f.Run("[POP] >= 8000"));
    CHECK(f.Selected() == Names{ "A8" });
}

TEST_CASE("Zones: only objects inside the data-record regions", "[query]")
{
    QueryFixture f;
    CPromptScript script;
    // A region area around the first three areas (x 0..250, y 0..50).
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    // The last corner repeats the first to close the ring. The areas stand 100 apart, so the right
    // edge at 260 takes in A2, which ends at 250, and leaves out A3, which starts at 300.
    tagGPOINT corners[5] = { { -10, -10 }, { 260, -10 }, { 260, 60 }, { -10, 60 }, { -10, -10 } };
    memcpy(v, corners, sizeof corners);
    DL_Area* region = CreateArea(f.layer->GetObjectList(), 1127, v, 5, NULL, 1, &kTestLine, &kTestFill, 3);
    REQUIRE(region != NULL);
    // The zone runs depend on the layer having a region; without this check a wrongly built one
    // would look like a filter that finds nothing.
    REQUIRE(region->IsRegionObject());
    CHECK(f.Run("", QUERY_SELECT, 0x2, QUERY_REGIONS));
    CHECK(f.Selected() == Names{ "A0", "A1", "A2" });
    // The zone and the condition are applied together: A0 lies inside, but its 500 fails the
    // condition. This zone setting accepts the same region as the one before it.
    CHECK(f.Run("[POP] > 1000", QUERY_SELECT, 0x2, QUERY_BUFFERED_AREAS));
    CHECK(f.Selected() == Names{ "A1", "A2" });
    // No region was made by the buffer-zone command.
    CHECK(f.Run("", QUERY_SELECT, 0x2, QUERY_BUFFER_ZONES));
    CHECK(f.Selected().empty());
    // Show with a zone keeps the region drawn.
    CHECK(f.Run("[POP] > 1000", QUERY_SHOW, 0x2, QUERY_REGIONS));
    CHECK(f.Visible() == Names{ "A1", "A2" });
    // The region is an area too and meets no condition, so Show would hide it if it were not
    // exempt as the zone's boundary.
    CHECK_FALSE(region->IsHidden());
}

TEST_CASE("A worksheet without rows is insufficient data", "[query]")
{
    QueryFixture f(false);
    QNWksDoc* empty = f.NewSheet({});
    DataFixture::Link(f.layer, empty);
    CPromptScript script;
    std::vector<std::string> shown;
    ExpectMessage(script, &shown);
    // TRUE although nothing could be evaluated: changing the Where text would not help, so there
    // is no reason to bring the dialog back.
    CHECK(f.Run("3 > 2"));
    REQUIRE(shown.size() == 1);
    CHECK(shown[0] == "Insufficient data in worksheet");
}

TEST_CASE("The query functions are the evaluator's, the missing ones registered", "[query]")
{
    // Has to come before the first parse, as the expressions below use functions the evaluator
    // does not have by itself.
    RegisterQueryFunctions();
    struct Case {
        const char* text;
        double value;
    };
    // Expected values are exact results or rounded constants. The random functions are called with
    // 0 as the last argument, which makes their results fixed: 0 for randu(0) and 4 for randn(4,
    // 0).
    const Case cases[] = {
        { "Fn = d2r(180)", 3.14159265358979 }, { "Fn = r2d(pi())", 180 }, { "Fn = fabs(-2)", 2 },
        { "Fn = fmod(7, 3)", 1 },              { "Fn = if(0, 1, 5)", 5 }, { "Fn = log10(1000)", 3 },
        { "Fn = j0(0)", 1 },                   { "Fn = jn(1, 0)", 0 },    { "Fn = y0(1)", 0.088256964215677 },
        { "Fn = randu(0)", 0 },                { "Fn = randn(4, 0)", 4 }, { "Fn = atan2(1, 1)", 0.785398163397448 },
    };
    for (const Case& c : cases) {
        INFO(c.text);
        int code = 0;
        char message[EXPR_MESSAGE_SIZE] = "";
        EXPRHANDLE e = ExprParseExpression(c.text, "Fn", &code, message);
        REQUIRE(e != NULL);
        // No case expects -99, so an evaluation that reported success without storing a result
        // would be noticed.
        double value = -99;
        REQUIRE(ExprEvalExpression(e, &value));
        // Approx alone scales its tolerance with the expected value and would leave next to none
        // for the cases that expect 0; the margin adds an absolute one.
        CHECK(value == Approx(c.value).margin(1e-12));
        ExprDestroyExpression(e);
    }
    int code = 0;
    // y0 has no finite value at 0, so the text parses and only the evaluation fails. The handle
    // exists all the same and has to be destroyed.
    EXPRHANDLE bad = ExprParseExpression("Fn = y0(0)", "Fn", &code, NULL);
    REQUIRE(bad != NULL);
    double value;
    CHECK_FALSE(ExprEvalExpression(bad, &value));
    ExprDestroyExpression(bad);
    for (const QueryFunction& f : QueryFunctionTable) {
        std::string name = f.name;
        CHECK(name.size() <= 14);
        CHECK(std::string(f.help).size() <= 99);
        // The table's names end in "()". Without the last character "atan2()" becomes "atan2(",
        // which must begin the help text "atan2(X,Y): ...", so name and help cannot drift apart.
        CHECK(std::string(f.help).rfind(name.substr(0, name.size() - 1), 0) == 0);
    }
}

// The database query.

namespace {

// Seven objects against eight records that do not pair off neatly, over a real SQLite file. The
// path is built from folder and the layer from map, so each must stay declared after the member it
// uses.
struct DatabaseQueryFixture : DataFixture {
    InstalledDataAccess access;
    DatabaseFolder folder;
    std::string path = folder.File("places.db");
    CPlotDoc* map = NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    std::vector<DL_Area*> areas;

    DatabaseQueryFixture()
    {
        // The odd records are deliberate: "a4" differs in case, "A5 " has a trailing blank, one
        // PID is NULL and A1 occurs twice. Areas 4 and 5 therefore have no exact match.
        WriteSqliteFile(path, { "CREATE TABLE Places (PID TEXT, POP INTEGER, \"Full Name\" TEXT)",
                                "CREATE TABLE Other (X INTEGER)",
                                "INSERT INTO Places VALUES ('A0', 500, 'Boston'), ('A1', 2000, 'Boston'), "
                                "('A2', 3000, 'Bolivar'), ('A3', 4000, 'Miami'), ('a4', 5000, 'Berlin'), "
                                "('A5 ', 6000, 'Bern'), (NULL, 7000, 'None'), ('A1', 8000, 'Again')" });
        REQUIRE(OpenLayerDatabaseTable(NULL, layer, path.c_str(), "Places", 0));
        layer->m_nPIDColumn = 0;
        for (int i = 0; i < 6; i++)
            areas.push_back(AddArea(layer, ("A" + std::to_string(i)).c_str(), i));
        // A second object with the PID A1.
        areas.push_back(AddArea(layer, "A1", 6));
    }

    // Fills in a query on Places by PID for areas on the whole map; tests then change single
    // members. The values follow the order of the struct's members. Only an entirely empty Where
    // counts as blank here.
    DatabaseQueryFields Fields(const char* where, int action = QUERY_SELECT) const
    {
        CString text = where;
        return { 0, 0x2, QUERY_MAP, action, text.IsEmpty(), text, "Places", "PID", kTestFill, kTestLine,
                 kTestSymbol };
    }
    // Gives indices rather than PIDs, because areas 1 and 6 share the label A1 and have to be told
    // apart.
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < areas.size(); i++)
            if (areas[i]->IsSelected())
                out.push_back((int)i);
        return out;
    }
    // Asks over the layer's own connection. The count starts at -1, so a call that stores nothing
    // cannot be mistaken for an empty table.
    INT32 RecordCount(const char* table)
    {
        INT32 count = -1;
        access.table.getInfo(access.instance, layer->m_dbHandles[0], layer->m_dbHandles[1], table,
                             ZVD_INFO_RECORD_COUNT, 0, &count, NULL, 0);
        return count;
    }
};

} // namespace

TEST_CASE("The database query acts on the objects whose PID a record returns", "[query][database]")
{
    DatabaseQueryFixture f;
    CPromptScript script;
    SECTION("a Where condition; two objects with one PID are both selected")
    {
        CHECK(RunDatabaseQuery(f.layer, f.Fields("POP > 1000 AND POP < 5000")));
        // The records with 2000, 3000 and 4000 return A1, A2 and A3. Index 6 is the second object
        // labelled A1; the other A1 record, with 8000, is outside the limits and changes nothing.
        CHECK(f.Selected() == std::vector<int>{ 1, 2, 3, 6 });
    }
    SECTION("no Where: every record; another case or a trailing blank matches nothing")
    {
        CHECK(RunDatabaseQuery(f.layer, f.Fields("")));
        CHECK(f.Selected() == std::vector<int>{ 0, 1, 2, 3, 6 });
    }
    SECTION("the SID label matches exactly when the PID label does not")
    {
        // Area 5 has the PID A5, which the condition does not return, so only its SID label can
        // match "a4". Area 4 stays out because "A4" differs in case.
        CString sid = "a4";
        REQUIRE(SetIDLabelText(f.layer, f.areas[5], &sid, FALSE, FALSE));
        CHECK(RunDatabaseQuery(f.layer, f.Fields("POP = 5000")));
        CHECK(f.Selected() == std::vector<int>{ 5 });
    }
    SECTION("Show acts once per object and keeps the rest hidden, in one undo step")
    {
        int before = CountUndo(f.map);
        // A1 comes back twice, for 2000 and for 8000, which must not count as two actions. Hidden
        // at the end are area 0, with 500, and areas 4 and 5, which have no exact match.
        CHECK(RunDatabaseQuery(f.layer, f.Fields("POP >= 2000", QUERY_SHOW)));
        for (size_t i = 0; i < f.areas.size(); i++)
            CHECK(f.areas[i]->IsHidden() == (i == 0 || i == 4 || i == 5));
        CHECK(CountUndo(f.map) == before + 1);
        REQUIRE(Undo());
        for (DL_Area* a : f.areas)
            CHECK_FALSE(a->IsHidden());
    }
    SECTION("bracketed or blank-padded names are the table's own")
    {
        // Brackets and outer blanks are taken off before the names are looked up, and the
        // bracketed field in the condition is left to the database.
        DatabaseQueryFields fields = f.Fields("[Full Name] = 'Miami'");
        fields.fromTable = " [Places] ";
        fields.pidField = "[PID]";
        CHECK(RunDatabaseQuery(f.layer, fields));
        CHECK(f.Selected() == std::vector<int>{ 3 });
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("The database query runs only its own read-only select", "[query][database]")
{
    DatabaseQueryFixture f;
    CPromptScript script;
    // Runs a query that has to fail and checks that it left no trace. Earlier messages are cleared
    // first, so the one required afterwards belongs to this run. A0 is selected as a marker, since
    // a query that got as far as acting would have cleared it.
    auto refused = [&](const DatabaseQueryFields& fields) {
        InstalledDataAccess::Messages().clear();
        f.areas[0]->Select(FALSE, FALSE, FALSE, FALSE);
        CHECK_FALSE(RunDatabaseQuery(f.layer, fields));
        CHECK_FALSE(InstalledDataAccess::Messages().empty());
        // Refused before anything changed.
        CHECK(f.areas[0]->IsSelected());
        CHECK(f.RecordCount("Places") == 8);
        CHECK(f.RecordCount("Other") == 0);
    };
    SECTION("a second statement in the Where box")
    {
        refused(f.Fields("1=1; DROP TABLE Places"));
        refused(f.Fields("1=1; DELETE FROM Places; --"));
    }
    SECTION("a table or field that is not the database's own")
    {
        DatabaseQueryFields fields = f.Fields("");
        fields.fromTable = "Places; DROP TABLE Places";
        refused(fields);
        fields = f.Fields("");
        // Put unchecked into a select, this text would make three statements, with the DROP in the
        // middle and a valid select at each end. It is refused because no field has that name.
        fields.pidField = "PID FROM Places; DROP TABLE Other; SELECT PID";
        refused(fields);
        fields = f.Fields("");
        fields.pidField = "Nothing";
        refused(fields);
    }
    SECTION("a statement the database rejects")
    {
        // Table and field are valid here, so the fault lies in the condition alone, and the
        // refusal must still come before the selection is touched.
        refused(f.Fields("NOSUCHFIELD > 1"));
    }
    SECTION("a Where that would load code into the program, by either form")
    {
        // A library the process holds, with an entry point that answers success.
        for (const char* where : { "load_extension('libsqlite3.so.0', 'sqlite3_initialize') IS NULL",
                                   "load_extension('libsqlite3.so.0') IS NULL" }) {
            INFO(where);
            // Cleared for each form, so the single text required below is the answer to this
            // statement and not to the one before.
            InstalledDataAccess::Texts().clear();
            CHECK_FALSE(RunDatabaseQuery(f.layer, f.Fields(where)));
            REQUIRE(InstalledDataAccess::Texts().size() == 1);
            CHECK_THAT(InstalledDataAccess::Texts()[0], Catch::Contains("not allowed"));
            CHECK(f.Selected().empty());
        }
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("The layer's PID field is named by the database", "[query][database]")
{
    DatabaseQueryFixture f;
    CHECK(GetLayerPidFieldName(f.layer, "Places") == "PID");
    // Column numbers count from 0, so 2 is the third field. Its name comes back without quotes or
    // brackets, although it contains a blank.
    f.layer->m_nPIDColumn = 2;
    CHECK(GetLayerPidFieldName(f.layer, "Places") == "Full Name");
    // The table has three fields, so 9 is past the end and gives an empty name rather than a
    // failure.
    f.layer->m_nPIDColumn = 9;
    CHECK(GetLayerPidFieldName(f.layer, "Places").IsEmpty());
}
