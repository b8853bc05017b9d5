// CColorTable: the named colours of the library (palette file "zvcolor.pal").
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace zvc {

const int ZVC_MAX_COLOR_NAME = 30;
const COLORREF ZVC_NO_COLOR = 0xFFFFFFFF;

class CColorTable
{
public:
    struct Entry {
        char name[ZVC_MAX_COLOR_NAME + 1];
        COLORREF rgb;
    };

    // Adds or renames nothing: a name already present keeps its first colour. FALSE for an empty,
    // quoted or too long name.
    BOOL Add(const char* name, COLORREF rgb);
    void RemoveAll() { m_entries.clear(); }
    int GetCount() const { return (int)m_entries.size(); }
    const Entry& GetAt(int i) const { return m_entries[i]; }

    // Palette file: one colour a line, "red green blue name" (0..255 each, the name runs to the end
    // of the line); blank lines and lines starting with ';' are comments. FALSE when the file cannot
    // be read or a line is malformed.
    BOOL LoadPalette(const char* path, std::string* fault = nullptr);
    // The table's own colours, those the program ships in "zvcolor.pal", in place of a damaged file.
    void LoadBuiltIn();

    // Writes the colour's name into name (at most size - 1 characters). A colour without a name of
    // its own is named by its hexadecimal form "#RRGGBB", or "#AARRGGBB" when its high byte is set;
    // the result is then FALSE.
    BOOL LookupRGB(COLORREF rgb, char* name, int size) const;
    // The colour of a name (without regard to case) or of a hexadecimal form; ZVC_NO_COLOR when unknown.
    COLORREF LookupName(const char* name) const;

private:
    std::vector<Entry> m_entries;
};

CColorTable& GetGlobalColorTable();

}  // namespace zvc
