// The text scanner of the text boundary formats.
#include "TextScanner.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Walks a byte buffer with one position that does not pass its end. The skipping methods move over
// blanks, commas and lines, while the reading methods work on a local index or a token and move
// the position past a name or number only once it is accepted. A format's reader can therefore try
// one kind of field and then another at the same place.
bool CTextScanner::Peek(char& c) const
{
    if (m_pos >= m_size)
        return false;
    c = (char)m_bytes[m_pos];
    return true;
}

bool CTextScanner::AtEnd()
{
    char c;
    while (Peek(c) && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A))
        m_pos++;
    return m_pos >= m_size;
}

void CTextScanner::SkipBlanks()
{
    char c;
    while (Peek(c) && (c == ' ' || c == '\t'))
        m_pos++;
}

void CTextScanner::SkipSeparator()
{
    SkipBlanks();
    char c;
    if (Peek(c) && c == ',')
        m_pos++;
    SkipBlanks();
}

bool CTextScanner::PeekQuote()
{
    SkipBlanks();
    char c;
    return Peek(c) && c == '"';
}

bool CTextScanner::Quoted(std::string& text, size_t maxLength)
{
    if (!PeekQuote())
        return false;
    size_t p = m_pos + 1;
    text.clear();
    while (p < m_size && m_bytes[p] != '"') {
        if (m_bytes[p] == '\n' || m_bytes[p] == '\r' || m_bytes[p] == 0)
            return false;
        // Characters beyond maxLength are dropped, yet scanning goes on to the closing quote so
        // that the next field starts in the right place.
        if (text.size() < maxLength)
            text += (char)m_bytes[p];
        p++;
    }
    if (p >= m_size)
        return false;
    m_pos = p + 1;
    return true;
}

bool CTextScanner::Number(double& value)
{
    SkipBlanks();
    char token[64];
    size_t n = 0;
    // strchr also finds the terminator of its list, hence the separate test for a zero byte.
    while (m_pos + n < m_size && n < sizeof token - 1 && strchr("0123456789+-.eE", (char)m_bytes[m_pos + n]) &&
           m_bytes[m_pos + n] != 0)
        token[n] = (char)m_bytes[m_pos + n], n++;
    token[n] = 0;
    // A token that fills the buffer may have been cut, so it is refused.
    if (n == 0 || n == sizeof token - 1)
        return false;
    char* end = NULL;
    double v = strtod(token, &end);
    // strtod must use the whole token: 1-2 consists of allowed characters but is refused.
    if (end != token + n || !std::isfinite(v))
        return false;
    value = v;
    m_pos += n;
    return true;
}

bool CTextScanner::Integer(int32_t& value)
{
    size_t start = m_pos;
    double v;
    // A whole value in decimal form passes, so 12.0 gives 12 and 12.5 fails.
    if (!Number(v) || v != std::floor(v) || v < -2147483647.0 || v > 2147483647.0) {
        m_pos = start;
        return false;
    }
    value = (int32_t)v;
    return true;
}

void CTextScanner::SkipLine()
{
    while (m_pos < m_size && m_bytes[m_pos] != '\n')
        m_pos++;
    if (m_pos < m_size)
        m_pos++;
}

bool CTextScanner::EndOfLine()
{
    SkipBlanks();
    char c;
    if (!Peek(c))
        return true;
    if (c == '\r') {
        m_pos++;
        // CR LF counts as one line end, and a lone CR is accepted too.
        if (Peek(c) && c == '\n')
            m_pos++;
        return true;
    }
    if (c == '\n') {
        m_pos++;
        return true;
    }
    return false;
}
