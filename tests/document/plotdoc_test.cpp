/*
 * Builds fresh map documents and checks the state they start with, then drives their tool stack,
 * state stack and page unit conversions. Settings are read while a document is being built, so the
 * last two cases write the profile entry or settings file first and create the fixture afterwards.
 * PushState and PopState take no document argument, yet they move the fixture document's
 * m_nStateTop, so a live DocFixture has to come before them. ReportCapture objects likewise stand
 * ahead of the calls whose messages they check.
 */
#include "DocFixture.h"
#include "DocTestSupport.h"
#include "core/settings/defset.h"
#include <catch2/catch.hpp>
#include <cstring>
#include <vector>

namespace {

// A tool that notes its deletion and may refuse to be popped.
class TestTool : public CTool
{
public:
    // The list is borrowed, not owned, and has to outlive the tool because the destructor writes
    // to it.
    TestTool(WORD id, std::vector<WORD>* deleted, BOOL canPop = TRUE)
        : CTool(id), m_pDeleted(deleted), m_bCanPop(canPop)
    {
    }
    // Ids are appended as tools die, so the vector gives the order of deletion as well as the set
    // of deleted tools.
    ~TestTool() override { m_pDeleted->push_back(m_wCommandId); }
    BOOL CanPop() override { return m_bCanPop; }

private:
    std::vector<WORD>* m_pDeleted;
    BOOL m_bCanPop;
};

} // namespace

TEST_CASE("A new map document has its defaults")
{
    DocFixture f;
    CPlotDoc& doc = *f.doc;
    CHECK(doc.m_dwFileVersion == 0x106);
    // The page is centred on the origin: 8.5 by 11 inches at 1000 units per inch gives 8500 by
    // 11000, so the edges lie at 4250 and 5500 on either side.
    CHECK(doc.m_rcPage.left == -4250);
    CHECK(doc.m_rcPage.top == -5500);
    CHECK(doc.m_rcPage.right == 4250);
    CHECK(doc.m_rcPage.bottom == 5500);
    CHECK(doc.GetPageUnits() == 1);
    CHECK(doc.GetCoordDisplayUnits() == 3);
    CHECK(doc.GetDistUnits() == 1);
    CHECK(doc.GetAreaUnits() == 1);
    CHECK(doc.m_bAddRegions == 0);

    const MapSettings& s = doc.m_mapSettings;
    CHECK(s.flags == 0);
    CHECK_FALSE(doc.IsLimitsValid());
    // The world rectangle's bottom is below its top in value, since map y grows upwards, while the
    // page reference rectangle just below grows downwards.
    CHECK(s.world == GRECT(tagGRECT{0, 0, 1000, -1000}));
    CHECK(s.pageRef == GRECT(tagGRECT{0, 0, 1000, 1000}));
    CHECK(s.customLimits == s.world);
    CHECK(s.projection.m_params.type == -1);
    CHECK(s.graticule.flags == 0);

    const PROJPARAMS& m = doc.m_measuringProjection.m_params;
    CHECK(m.type == 2);
    CHECK(m.originLat == 22.0);
    CHECK(m.centralMeridian == -95.0);
    CHECK(m.stdParallel1 == 29.5);
    CHECK(m.stdParallel2 == 45.5);

    CHECK(doc.m_ptScale.x == 1.0);
    CHECK(doc.m_ptPendingRescale.y == 1.0);
    CHECK(static_cast<GMAT3&>(doc.m_objectTransform).IsIdentity());
    CHECK(doc.m_fontTable.GetCount() == 1);
    CHECK(doc.m_defFill.bgColor == 0xFFFFFF);
    CHECK(doc.m_defFill.pattern == -1);
    CHECK(doc.m_defFont.height == 12.0);
    CHECK(doc.m_defSymbol.font == -1);
    CHECK(doc.m_defSymbol.size == 200.0);
    REQUIRE(doc.GetCurrentTool() != NULL);
    CHECK(doc.GetCurrentTool()->GetCommandId() == ID_TOOL_SELECT);
}

TEST_CASE("The page follows the logical units per inch")
{
    // At 600 units per inch half the width is 8.5 * 600 / 2 = 2550 and the full height is 11 * 600
    // = 6600.
    DocFixture f(600);
    CHECK(f.doc->m_rcPage.left == -2550);
    CHECK(f.doc->m_rcPage.right == 2550);
    CHECK(f.doc->m_rcPage.bottom - f.doc->m_rcPage.top == 6600);
    CHECK(f.doc->m_mapSettings.world.bottom == -600);
}

