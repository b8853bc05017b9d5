/*
 * Turns a try number into one damaged copy of a seed file, with no input but that number and the
 * seeds. MutateSeed first spends the low numbers on plain cuts at the recorded boundaries, then
 * uses the number to start a Random that picks a base seed and applies one to four MutateOnce
 * steps to a copy. Those steps draw positions through PickOffset, which leans toward the
 * boundaries found beforehand by the three boundary functions. Every draw advances the same
 * generator, so adding, dropping or reordering a draw changes what later numbers produce.
 */
#include "Mutator.h"
#include <algorithm>
#include <cstring>

namespace {

// A SplitMix64 generator: the state moves on by a fixed odd step and Next returns a scrambled copy
// of it, so the sequence depends only on the starting seed.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; 0 for n 0.
    size_t Below(size_t n) { return n ? (size_t)(Next() % n) : 0; }
    // Below(100) gives 0 to 99, so Chance(30) is true for 0 to 29, 0 percent never holds and 100
    // always does.
    bool Chance(int percent) { return (int)Below(100) < percent; }

private:
    uint64_t m_state;
};

const uint32_t kExtremes[] = {0,          1,          0xFFFF,     0x7FFF,     0x8000,     0xFFFE,
                              0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFE, 0x00010000, 0x7FFFFFFE};

// A position near a record boundary (half the time) or anywhere.
size_t PickOffset(Random& r, const FileBytes& bytes, const std::vector<size_t>& boundaries)
{
    // A boundary at 92 yields 92 to 103, which reaches the first fields of a record as well as its
    // start. The clamp matters because the last boundary may be the end of the file and earlier
    // steps may have shortened the bytes.
    if (!boundaries.empty() && r.Chance(50)) {
        size_t at = boundaries[r.Below(boundaries.size())] + r.Below(12);
        return std::min(at, bytes.size());
    }
    // The end itself is a possible result, so runs can be appended, and empty bytes give 0.
    return r.Below(bytes.size() + 1);
}

// Stores the low bytes first and stops at the end of the file instead of growing it. With width 2
// only the low half is kept: 0x7FFFFFFE is written as FE FF.
void WriteValue(FileBytes& bytes, size_t at, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width && at + i < bytes.size(); ++i)
        bytes[at + i] = (unsigned char)(value >> (8 * i));
}

// Needs at least one seed for the splice. The boundaries are those of the undamaged base and are
// not moved along when a step inserts or deletes bytes.
void MutateOnce(Random& r, FileBytes& bytes, const std::vector<size_t>& boundaries, const std::vector<SeedFile>& seeds)
{
    switch (r.Below(9)) {
    case 0:  // bit flips
        for (size_t n = 1 + r.Below(4); n > 0 && !bytes.empty(); --n)
            bytes[r.Below(bytes.size())] ^= (unsigned char)(1u << r.Below(8));
        break;
    case 1:  // byte overwrites
        for (size_t n = 1 + r.Below(4); n > 0 && !bytes.empty(); --n) {
            static const unsigned char kBytes[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
            bytes[r.Below(bytes.size())] = r.Chance(50) ? kBytes[r.Below(sizeof kBytes)] : (unsigned char)r.Next();
        }
        break;
    case 2: {  // a cut
        size_t at = PickOffset(r, bytes, boundaries);
        bytes.resize(std::min(at, bytes.size()));
        break;
    }
    case 3: {  // an inserted run
        size_t at = PickOffset(r, bytes, boundaries);
        size_t n = 1 + r.Below(r.Chance(80) ? 8 : 300);
        FileBytes run(n);
        for (unsigned char& b : run)
            b = r.Chance(30) ? 0 : (unsigned char)r.Next();
        bytes.insert(bytes.begin() + at, run.begin(), run.end());
        break;
    }
    case 4: {  // a deleted run
        size_t at = PickOffset(r, bytes, boundaries);
        // PickOffset never goes past the end, so the subtraction cannot wrap; at the very end n is
        // 0 and nothing is erased.
        size_t n = std::min(bytes.size() - at, 1 + r.Below(r.Chance(80) ? 8 : 300));
        bytes.erase(bytes.begin() + at, bytes.begin() + at + n);
        break;
    }
    case 5:
    case 6: {  // a count or length field at an extreme
        size_t at = PickOffset(r, bytes, boundaries);
        // The other 15 percent are small negative numbers, -1 to -1000: a draw of 4 gives -5,
        // stored as 0xFFFB or 0xFFFFFFFB.
        uint32_t value = r.Chance(85) ? kExtremes[r.Below(sizeof kExtremes / sizeof kExtremes[0])]
                                      : (uint32_t)-(int32_t)(1 + r.Below(1000));
        WriteValue(bytes, at, value, r.Chance(50) ? 2 : 4);
        break;
    }
    case 7: {  // a new-class tag or object tag replaced by a reference to an earlier index
        if (boundaries.empty())
            break;
        size_t at = boundaries[r.Below(boundaries.size())];
        // The boundary at the end of the file has no two bytes to replace, so such a step changes
        // nothing.
        if (at + 2 > bytes.size())
            break;
        // In an MFC archive a tag with the 0x8000 bit refers to a class and one without it to an
        // object; index 3 becomes 0x0003 or 0x8003.
        uint32_t index = 1 + (uint32_t)r.Below(r.Chance(70) ? 8 : 64);
        WriteValue(bytes, at, r.Chance(80) ? index : (0x8000 | index), 2);
        break;
    }
    default: {  // a splice of two seeds
        const SeedFile& other = seeds[r.Below(seeds.size())];
        size_t at = PickOffset(r, bytes, boundaries);
        size_t from = PickOffset(r, other.bytes, other.boundaries);
        bytes.resize(std::min(at, bytes.size()));
        bytes.insert(bytes.end(), other.bytes.begin() + from, other.bytes.end());
        break;
    }
    }
}

} // namespace

