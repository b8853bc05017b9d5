// Helpers of the window tests: dialog templates built in memory.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <vector>

// A DLGTEMPLATE with its items; the atoms 0x0080 button, 0x0081 edit, 0x0082 static.
class CMemDialogTemplate
{
public:
    CMemDialogTemplate(const char* title, short cx, short cy, DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME)
    {
        Dword(style);
        Dword(0);
        m_nCountAt = m_words.size();
        m_words.push_back(0);
        Words({ 0, 0, (WORD)cx, (WORD)cy });
        Words({ 0, 0 }); // no menu, the dialog class
        Text(title);
    }
    CMemDialogTemplate& Item(WORD classAtom, DWORD style, WORD id, const char* text, short x, short y, short cx, short cy)
    {
        if (m_words.size() % 2)
            m_words.push_back(0); // items are DWORD aligned
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Words({ (WORD)x, (WORD)y, (WORD)cx, (WORD)cy, id, 0xFFFF, classAtom });
        Text(text);
        m_words.push_back(0); // no creation data
        ++m_words[m_nCountAt];
        return *this;
    }
    LPCDLGTEMPLATEA Get() const { return (LPCDLGTEMPLATEA)m_words.data(); }

private:
    void Dword(DWORD dw) { Words({ LOWORD(dw), HIWORD(dw) }); }
    void Words(std::initializer_list<WORD> words) { m_words.insert(m_words.end(), words); }
    void Text(const char* text)
    {
        while (*text)
            m_words.push_back((WORD)(BYTE)*text++);
        m_words.push_back(0);
    }
    std::vector<WORD> m_words;
    size_t m_nCountAt;
};
