// Bounds-checked scanner over the bytes of a text file: quoted names, numbers, separators and
// line ends, never reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CTextScanner
{
public:
    // A UTF-8 byte order mark at the start is passed over.
    CTextScanner(const uint8_t* bytes, size_t size)
        : m_bytes(bytes), m_size(size),
          m_pos(size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0)
    {
    }

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    // Skips blanks, tabs and line ends; true when nothing else is left.
    bool AtEnd();
    // Skips blanks and tabs.
    void SkipBlanks();
    // Skips blanks, then a comma when there is one.
    void SkipSeparator();
    // A name in double quotes on one line, cut to maxLength characters; false when unterminated.
    bool Quoted(std::string& text, size_t maxLength);
    bool PeekQuote();
    // A decimal number after blanks: false (nothing consumed) when there is none or it is not finite.
    bool Number(double& value);
    // An integer after blanks within the 32-bit range.
    bool Integer(int32_t& value);
    // Skips the rest of the line and its line end.
    void SkipLine();
    // Blanks, then a line end or the end of the text.
    bool EndOfLine();

private:
    bool Peek(char& c) const;

    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_pos;
};
