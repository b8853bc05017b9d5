// The Help menu's page addresses and support mail links.
#include <catch2/catch.hpp>
#include "view/HelpLinks.h"
#include <string>

TEST_CASE("Everything outside the unreserved characters is percent-encoded", "[helplinks]")
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Az09-._~", "Az09-._~"},
        {"a b", "a%20b"},
        {"x&y=z?#", "x%26y%3Dz%3F%23"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"100%", "100%25"},
        {"\xE9", "%E9"},
        {"", ""},
    };
    // Escapes are made byte by byte, so a line break becomes two of them. The byte E9 must give
    // just two digits, although a signed char holding it is negative.
    for (const Case& c : cases)
        CHECK(std::string(PercentEncode(c.in)) == c.out);
}

TEST_CASE("Each Help link command has its page or its mail template", "[helplinks]")
{
    // Holds a space, an ampersand and a question mark because these would break the link if left
    // raw: an ampersand would start another mail field.
    const char system[] = "Orrelin 4.02 & Windows?";
    const std::string body = "&body=Orrelin%204.02%20%26%20Windows%3F";
    CHECK(std::string(BuildHelpLink(ID_HELP_PRODUCT_PAGE, "")).find("/frames/orrelinframe.htm") != std::string::npos);
    CHECK(std::string(BuildHelpLink(ID_HELP_QUESTIONS_PAGE, "")).find("/frames/orrelinfaqframe.htm") != std::string::npos);
    CHECK(std::string(BuildHelpLink(ID_HELP_HOME_PAGE, "")).rfind("https://", 0) == 0);
    struct Case {
        UINT id;
        const char* subject;
        const char* closing;
    } cases[] = {
        {ID_HELP_PROBLEM_REPORT, "Problem%20Report", "%0A%0AI've%20encountered%20a%20problem."},
        {ID_HELP_SUGGESTIONS, "Suggestion", "%0A%0AI%20have%20a%20suggestion."},
        {ID_HELP_INFORMATION_REQUEST, "Information%20Request", "%0A%0APlease%20send%20information%20on"},
    };
    // Only the system text is escaped when the link is built. The closing keeps its raw
    // apostrophe, which PercentEncode would have changed.
    for (const Case& c : cases) {
        const std::string link = (LPCSTR)BuildHelpLink(c.id, system);
        CHECK(link == std::string("mailto:support@corvane.example?subject=") + c.subject + body + c.closing);
    }
    // An id with neither a page nor a template gives an empty link.
    CHECK(BuildHelpLink(1141, system).IsEmpty());
}
