// Damaged files for every reader: the seeds are sound, and their mutations never crash or hang.
// ORRELIN_MUTATION_TRIES (tries per reader) and ORRELIN_MUTATION_JOBS (children at once) set
// the size of the pass; scripts/mutation_run.sh runs the long one.
#include <catch2/catch.hpp>
#include "BoundaryReaders.h"
#include "Readers.h"
#include "Runner.h"
#include "Seeds.h"
#include <afx.h>
#include <cstdio>
#include <cstdlib>

namespace {

uint64_t EnvironmentNumber(const char* name, uint64_t fallback)
{
    char text[32];
    DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
    return n > 0 && n < sizeof text ? strtoull(text, NULL, 10) : fallback;
}

} // namespace

TEST_CASE("Every reader accepts its seeds and reads them back", "[mutation]")
{
    PrepareMutationProcess();
    for (const MutationReader& reader : MutationReaders()) {
        std::vector<SeedFile> seeds = reader.makeSeeds();
        INFO(reader.name);
        REQUIRE(seeds.size() >= 2);
        for (const SeedFile& seed : seeds) {
            INFO(reader.name << ": " << seed.name);
            REQUIRE(seed.bytes.size() > 8);
            CHECK(seed.boundaries.size() > 1);
            // A reader that imports into a new map leaves objects there.
            LastTryObjectCount() = 1;
            CHECK(reader.attempt(seed.bytes) == TRY_ACCEPTED);
            CHECK(LastTryObjectCount() > 0);
        }
    }
}

TEST_CASE("The map seeds hold every stored class and every thematic kind", "[mutation]")
{
    PrepareMutationProcess();
    std::vector<SeedFile> seeds = MutationReaders()[0].makeSeeds();
    std::string all;
    for (const SeedFile& s : seeds)
        all.append(s.bytes.begin(), s.bytes.end());
    for (const char* name : {"PlotLayer", "DL_Area", "DL_Curve", "DL_Point", "DL_Text", "DL_Legend", "DL_Scale",
                             "DL_Solid", "DL_Bitmap", "DL_Metafile"}) {
        INFO(name);
        CHECK(all.find(name) != std::string::npos);
    }
    int themes = 0;
    for (const SeedFile& s : seeds)
        themes += s.name.compare(0, 6, "theme ") == 0;
    CHECK(themes == 9);
}

TEST_CASE("Tries that once crashed a reader stay sound", "[mutation]")
{
    PrepareMutationProcess();
    // map archive: ID labels linked into a slot of the other kind.
    const struct {
        size_t reader;
        uint64_t seed;
    } kFound[] = {{0, 2082}, {0, 19944}};
    for (const auto& found : kFound) {
        const MutationReader& reader = MutationReaders()[found.reader];
        INFO(reader.name << " seed " << found.seed);
        CHECK(reader.attempt(MutateSeed(found.seed, reader.makeSeeds())) != TRY_UNSOUND);
    }
}

TEST_CASE("The same try number makes the same damaged file", "[mutation]")
{
    PrepareMutationProcess();
    std::vector<SeedFile> seeds = MutationReaders()[0].makeSeeds();
    size_t cuts = 0;
    for (const SeedFile& s : seeds)
        cuts += s.boundaries.size();
    // The first tries are the cuts at each boundary, then stacked damage.
    CHECK(MutateSeed(0, seeds).size() == seeds[0].boundaries[0]);
    for (uint64_t seed : {cuts, cuts + 1, cuts + 977}) {
        FileBytes a = MutateSeed(seed, seeds);
        CHECK(a == MutateSeed(seed, seeds));
        bool differs = true;
        for (const SeedFile& s : seeds)
            differs = differs && a != s.bytes;
        CHECK(differs);
    }
}

TEST_CASE("Damaged files never crash or hang a reader", "[mutation]")
{
    // The suite's run: two children of 500 tries per reader, fewer for the slow ones.
    const bool suite = GetEnvironmentVariableA("ORRELIN_MUTATION_TRIES", NULL, 0) == 0;
    uint64_t tries = EnvironmentNumber("ORRELIN_MUTATION_TRIES", 1000);
    int jobs = (int)EnvironmentNumber("ORRELIN_MUTATION_JOBS", 3);
    uint64_t batch = tries >= 20000 ? 2500 : 500;
    std::vector<uint64_t> perReader;
    for (const MutationReader& reader : MutationReaders())
        perReader.push_back(suite && reader.suiteTries ? reader.suiteTries : tries);
    std::vector<ReaderTally> tallies = RunMutationPass(perReader, jobs < 1 ? 1 : jobs, batch);
    std::string table = FormatTallies(tallies);
    std::printf("%s", table.c_str());
    std::fflush(stdout);
    for (const ReaderTally& t : tallies) {
        INFO(table);
        CHECK(t.planned > 0);
        CHECK(t.tried == t.planned);
        CHECK(t.crashed == 0);
        CHECK(t.hung == 0);
        CHECK(t.unsound == 0);
    }
}

// Run by the pass in a child process: one batch of one reader.
TEST_CASE("mutation batch", "[.]")
{
    RunBatchFromEnvironment();
}
