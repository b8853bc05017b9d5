// Seeds of the earlier-version map reader: files of both generations written from their record
// layouts, with the offsets of their records.
#include "Seeds.h"
#include "tests/support/OldMapWriter.h"

namespace {

// Finds the record offsets by adding up sizes in file order, so each sum here has to match the
// layout that Build writes. A change in a header or entry size must be made in both places.
SeedFile Gen2Seed(const std::string& name, const Gen2MapFile& map)
{
    SeedFile seed{name, map.Build(), {}};
    size_t at = 92;
    seed.boundaries = {80, at};
    // The fixed part of each sum is what precedes the contents: with 100 document bytes the next
    // boundary is 92 + 2 + 100 = 194.
    at += 2 + map.document.bytes.size();
    seed.boundaries.push_back(at);
    at += 4 + map.settings.bytes.size();
    seed.boundaries.push_back(at);
    // The three tables have entries of fixed size. One line style takes 4 + 48 = 52 bytes, one
    // fill pattern 10 + 16 = 26 and two fonts 10 + 72 = 82.
    at += 4 + 48 * map.lineStyles.size();
    seed.boundaries.push_back(at);
    at += 10 + 16 * map.fillPatterns.size();
    seed.boundaries.push_back(at);
    at += 10 + 36 * map.fonts.size();
    seed.boundaries.push_back(at);
    // Each layer adds two boundaries, one after its record and one after all that follows it. An
    // empty thematic or posted-data block takes no bytes at all, not even its 4-byte prefix, while
    // the single byte after the objects is counted even when there are none.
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

// The blocks follow each other from 92 without prefixes, so their own sizes are enough to place
// them.
SeedFile Gen1Seed(const std::string& name, const Gen1MapFile& map)
{
    SeedFile seed{name, map.Build(), {80, 86, 92}};
    size_t at = 92;
    for (const Gen1MapFile::Block& b : map.blocks) {
        at += b.bytes.size();
        seed.boundaries.push_back(at);
    }
    // Here at is the end of the last block, where 12 bytes per block follow. Three blocks ending
    // at 500 give 504, 516 and 528, each 4 bytes into its entry.
    for (size_t i = 0; i < map.blocks.size(); ++i)
        seed.boundaries.push_back(at + 12 * i + 4);
    return seed;
}

} // namespace

// The order of the seeds is part of the try numbering, since MutateSeed counts cuts through them
// in turn. Each push stores finished bytes, so a map can be changed and used again for the next
// seed.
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
    // One layer holds many kinds of objects, so cuts and splices reach many record layouts. The
    // second area has two closed rings of four points, matching its {4, 4}, and the legend carries
    // objects nested inside its own record.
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
    // The labels and the point are tied by number here: 0x10 and 0x20 on the labels come back as
    // the last two arguments of the point.
    objects.layers[1].objects = Concat({
        Gen2LinkedLabel(11, 0x10, 0, 0, "P"),
        Gen2Point(10, 10, 0x10, 0x20),
        Gen2LinkedLabel(12, 0x20, 0, 0, "S"),
    });
    seeds.push_back(Gen2Seed("second generation 0x2991 with objects", objects));
    Gen2MapFile themed = Gen2Chain(3);
    // The value at 51 is set on the layers given a thematic block and the one at 187 on the layer
    // given posted data, so record and blocks agree. The third layer has neither and takes its
    // parameters in the record.
    themed.layers[0].record.U16(6, 0x82B).U32(51, 1).U32(187, 1);
    themed.layers[0].thematic = Gen2HatchBlock(2, 1, 3, 2).bytes;
    themed.layers[0].postData = Gen2PostDataBlock(2).bytes;
    themed.layers[1].record.U16(6, 0x82D).U32(51, 1);
    themed.layers[1].thematic = Gen2PieBlock(3).bytes;
    themed.layers[2].record.U16(6, 0x831);
    PutGen2PinParameters(themed.layers[2].record, 0x0D, 4);
    seeds.push_back(Gen2Seed("second generation with thematic and posted-data blocks", themed));
    for (uint16_t version : {0x0317, 0x0930, 0x1027})
        seeds.push_back(Gen1Seed("first generation " + std::to_string(version), Gen1Chain(version, 2)));
    for (uint16_t version : {0x0317, 0x1027}) {
        Gen1MapFile map = Gen1Chain(version, 2);
        Gen1Segment s, second(1);
        const uint32_t pid = s.Add(Gen1Text(11, 0, 0, 10, "P"));
        const uint32_t area = s.Add(Gen1Area({{0, 0}, {100, 0}, {100, 100}, {0, 0}, {20, 20}, {40, 20}, {30, 40}, {20, 20}},
                                             2, 12, pid));
        // Label and area refer to each other. The area can take the label's number when it is
        // made, but the label exists first and must have the area's number filled in afterwards.
        s.Patch(pid, 32, area);
        const uint32_t curve = s.Add(Gen1Curve(version, {{0, 0}, {50, 50}, {100, 0}}));
        const uint32_t point = s.Add(Gen1Point(10, 20, 1));
        const uint32_t text = s.Add(Gen1Text(4, 0, 0, 100, "text", 1, 240, 450, 5, 5, 0, 0));
        const uint32_t shape = s.Add(Gen1Solid(9, 0, 0, 50, 50, 0, 1));
        // The legend stores the number of its child, so the child has to be added first. It sits
        // in the second segment, which makes the reference cross segments, and is left out of the
        // chain below.
        const uint32_t child = second.Add(Gen1Solid(5, 0, 0, 10, 10));
        const uint32_t legend = s.Add(Gen1Legend(0, 0, 100, 100, 0, 0x0302, child));
        const uint32_t bitmap = s.Add(Gen1Picture(13, 0, 0, 16, 16, 300));
        const uint32_t metafile = s.Add(Gen1Picture(14, 0, 0, 16, 16, 301));
        s.Chain({pid, area, curve, point, text, shape, legend, bitmap, metafile});
        SetGen1LayerObjects(map, 1, pid, {s, second});
        SetGen1FontNames(map, 1, {"Arial"});
        // The numbers 300 and 301 are the ones given to the two pictures above, so they must stay
        // in step.
        map.Add(1, 300, Gen1BitmapBlock(16, 16, 1));
        OldRecordBytes bits;
        bits.bytes = TinyMetafile();
        map.Add(1, 301, bits);
        const Gen1LayerLayout l = Gen1LayerLayoutOf(version);
        OldRecordBytes r;
        // The block is copied into a record to use its setter and then written back whole. A
        // change made to block 1 between the copy and the write-back would be lost, so the calls
        // that attach blocks come after it.
        r.bytes = map.blocks[1].bytes;
        r.U16(l.mapType, 0x82B - 10);
        map.blocks[1].bytes = r.bytes;
        SetGen1LayerBlock(map, 1, l.thematicId, 400, Gen1HatchBlock(1, 0x69, 2, 1));
        SetGen1LayerBlock(map, 1, l.postDataId, 401, Gen1PostDataBlock(2, 0x67, 180));
        seeds.push_back(Gen1Seed("first generation " + std::to_string(version) + " with objects and blocks", map));
    }
    return seeds;
}
