/*
 * Exercises CString from construction and comparison through formatting, searching, cutting and
 * editing to direct buffer access and string resources. Each test builds its own strings and
 * shares no state with the others. Much of the weight lies on the edges: text taken from the
 * string's own buffer, indexes outside the text, empty strings and failed loads.
 */
#include "afx.h"
#include "resources/resource.h"
#include <catch2/catch.hpp>
#include <string>

TEST_CASE("CString copies, concatenates and compares")
{
    CString a("abc");
    CString b = a;
    b += "def";
    b += 'g';
    CHECK(a == "abc");
    CHECK(b == "abcdefg");
    CHECK(b.GetLength() == 7);
    // Mid(1) gives "abcdefg" and Left(0) of that is empty, so the right side is just
    // "abcxabcdefg".
    CHECK(a + "x" + b == CString("xabcdefg").Mid(1).Left(0) + "abcxabcdefg");
    CHECK(a < b);
    CHECK(CString() == "");
    CHECK(CString().IsEmpty());
    CHECK(CString('z', 3) == "zzz");

    a = a; // self-assignment keeps the text
    CHECK(a == "abc");
    // Source and target are the same buffer, so growing must not lose the old text before it is
    // copied.
    a += a;
    CHECK(a == "abcabc");
    a = (LPCSTR)a + 3; // from its own buffer
    CHECK(a == "abc");
    a.Empty();
    CHECK(a.IsEmpty());
    CHECK((LPCSTR)a != nullptr);
}

TEST_CASE("CString compares without case")
{
    struct Case { const char* a; const char* b; int sign; };
    Case c = GENERATE(values<Case>({
        { "Orrelin", "ORRELIN", 0 },
        { "abc", "ABD", -1 },
        { "abd", "ABC", 1 },
        { "ab", "ABC", -1 },
        { "", "", 0 },
    }));
    int r = CString(c.a).CompareNoCase(c.b);
    // Only the sign of the result counts, so any positive or negative number is reduced to 1 or
    // -1.
    CHECK((r > 0) - (r < 0) == c.sign);
}

TEST_CASE("CString formats without a length limit")
{
    CString s;
    // %05.1f rounds to 3.1 and fills up with zeros to five characters, 003.1; 255 in hexadecimal
    // is ff.
    s.Format("%d-%05.1f-%s-%x", 42, 3.14159, "text", 255);
    CHECK(s == "42-003.1-text-ff");

    std::string big(10000, 'q');
    s.Format("[%s]", big.c_str());
    CHECK(s.GetLength() == 10002);
    CHECK(s.Mid(1, 10000) == big.c_str());

    s.Format("%s", "");
    CHECK(s.IsEmpty());
}

TEST_CASE("CString searches")
{
    CString s("map.layer.zvm");
    CHECK(s.Find('.') == 3);
    // The search starts at index 4, but the result still counts from the start of the text.
    CHECK(s.Find('.', 4) == 9);
    CHECK(s.Find('q') == -1);
    CHECK(s.Find("layer") == 4);
    CHECK(s.Find("layer", 5) == -1);
    CHECK(s.Find("map", 100) == -1);
    CHECK(s.ReverseFind('.') == 9);
    // The earliest hit in the text wins, not the first character of the set: y stands at 6, z at
    // 10.
    CHECK(s.FindOneOf("zy") == 6);
    CHECK(s.FindOneOf("#") == -1);
    CHECK(s.SpanIncluding("apm") == "map");
}

TEST_CASE("CString extracts parts with clamped ranges")
{
    CString s("Orrelin");
    CHECK(s.Mid(2) == "relin");
    CHECK(s.Mid(2, 3) == "rel");
    CHECK(s.Mid(5, 100) == "in");
    CHECK(s.Mid(100) == "");
    // A negative start becomes 0 and the count stays 2.
    CHECK(s.Mid(-3, 2) == "Or");
    CHECK(s.Left(3) == "Orr");
    CHECK(s.Left(100) == "Orrelin");
    CHECK(s.Right(3) == "lin");
    CHECK(s.Right(-1) == "");
    CHECK(s.GetAt(0) == 'O');
    CHECK(s[6] == 'n');
    // Index 7 equals the length and is already outside. The exception is thrown as a pointer, so
    // it must be caught as one.
    CHECK_THROWS_AS(s.GetAt(7), CNotSupportedException*);
}

TEST_CASE("CString trims whitespace and given characters")
{
    CString s(" \t map \r\n");
    s.TrimLeft();
    CHECK(s == "map \r\n");
    s.TrimRight();
    CHECK(s == "map");

    CString t("xxyabcyx");
    // The argument is a set of characters, not a prefix: x, x and y go, and a stops the trimming.
    t.TrimLeft("xy");
    CHECK(t == "abcyx");
    t.TrimRight('x');
    CHECK(t == "abcy");
    t.TrimRight("yc");
    CHECK(t == "ab");

    CString blank("   ");
    blank.TrimRight();
    CHECK(blank.IsEmpty());
}

TEST_CASE("CString edits in place")
{
    CString s("a-b-c");
    CHECK(s.Replace('-', '+') == 2);
    CHECK(s == "a+b+c");
    CHECK(s.Replace("+", "--") == 2);
    CHECK(s == "a--b--c");
    CHECK(s.Replace("--", "") == 2);
    CHECK(s == "abc");
    CHECK(s.Insert(1, "XY") == 5);
    CHECK(s == "aXYbc");
    // An index past the end appends; the result is the new length.
    CHECK(s.Insert(100, 'z') == 6);
    CHECK(s == "aXYbcz");
    CHECK(s.Delete(1, 2) == 4);
    CHECK(s == "abcz");
    CHECK(s.Delete(3, 100) == 3);
    CHECK(s.Remove('b') == 1);
    CHECK(s == "ac");
    s.MakeUpper();
    CHECK(s == "AC");
    s.MakeLower();
    CHECK(s == "ac");
    s.SetAt(1, 'x');
    CHECK(s == "ax");
}

TEST_CASE("CString buffers")
{
    CString s("ab");
    // Room for 10 characters plus the terminator that strcpy writes as an eleventh byte.
    char* p = s.GetBuffer(10);
    strcpy(p, "abcdefghij");
    // Without an argument the new length is found from the terminator, so the buffer must hold
    // one.
    s.ReleaseBuffer();
    CHECK(s == "abcdefghij");

    // The text is cut to "abc" here, so changing the first character leaves "xbc".
    p = s.GetBufferSetLength(3);
    p[0] = 'x';
    s.ReleaseBuffer(3);
    CHECK(s == "xbc");

    CString e;
    p = e.GetBuffer(0);
    // Even a request for 0 characters must leave room for the terminator.
    p[0] = 0;
    e.ReleaseBuffer();
    CHECK(e.IsEmpty());
}

TEST_CASE("CString loads from the string table")
{
    CString s;
    CHECK(s.LoadString(IDR_MAINFRAME));
    CHECK(s.Left(7) == "Orrelin");
    CHECK_FALSE(s.LoadString(65000));
    // A failed load clears the text loaded before.
    CHECK(s.IsEmpty());
}
