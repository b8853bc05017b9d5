// The text rules of statements and connection strings the data-access layer builds.
#include <catch2/catch.hpp>

#include "libs/zvda/SqlText.h"

// Table-driven checks of the functions that build or vet SQL and connection text. A row gives an
// input, the expected verdict and the exact output. Output is compared only where the input is
// accepted, so what a refused call leaves in its out-parameter stays open. The tests share no
// state and need no database.
TEST_CASE("Identifiers are quoted when they hold more than letters, digits and underscores")
{
    // An embedded quote is doubled: a"b becomes "a""b". With folds set even the plain Cities is
    // quoted. When quoting is needed but the quote string is blank or empty, the name is refused
    // rather than passed on bare.
    struct { const char* name; const char* quote; bool folds; bool ok; const char* out; } cases[] = {
        { "Cities", "\"", false, true, "Cities" },
        { "Big Table", "\"", false, true, "\"Big Table\"" },
        { "a\"b", "\"", false, true, "\"a\"\"b\"" },
        { "x;DROP TABLE y", "`", false, true, "`x;DROP TABLE y`" },
        { "Cities", "\"", true, true, "\"Cities\"" },
        { "Big Table", " ", false, false, "" },
        { "Big Table", "", false, false, "" },
        { "", "\"", false, false, "" },
    };
    for (const auto& c : cases) {
        std::string out;
        CHECK(QuoteIdentifier(c.name, c.quote, c.folds, out) == c.ok);
        if (c.ok)
            CHECK(out == c.out);
    }
}

TEST_CASE("Only one statement passes")
{
    // A final semicolon is dropped together with blanks and comments after it. Semicolons inside
    // literals, brackets or quoted names do not separate. In 'it''s' the doubled quote stays
    // within the literal, so the next semicolon does. An unclosed literal is refused.
    struct { const char* text; bool single; const char* statement; } cases[] = {
        { "SELECT 1", true, "SELECT 1" },
        { "SELECT 1;", true, "SELECT 1" },
        { "SELECT 1; -- done\n  ", true, "SELECT 1" },
        { "SELECT 1; /* c */", true, "SELECT 1" },
        { "SELECT 1; SELECT 2", false, "" },
        { "SELECT ';' FROM t", true, "SELECT ';' FROM t" },
        { "SELECT * FROM [a;b]", true, "SELECT * FROM [a;b]" },
        { "SELECT \"x;\"\";y\" FROM t", true, "SELECT \"x;\"\";y\" FROM t" },
        { "SELECT 'it''s'; DELETE FROM t", false, "" },
        { "SELECT 'open; DELETE FROM t", false, "" },
        { "SELECT 1 /* ; */ ; DROP TABLE t", false, "" },
    };
    for (const auto& c : cases) {
        std::string statement;
        INFO(c.text);
        CHECK(IsSingleStatement(c.text, &statement) == c.single);
        if (c.single)
            CHECK(statement == c.statement);
    }
}

TEST_CASE("Connection-string values are brace-quoted when they could end the value")
{
    // An inner blank needs no braces, a leading one does. Inside braces a closing brace is
    // doubled, so a}b becomes {a}}b}.
    CHECK(ConnectionValue("Orrelin Data") == "Orrelin Data");
    CHECK(ConnectionValue("a;PWD=x") == "{a;PWD=x}");
    CHECK(ConnectionValue("a}b") == "{a}}b}");
    CHECK(ConnectionValue(" lead") == "{ lead}");
    CHECK_FALSE(NeedsBraces("/tmp/fixture.db"));
    CHECK(NeedsBraces("/tmp/a;b.db"));
}

TEST_CASE("The whole-table select names its table")
{
    // The closing mark must match the opening one, and doubled it stands for itself: [a]]b] names
    // a]b. Between double quotes a bracket is an ordinary character.
    struct { const char* text; bool ok; const char* table; } cases[] = {
        { "Select * from [Cities]", true, "Cities" },
        { "  SELECT  *  FROM  [Big Table] ; ", true, "Big Table" },
        { "select * from [a]]b]", true, "a]b" },
        { "Select * from \"a]b \"\"c\"\"\"", true, "a]b \"c\"" },
        { "Select * from \"Cities", false, "" },
        { "Select * from \"Cities]", false, "" },
        { "Select * from [Cities] where 1", false, "" },
        { "Select * from Cities", false, "" },
        { "Select Name from [Cities]", false, "" },
        { "Select * from [Cities", false, "" },
    };
    for (const auto& c : cases) {
        std::string table;
        INFO(c.text);
        CHECK(ParseTableSelect(c.text, table) == c.ok);
        if (c.ok)
            CHECK(table == c.table);
    }
}
