/*
 * Numbers objects in sequence through a CStoredObjectIds and reads the numbers back, both from the
 * instance and through the static Current. The objects are only addresses inside a char block, as
 * nothing here dereferences them.
 */
#include "core/objects/StoredObjectIds.h"
#include <catch2/catch.hpp>
#include <vector>

namespace {

const DisplayObject* Object(std::vector<char>& block, int i)
{
    return (const DisplayObject*)&block[(size_t)i * 8];
}

} // namespace

TEST_CASE("Stored object numbers: in order from 1, a repeated object keeps its later number")
{
    std::vector<char> block(1000);
    struct Case {
        std::vector<int> assigned;    // objects by index, in the order they are numbered
        bool repeats;
        std::vector<DWORD> numbers;   // Lookup of objects 0..n-1
    };
    // In { 2, 0, 2 } object 2 gets 1 and later 3, and Lookup gives the 3. Object 1 is never
    // numbered and gives 0.
    const Case cases[] = {
        { {}, false, { 0 } },
        { { 0, 1, 2 }, false, { 1, 2, 3, 0 } },
        { { 2, 0, 2 }, true, { 2, 0, 3 } },
        { { 1, 1, 1, 0 }, true, { 4, 3 } },
    };
    for (const Case& c : cases) {
        CStoredObjectIds ids;
        for (size_t i = 0; i < c.assigned.size(); ++i)
            CHECK(ids.Assign(Object(block, c.assigned[i])) == i + 1);
        CHECK(bool(ids.HasRepeats()) == c.repeats);
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            CHECK(ids.Lookup(Object(block, (int)i)) == c.numbers[i]);
            CHECK(CStoredObjectIds::Current(Object(block, (int)i)) == c.numbers[i]);
        }
        CHECK(CStoredObjectIds::Current(NULL) == 0);
    }
}