TEST_CASE("A new document stores flags 0 and the empty extent")
{
    DocFixture f;
    Bytes bytes = StoreBytes([&](CArchive& ar) { StoreMapSettings(ar, f.doc->m_mapSettings); });
    REQUIRE(bytes.size() > 18);
    // Two zero bytes of flags come first, then four little-endian 32-bit values: twice the largest
    // LONG and twice the smallest. Such an inverted extent contains nothing, and the first point
    // merged by minimum and maximum would replace it.
    CHECK(Bytes(bytes.begin(), bytes.begin() + 18) ==
          Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0x80, 0, 0, 0, 0x80});
}

TEST_CASE("Pushing a stacked command pops down to it")
{
    std::vector<WORD> deleted;   // outlives the document, which deletes the tools left
    DocFixture f;
    CPlotDoc& doc = *f.doc;
    CHECK(doc.PushTool(new TestTool(1052, &deleted)));
    CHECK(doc.PushTool(new TestTool(1034, &deleted)));
    CHECK(doc.GetCurrentTool()->GetCommandId() == 1034);

    SECTION("the tools above go")
    {
        // The stack holds the select tool, 1052 and 1034. The pushed duplicate is deleted first,
        // then 1034 is popped and deleted, which leaves the select tool and the 1052 already
        // stacked.
        CHECK(doc.PushTool(new TestTool(1052, &deleted)));
        CHECK(deleted == std::vector<WORD>{1052, 1034});
        CHECK(doc.GetCurrentTool()->GetCommandId() == 1052);
        CHECK(doc.m_toolStack.GetCount() == 2);
    }
    SECTION("a refusing tool stops the pop")
    {
        CHECK(doc.PushTool(new TestTool(1115, &deleted, FALSE)));
        CHECK(doc.PushTool(new TestTool(1035, &deleted)));
        // The duplicate 1052 is deleted even though the push fails. 1035 has gone too by the time
        // 1115 refuses, so a failed push can still have shortened the stack.
        CHECK_FALSE(doc.PushTool(new TestTool(1052, &deleted)));
        CHECK(deleted == std::vector<WORD>{1052, 1035});
        CHECK(doc.GetCurrentTool()->GetCommandId() == 1115);
    }
    SECTION("popping takes the head")
    {
        // PopTool passes ownership to the caller, who has to delete the tool.
        CTool* tool = doc.PopTool();
        CHECK(tool->GetCommandId() == 1034);
        delete tool;
        CHECK(doc.GetCurrentTool()->GetCommandId() == 1052);
    }
}

TEST_CASE("Popping an empty tool stack is an internal error")
{
    DocFixture f;
    // A new document holds just the select tool, so one pop empties the stack and the next one
    // raises the error.
    delete f.doc->PopTool();
    CHECK(f.doc->GetCurrentTool() == NULL);
    ReportCapture reports;
    CHECK(ThrowsUserException([&] { f.doc->PopTool(); }));
    CHECK(reports.Contains("Internal Error"));
}

TEST_CASE("Destroying a document deletes its tools")
{
    std::vector<WORD> deleted;
    {
        DocFixture f;
        // A refusal from CanPop holds back a pop but not the document's destructor, which deletes
        // the tool all the same.
        f.doc->PushTool(new TestTool(1052, &deleted, FALSE));
    }
    CHECK(deleted == std::vector<WORD>{1052});
}

TEST_CASE("The state stack holds up to 1279 bytes")
{
    DocFixture f;
    ReportCapture reports;
    // Static storage lets the lambdas without captures below use the array.
    static BYTE data[1280];
    for (int i = 0; i < 1280; i++)
        data[i] = (BYTE)i;
    // A push that does not fit is refused whole: the top stays at 0 and no part of the data counts
    // as stored.
    CHECK(ThrowsUserException([] { PushState(data, 1280); }));
    CHECK(f.doc->m_nStateTop == 0);
    CHECK_FALSE(ThrowsUserException([] { PushState(data, 1279); }));
    CHECK(f.doc->m_nStateTop == 1279);
    CHECK(ThrowsUserException([] { PushState(data, 1); }));

    BYTE out[1280] = {};
    // Bytes come back in the order they were pushed, not reversed. With the top at 1279, three
    // bytes start at 1279 - 3 = 1276.
    PopState(out, 3);
    CHECK(out[0] == data[1276]);
    CHECK(out[2] == data[1278]);
    // Asking for one byte more than the 1276 left throws and leaves the top where it was.
    CHECK(ThrowsUserException([&] { PopState(out, 1277); }));
    CHECK(f.doc->m_nStateTop == 1276);
}

