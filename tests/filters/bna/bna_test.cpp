// The Atlas boundary (.bna) filter.
#include "tests/filters/FilterHarness.h"

namespace {

const std::string kBna =
    "\"Town\",\"T-1\",1\r\n"
    "10.5,20.25\r\n"
    "\"Pond\",\"\",2\r\n"
    "5,5\r\n"
    "2,0\r\n"
    "\"Road\",\"R-7\",\"extra\",-3\r\n"
    "0,0 1,1\r\n"
    "2,0\r\n"
    "\"County\",\"C-9\",13\r\n"
    "0,0\r\n10,0\r\n10,10\r\n0,10\r\n0,0\r\n"
    "2,2\r\n4,2\r\n4,4\r\n2,2\r\n"
    "0,0\r\n"
    "6,6\r\n8,6\r\n7,8\r\n";

} // namespace

TEST_CASE("A .bna file gives points, ellipses, curves and areas with their islands and lakes", "[filters][bna]")
{
    std::string path = WriteScratch("filters_test.bna", kBna);
    FilterHarness filter("zvibna.dll");
    CollectedRun run = filter.RunFile(path);
    REQUIRE(run.result == ZVI_RESULT_OK);
    CHECK(run.ended);
    REQUIRE(run.hasHeader);
    CHECK(run.header.headerFlags == ZVI_HDR_EXTENTS);
    CHECK(PointText({ { run.header.extents[0], run.header.extents[1] }, { run.header.extents[2], run.header.extents[3] } }) ==
          "0,20.25 10.5,0");
    REQUIRE(run.objects.size() == 4);

    const BoundaryObject& town = run.objects[0];
    CHECK(town.type == ZVI_REC_POINT);
    CHECK(town.pid == "Town");
    CHECK(town.sid == "T-1");
    CHECK(town.attributeFlags == (ZVI_ATTR_PID | ZVI_ATTR_SID));
    CHECK(PointText(town.points) == "10.5,20.25");
    CHECK(town.filePosition == 0);

    const BoundaryObject& pond = run.objects[1];
    CHECK(pond.type == ZVI_REC_ELLIPSE);
    CHECK(PointText(pond.points) == "3,7 7,3");   // a y radius of 0: a circle
    CHECK(pond.filePosition == kBna.find("\"Pond\""));

    const BoundaryObject& road = run.objects[2];
    CHECK(road.type == ZVI_REC_CURVE);
    CHECK(road.sid == "R-7");
    CHECK(PointText(road.points) == "0,0 1,1 2,0");

    const BoundaryObject& county = run.objects[3];
    CHECK(county.type == ZVI_REC_AREA);
    CHECK(county.partCounts == std::vector<int32_t>{ 5, 4, 3 });
    CHECK(PointText(county.points) == "0,0 10,0 10,10 0,10 0,0 2,2 4,2 4,4 2,2 6,6 8,6 7,8");
}

TEST_CASE("A .bna read from memory gives the same records; a stop from the callback ends the run",
          "[filters][bna]")
{
    FilterHarness filter("zvibna.dll");
    CollectedRun run = filter.RunMemory(std::vector<uint8_t>(kBna.begin(), kBna.end()));
    CHECK(run.result == ZVI_RESULT_OK);
    CHECK(run.objects.size() == 4);
    const std::string marked = "\xEF\xBB\xBF" + kBna;
    run = filter.RunMemory(std::vector<uint8_t>(marked.begin(), marked.end()));
    CHECK(run.result == ZVI_RESULT_OK);
    CHECK(run.objects.size() == 4);
    filter.stopAt = 3;
    run = filter.RunMemory(std::vector<uint8_t>(kBna.begin(), kBna.end()));
    CHECK(run.result == ZVI_RESULT_STOPPED);
    CHECK(run.objects.size() == 1);
    CHECK_FALSE(run.ended);
}

TEST_CASE("Truncated or wrong .bna files give result 5", "[filters][bna]")
{
    struct Case { const char* what; std::string text; } cases[] = {
        { "cut inside a name", kBna.substr(0, kBna.find("\"Road\"") + 3) },
        { "cut after a count", kBna.substr(0, kBna.find("-3\r\n") + 4) },
        { "cut between x and y", kBna.substr(0, kBna.find("10.5,") + 5) },
        { "cut in the polygon", kBna.substr(0, kBna.rfind("6,6")) },
        { "count 0", "\"A\",\"B\",0\r\n" },
        { "count -1", "\"A\",\"B\",-1\r\n1,2\r\n" },
        { "a huge count", "\"A\",\"B\",2000000000\r\n1,2\r\n" },
        { "no names", "3\r\n0,0\r\n1,0\r\n1,1\r\n" },
        { "text for a number", "\"A\",\"B\",1\r\nx,2\r\n" },
        { "a name across lines", "\"A\r\n\",\"B\",1\r\n1,2\r\n" },
        { "an empty file", "" },
        { "binary bytes", std::string("\x00\x01\x02\xff", 4) },
    };
    FilterHarness filter("zvibna.dll");
    for (const Case& c : cases) {
        INFO(c.what);
        CollectedRun run = filter.RunMemory(std::vector<uint8_t>(c.text.begin(), c.text.end()));
        CHECK(run.result == ZVI_RESULT_BAD_FORMAT);
        CHECK(run.objects.empty());
    }
}

TEST_CASE("Long .bna names are cut to 79 characters", "[filters][bna]")
{
    std::string text = "\"" + std::string(200, 'p') + "\",\"s\",1\n1,2\n";
    FilterHarness filter("zvibna.dll");
    CollectedRun run = filter.RunMemory(std::vector<uint8_t>(text.begin(), text.end()));
    REQUIRE(run.objects.size() == 1);
    CHECK(run.objects[0].pid == std::string(79, 'p'));
}
