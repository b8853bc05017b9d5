// The boundary text file (.bln) filter.
#include "tests/filters/FilterHarness.h"

namespace {

const std::string kBln =
    "5 1\r\n"
    "0, 0\r\n"
    "4, 0\r\n"
    "4, 3\r\n"
    "0, 3\r\n"
    "0, 0\r\n"
    "3,1\r\n"
    "1 1\r\n"
    "2, 2 trailing text\r\n"
    "3.5, -1\r\n"
    "1 1\r\n"
    "-7.25, 8\r\n";

} // namespace

TEST_CASE("Closed .bln blocks become areas, open ones curves, single vertices points", "[filters][bln]")
{
    std::string path = WriteScratch("filters_test.bln", kBln);
    FilterHarness filter("zvibln.dll");
    CollectedRun run = filter.RunFile(path);
    REQUIRE(run.result == ZVI_RESULT_OK);
    CHECK(run.ended);
    CHECK(run.header.headerFlags == ZVI_HDR_EXTENTS);
    CHECK(PointText({ { run.header.extents[0], run.header.extents[1] }, { run.header.extents[2], run.header.extents[3] } }) ==
          "-7.25,8 4,-1");
    REQUIRE(run.objects.size() == 3);
    CHECK(run.objects[0].type == ZVI_REC_AREA);
    CHECK(run.objects[0].partCounts == std::vector<int32_t>{ 5 });
    CHECK(PointText(run.objects[0].points) == "0,0 4,0 4,3 0,3 0,0");
    CHECK(run.objects[1].type == ZVI_REC_CURVE);
    CHECK(PointText(run.objects[1].points) == "1,1 2,2 3.5,-1");
    CHECK(run.objects[1].filePosition == kBln.find("3,1"));
    CHECK(run.objects[2].type == ZVI_REC_POINT);
    CHECK(PointText(run.objects[2].points) == "-7.25,8");
    for (const BoundaryObject& o : run.objects)
        CHECK(o.attributeFlags == 0);
}

TEST_CASE("Truncated or wrong .bln files give result 5", "[filters][bln]")
{
    struct Case { const char* what; std::string text; } cases[] = {
        { "cut inside the first block", kBln.substr(0, kBln.find("0, 3")) },
        { "cut after a header", kBln.substr(0, kBln.rfind("1 1\r\n") + 5) },
        { "cut after an x", kBln.substr(0, kBln.rfind("-7.25,") + 6) },
        { "count 0", "0 1\r\n" },
        { "a negative count", "-2 1\r\n0, 0\r\n1, 1\r\n" },
        { "a huge count", "2000000000 1\r\n0, 0\r\n" },
        { "a word for a vertex", "2 1\r\n0, 0\r\nnorth, 1\r\n" },
        { "a .bna header", "\"A\",\"B\",1\r\n1,2\r\n" },
        { "an empty file", "\r\n" },
    };
    FilterHarness filter("zvibln.dll");
    for (const Case& c : cases) {
        INFO(c.what);
        CollectedRun run = filter.RunMemory(std::vector<uint8_t>(c.text.begin(), c.text.end()));
        CHECK(run.result == ZVI_RESULT_BAD_FORMAT);
        CHECK(run.objects.empty());
    }
}

TEST_CASE("A long .bln run reports its progress, and stops when the user asks", "[filters][bln]")
{
    std::string text;
    for (int i = 0; i < 200; i++)
        text += "1 1\n" + std::to_string(i) + ", 0\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    FilterHarness filter("zvibln.dll");
    CollectedRun run = filter.RunMemory(bytes);
    CHECK(run.result == ZVI_RESULT_OK);
    CHECK(run.objects.size() == 200);
    REQUIRE(filter.fractions.size() == 4);
    CHECK(filter.fractions[0] == Approx(63.0 / 200));
    CHECK(filter.fractions.back() == 1.0);

    filter.abortAt = 2;
    run = filter.RunMemory(bytes);
    CHECK(run.result == ZVI_RESULT_STOPPED);
    CHECK(run.objects.size() == 127);
    CHECK_FALSE(run.ended);
}
