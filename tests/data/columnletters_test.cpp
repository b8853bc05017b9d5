// Column letters and back.
#include <catch2/catch.hpp>

#include "data/ColumnLetters.h"

#include <cctype>
#include <string>

TEST_CASE("Column letters name every column with letters only", "[letters]")
{
    struct Case {
        int column;
        const char* letters;
    } cases[] = { { 0, "A" }, { 25, "Z" }, { 26, "AA" }, { 51, "AZ" }, { 52, "BA" }, { 701, "ZZ" },
                  { 702, "AAA" }, { 16383, "XFD" }, { -1, "" } };
    for (const Case& c : cases) {
        INFO("column " << c.column);
        CHECK(std::string(ColumnLetters(c.column)) == c.letters);
        // Only columns up to ZZ are turned back into numbers: one and two letters give 26 + 26 *
        // 26 = 702 names, columns 0 to 701, and the "ABC" check below wants -1 for three letters.
        if (c.column >= 0 && c.column <= 701)
            CHECK(LettersToColumnIndex(c.letters) == c.column);
    }
    for (int column = 0; column <= 16383; column++) {
        CString letters = ColumnLetters(column);
        for (int i = 0; i < letters.GetLength(); i++)
            REQUIRE(isupper((unsigned char)letters[i]));
    }
    // Lower case counts as well: b is 2 and z is 26, so 2 * 26 + 26 - 1 = 77.
    CHECK(LettersToColumnIndex("bz") == 77);
    CHECK(LettersToColumnIndex("") == -1);
    CHECK(LettersToColumnIndex("A1") == -1);
    CHECK(LettersToColumnIndex("ABC") == -1);
    CHECK(LettersToColumnIndex(NULL) == -1);
}
