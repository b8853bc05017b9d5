// CRecentFileList: the most-recently-used file list of the File menu, kept in the profile.
#pragma once
#include "afxstr.h"
#include <vector>

class CCmdUI;

class CRecentFileList
{
public:
    // Entries are "<format % n>" values (n from 1) of the profile section; nStart is the command
    // of the first menu item.
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen = 64);

    int GetSize() const { return (int)m_arrNames.size(); }
    // "" for an empty slot.
    const CString& operator[](int nIndex) const { return m_arrNames[(size_t)nIndex]; }
    // Puts the full path on top; a path already listed (in any case) moves there.
    void Add(LPCSTR lpszPathName);
    void Remove(int nIndex);
    void ReadList();
    void WriteList();
    // The menu text of a slot: "&n name", the name shortened to the display length.
    CString GetDisplayName(int nIndex) const;
    // Replaces the first recent-file item of the menu by the list's items (or, with an empty list,
    // by the item's original text, disabled).
    void UpdateMenu(CCmdUI* pCmdUI);

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    CString m_strOriginal;   // the first item's text before the list changed it
    int m_nMaxDisplayLength;

private:
    std::vector<CString> m_arrNames;
};