TEST_CASE("The object transform is saved and restored through the state stack")
{
    DocFixture f;
    tagGMAT3 saved = f.doc->m_objectTransform;
    // The stack keeps raw bytes without a size or type, so each pop has to name the same size as
    // its push, in reverse order.
    PushState(&f.doc->m_objectTransform, sizeof(tagGMAT3));
    f.doc->m_objectTransform.m[3][0] = 25;
    PopState(&f.doc->m_objectTransform, sizeof(tagGMAT3));
    CHECK(f.doc->m_objectTransform == saved);
    CHECK(f.doc->m_nStateTop == 0);
}

TEST_CASE("Page lengths and positions convert in the page units")
{
    DocFixture f;
    CPlotDoc& doc = *f.doc;
    CHECK(doc.PageLengthToLogical(1.0) == 1000);
    CHECK(doc.PageLengthFromLogical(2500) == 2.5);
    tagGPOINT page = {1.0, 2.0};
    POINT logical;
    doc.PageToLogicalPoints(&page, &logical, 1);
    // Page y is measured upwards from the bottom edge: x is -4250 + 1000 = -3250 and y is 5500 -
    // 2000 = 3500.
    CHECK(logical.x == -3250);
    CHECK(logical.y == 3500);
    tagGPOINT back;
    doc.LogicalToPagePoints(&logical, &back, 1);
    CHECK(back.x == 1.0);
    CHECK(back.y == 2.0);

    doc.SetPageUnits(2);
    // Unit 2 is the centimetre: 1000 / 2.54 = 393.70, returned without rounding to a whole unit.
    CHECK(doc.PageLengthToLogical(1.0) == Approx(393.70).epsilon(1e-4));
    CHECK(doc.PageLengthFromLogical(1000) == Approx(2.54));
    tagGPOINT cm = {2.54, 0.0};
    doc.PageToLogicalPoints(&cm, &logical, 1);
    CHECK(logical.x == -3250);
    CHECK(logical.y == 5500);
}

TEST_CASE("The default number format comes from the user's settings")
{
    EnsureTestApp();
    struct Case {
        const char* value;
        BYTE type, decimals;
        bool reported;
    };
    // The second value cannot be parsed, so the document falls back to type 0 with two decimals
    // and reports the setting.
    for (const Case& c : {Case{"1 3 1 \"$\" \"\"", 1, 3, false}, Case{"nonsense", 0, 2, true}}) {
        CAPTURE(c.value);
        AfxGetApp()->WriteProfileString("4\\Settings", "DefNumericFormat", c.value);
        ReportCapture reports;
        DocFixture f;
        CHECK(f.doc->m_defNumberFormat.type == c.type);
        CHECK(f.doc->m_defNumberFormat.decimals == c.decimals);
        CHECK(reports.Contains("Bad format in default setting DefNumericFormat") == c.reported);
    }
    // A NULL value removes the entry, so later documents do not pick up the last test value.
    AfxGetApp()->WriteProfileString("4\\Settings", "DefNumericFormat", NULL);
}

TEST_CASE("The default page setup reads psLandscape as a yes/no choice")
{
    struct Case {
        const char* value;
        BOOL landscape;
    };
    const Case cases[] = {{"y", TRUE}, {"n", FALSE}, {"yes", TRUE}, {"no", FALSE}};
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // Passing 0 makes Windows choose a unique name and create the file; each pass of the loop then
    // truncates and rewrites it.
    GetTempFileNameA(folder, "set", 0, path);
    for (const Case& c : cases) {
        INFO(c.value);
        CString line;
        line.Format("psLandscape = %s\r\n", c.value);
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        file.Write((LPCSTR)line, line.GetLength());
        // The file is closed before loading so that its contents are written out and the handle no
        // longer holds it.
        file.Close();
        REQUIRE(LoadSettingsFile(path));
        DocFixture f;
        CHECK(f.doc->m_bLandscape == c.landscape);
        // The landscape flag does not swap the page's sides: the width is 8500 for both choices.
        CHECK(f.doc->m_rcPage.right - f.doc->m_rcPage.left == 8500);
        FreeDefaultSettings();
    }
    DeleteFileA(path);
}
