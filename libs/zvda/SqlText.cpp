// Identifier quoting, the one-statement check and connection-string values.
#include "SqlText.h"

#include <cctype>
#include <cstring>

namespace {

// Bytes from 0x80 up are turned down whatever isalnum says of them in the current locale, so a
// name with UTF-8 letters goes on to be quoted.
bool IsPlainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (unsigned char c : name)
        if (!(isalnum(c) || c == '_') || c >= 0x80)
            return false;
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Skips blanks and comments from i; the index of the next text.
size_t SkipBlanksAndComments(const std::string& text, size_t i)
{
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            i++;
        } else if (text.compare(i, 2, "--") == 0) {
            size_t end = text.find('\n', i);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// The word must be given in lower case, as only the text is folded. i must not lie beyond the
// text, or the unsigned subtraction wraps; it moves only on a full match.
bool MatchWord(const std::string& text, size_t& i, const char* word)
{
    size_t n = strlen(word);
    if (text.size() - i < n)
        return false;
    for (size_t k = 0; k < n; k++)
        if (tolower((unsigned char)text[i + k]) != word[k])
            return false;
    i += n;
    return true;
}

} // namespace

bool QuoteIdentifier(const std::string& name, const std::string& quote, bool foldsCase, std::string& out)
{
    if (IsPlainName(name) && !foldsCase) {
        out = name;
        return true;
    }
    // With foldsCase set even a plain name gets here, and fails when there is no quote character.
    if (quote.empty() || quote == " " || name.empty())
        return false;
    out = quote;
    for (size_t i = 0; i < name.size(); i++) {
        // The quote may be longer than one character, so it is compared whole and i then steps
        // over the rest of it. With a double quote, a"b becomes "a""b".
        if (name.compare(i, quote.size(), quote) == 0) {
            out += quote;
            out += quote;
            i += quote.size() - 1;
        } else {
            out += name[i];
        }
    }
    out += quote;
    return true;
}

bool IsSingleStatement(const std::string& text, std::string* statement)
{
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Quoted text is passed over as a unit, so that a ";" or "--" inside it counts for
        // nothing.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t j = i + 1;
            for (;; j++) {
                if (j >= text.size())
                    return false;   // an open quote runs to the end
                if (text[j] == close) {
                    // A doubled quote is a character of the text: 'it''s' ends at its last quote.
                    // A bracketed name ends at the first "]".
                    if (close != ']' && j + 1 < text.size() && text[j + 1] == close) {
                        j++;
                        continue;
                    }
                    break;
                }
            }
            i = j + 1;
        } else if (text.compare(i, 2, "--") == 0 || text.compare(i, 2, "/*") == 0) {
            i = SkipBlanksAndComments(text, i);
        } else if (c == ';') {
            // "select 1; -- done" passes and gives "select 1", while "select 1; select 2" fails
            // and leaves the output alone.
            if (SkipBlanksAndComments(text, i + 1) != text.size())
                return false;
            if (statement)
                *statement = text.substr(0, i);
            return true;
        } else {
            i++;
        }
    }
    // Without a ";" the whole text goes out, comments included; an empty text counts as one
    // statement too.
    if (statement)
        *statement = text;
    return true;
}

bool NeedsBraces(const std::string& value)
{
    if (value.empty())
        return false;
    if (IsBlank(value.front()) || IsBlank(value.back()))
        return true;
    // The bytes are taken as unsigned: as signed ones, those of UTF-8 letters would be below 0x20
    // and force braces.
    for (unsigned char c : value)
        if (c == ';' || c == '{' || c == '}' || c == '=' || c < 0x20)
            return true;
    return false;
}

std::string ConnectionValue(const std::string& value)
{
    if (!NeedsBraces(value))
        return value;
    // Only the closing brace is doubled, as it alone could end the value early: "a}b;c" becomes
    // "{a}}b;c}".
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

// Walks the statement piece by piece, with blanks and comments allowed between the pieces. The
// table is set only once everything has matched, so a FALSE leaves the caller's string as it was.
bool ParseTableSelect(const std::string& statement, std::string& table)
{
    size_t i = SkipBlanksAndComments(statement, 0);
    if (!MatchWord(statement, i, "select"))
        return false;
    i = SkipBlanksAndComments(statement, i);
    if (i >= statement.size() || statement[i] != '*')
        return false;
    i = SkipBlanksAndComments(statement, i + 1);
    if (!MatchWord(statement, i, "from"))
        return false;
    i = SkipBlanksAndComments(statement, i);
    if (i >= statement.size() || (statement[i] != '[' && statement[i] != '"'))
        return false;
    const char close = statement[i] == '[' ? ']' : '"';
    std::string name;
    for (i++;; i++) {
        if (i >= statement.size())
            return false;
        if (statement[i] == close) {
            if (i + 1 < statement.size() && statement[i + 1] == close) {
                name += close;
                i++;
                continue;
            }
            break;
        }
        name += statement[i];
    }
    i = SkipBlanksAndComments(statement, i + 1);
    // One ";" may follow the name; a second one, or a further clause such as "where", makes the
    // statement fail below.
    if (i < statement.size() && statement[i] == ';')
        i = SkipBlanksAndComments(statement, i + 1);
    if (i != statement.size())
        return false;
    table = name;
    return true;
}
