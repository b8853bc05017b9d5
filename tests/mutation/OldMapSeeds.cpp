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
    Gen2MapFile objects = Gen2Chain(2);
    objects.layers[0].objects = Concat({
        Gen2Area({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {}, 1, 1, true),
        Gen2Label(11, 50, 50, "P"),
        Gen2Label(12, 50, 60, "S"),
        Gen2Transform(1, 0, 0, 1, 5, 5),
        Gen2Area({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 5}}, {4, 4}),
        Gen2Curve({{0, 0}, {50, 50}}, 1, 0),
        Gen2Label(11, 0, 0, "C"),
        Gen2Point(10, 10, 0, 0, 1),
        Gen2Text(0, 0, "text"),
        Gen2Solid(5, 0, 0, 10, 10),
        Gen2Solid(9, 0, 0, 10, 10),
        Gen2Legend(0, 0, 100, 100, 0x10, Concat({Gen2Solid(5, 0, 0, 10, 10), Gen2Text(0, 0, "title")})),
        Gen2Bitmap(0, 0, 10, 10, TinyDib(2, 2)),
        Gen2Metafile(0, 0, 10, 10, TinyMetafile()),
        Gen2ScaleBar(0, 0, 4, 1, "scale"),
    });
    seeds.push_back(Gen2Seed("second generation with objects", objects));
    objects.version = 0x2991;
    objects.layers[0].objects.clear();
    objects.layers[1].objects = Concat({
        Gen2LinkedLabel(11, 0x10, 0, 0, "P"),
        Gen2Point(10, 10, 0x10, 0x20),
        Gen2LinkedLabel(12, 0x20, 0, 0, "S"),
    });
    seeds.push_back(Gen2Seed("second generation 0x2991 with objects", objects));
    for (uint16_t version : {0x0317, 0x0930, 0x1027})
        seeds.push_back(Gen1Seed("first generation " + std::to_string(version), Gen1Chain(version, 2)));
    return seeds;
}