// Searches for byte patterns instead of parsing the stream, so a chance match inside data just
// adds one more offset.
std::vector<size_t> ArchiveBoundaries(const FileBytes& b)
{
    std::vector<size_t> out;
    for (size_t i = 0; i + 1 < b.size(); ++i) {
        if (b[i] == 0xCD && b[i + 1] == 0xAB) {  // list begin
            out.push_back(i);
            out.push_back(i + 2);
        } else if (b[i] == 0xCE && b[i + 1] == 0xAB) {  // list end
            out.push_back(i);
            out.push_back(i + 2);
        } else if (b[i] == 0xFF && b[i + 1] == 0xFF && i + 6 <= b.size()) {
            // new class: schema, name length, name
            size_t n = b[i + 4] | (b[i + 5] << 8);
            // For a tag at 10 with a name of 9 letters, the offsets are 10 and 10 + 6 + 9 = 25,
            // where the object body starts.
            bool name = n >= 2 && n < 64 && i + 6 + n <= b.size();
            for (size_t k = 0; name && k < n; ++k)
                name = (b[i + 6 + k] >= 'A' && b[i + 6 + k] <= 'Z') || (b[i + 6 + k] >= 'a' && b[i + 6 + k] <= 'z') ||
                       b[i + 6 + k] == '_';
            if (name) {
                out.push_back(i);
                out.push_back(i + 6 + n);
            }
        }
    }
    out.push_back(b.size());
    std::sort(out.begin(), out.end());
    // Neighbouring tags report the same offset twice, and a repeated offset would spend two try
    // numbers on one cut.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<size_t> LineBoundaries(const FileBytes& b)
{
    std::vector<size_t> out{0};
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == '\n')
            out.push_back(i + 1);
    return out;
}

// The step must not be 0, or the loop never ends. First 4, step 8 and size 20 give 4, 12 and 20.
std::vector<size_t> StepBoundaries(size_t first, size_t step, size_t size)
{
    std::vector<size_t> at;
    for (size_t b = first; b < size; b += step)
        at.push_back(b);
    at.push_back(size);
    return at;
}

FileBytes MutateSeed(uint64_t seed, const std::vector<SeedFile>& seeds)
{
    // Systematic cuts first: seed k cuts at the k-th boundary of all seeds together.
    uint64_t k = seed;
    for (const SeedFile& s : seeds) {
        // With seeds of 5 and 3 boundaries, number 6 leaves k = 1 and cuts the second seed at its
        // boundary 1; number 8 is the first random one.
        if (k < s.boundaries.size())
            return FileBytes(s.bytes.begin(), s.bytes.begin() + std::min(s.boundaries[k], s.bytes.size()));
        k -= s.boundaries.size();
    }
    Random r(seed);
    const SeedFile& base = seeds[r.Below(seeds.size())];
    FileBytes bytes = base.bytes;
    size_t n = 1 + r.Below(r.Chance(60) ? 1 : 4);
    for (size_t i = 0; i < n; ++i)
        MutateOnce(r, bytes, base.boundaries, seeds);
    return bytes;
}
