// Seeds of the earlier-version map reader: files of both generations written from their record
// layouts, with the offsets of their records.
#include "Seeds.h"
#include "tests/support/OldMapWriter.h"

namespace {

SeedFile Gen2Seed(const std::string& name, const Gen2MapFile& map)
{
    SeedFile seed{name, map.Build(), {}};
    size_t at = 92;
    seed.boundaries = {80, at};
    at += 2 + map.document.bytes.size();
    seed.boundaries.push_back(at);
    at += 4 + map.settings.bytes.size();
    seed.boundaries.push_back(at);
    at += 4 + 48 * map.lineStyles.size();
    seed.boundaries.push_back(at);
    at += 10 + 16 * map.fillPatterns.size();
    seed.boundaries.push_back(at);
    at += 10 + 36 * map.fonts.size();
    seed.boundaries.push_back(at);
    for (const Gen2LayerBytes& l : map.layers) {
        at += 2 + l.record.bytes.size();
        seed.boundaries.push_back(at);
        at += l.thematic.empty() ? 0 : 4 + l.thematic.size();
        at += l.postData.empty() ? 0 : 4 + l.postData.size();
        at += l.objects.size() + 1;
        seed.boundaries.push_back(at);
    }
    return seed;
}

SeedFile Gen1Seed(const std::string& name, const Gen1MapFile& map)
{
    SeedFile seed{name, map.Build(), {80, 86, 92}};
    size_t at = 92;
    for (const Gen1MapFile::Block& b : map.blocks) {
        at += b.bytes.size();
        seed.boundaries.push_back(at);
    }
    for (size_t i = 0; i < map.blocks.size(); ++i)
        seed.boundaries.push_back(at + 12 * i + 4);
    return seed;
}

} // namespace

std::vector<SeedFile> OldMapSeeds()
{
    std::vector<SeedFile> seeds;
    Gen2MapFile gen2 = Gen2Chain(3, 2);
    gen2.lineStyles = {Gen2LineStyleEntry("Dashes", 1, 2, {40, 20})};
    const unsigned char rows[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
    gen2.fillPatterns = {Gen2FillPatternEntry(rows)};
    gen2.fonts = {Gen2FontEntry("Arial", 0, 0), Gen2FontEntry("Courier New", 49, 0)};
    gen2.settings.U16(0, 1).U16(164, 0x0B);
    seeds.push_back(Gen2Seed("second generation", gen2));
    gen2.version = 0x4139;
    gen2.settings.I32(18, -3000).I32(22, -3000).I32(26, 3000).I32(30, 3000);
    seeds.push_back(Gen2Seed("second generation 0x4139", gen2));
    for (uint16_t version : {0x0317, 0x0930, 0x1027})
        seeds.push_back(Gen1Seed("first generation " + std::to_string(version), Gen1Chain(version, 2)));
    return seeds;
}
