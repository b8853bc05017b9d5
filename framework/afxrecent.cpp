/*
 * Keeps file paths newest first in a fixed number of slots and shows them as menu items. Used
 * slots come first and empty strings fill the rest, which tells WriteList and UpdateMenu where to
 * stop. ReadList and WriteList exchange the slots with the application's profile under numbered
 * entries, while UpdateMenu rebuilds the items from the text GetDisplayName makes.
 */
#include "afxrecent.h"
#include "afxapp.h"
#include "afxcmdui.h"
#include "afxmenu.h"

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nMaxDisplayLength(nMaxDispLen), m_arrNames((size_t)(nSize > 0 ? nSize : 0))
{
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    if (m_arrNames.empty() || lpszPathName == NULL || *lpszPathName == 0)
        return;
    char szFull[MAX_PATH];
    DWORD n = GetFullPathNameA(lpszPathName, sizeof szFull, szFull, NULL);
    CString path = (n > 0 && n < sizeof szFull) ? CString(szFull) : CString(lpszPathName);
    // A path not yet listed counts as found in the last slot, so the shift below drops the oldest
    // name.
    size_t nFound = m_arrNames.size() - 1;
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        if (m_arrNames[i].CompareNoCase(path) == 0) {
            nFound = i;
            break;
        }
    }
    // Runs from the back so that no name is overwritten before it is copied: adding C to A, B, C,
    // D gives C, A, B, D.
    for (size_t i = nFound; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    // Erasing closes the gap, and the new empty slot keeps the list's size constant.
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.push_back(CString());
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, (int)i + 1);
        m_arrNames[i] = pApp->GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    // Clearing the section first removes entries left from a longer list.
    pApp->WriteProfileString(m_strSectionName, NULL, NULL);
    for (size_t i = 0; i < m_arrNames.size() && !m_arrNames[i].IsEmpty(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, (int)i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}

CString CRecentFileList::GetDisplayName(int nIndex) const
{
    CString path = (*this)[nIndex];
    char szDir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof szDir, szDir);
    CString dir = (n > 0 && n < sizeof szDir) ? CString(szDir) : CString();
    if (!dir.IsEmpty() && dir.Right(1) != "\\")
        dir += '\\';
    // In C:\Maps, C:\Maps\a.txt becomes a.txt, but C:\Maps\Old\a.txt keeps its folder because a
    // separator remains.
    if (!dir.IsEmpty() && path.GetLength() > dir.GetLength() && path.Left(dir.GetLength()).CompareNoCase(dir) == 0 &&
        path.Mid(dir.GetLength()).Find('\\') < 0)
        path = path.Mid(dir.GetLength());
    if (path.GetLength() > m_nMaxDisplayLength) {
        int nSlash = path.ReverseFind('\\');
        CString name = path.Mid(nSlash + 1);
        int nRoot = path.Find('\\');
        // C:\Data\Old\a.txt becomes C:\...\a.txt; the name itself is not cut, however long.
        path = (nRoot >= 0 && nRoot < nSlash ? path.Left(nRoot + 1) : CString()) + "...\\" + name;
    }
    // A single & would mark a mnemonic. Doubling comes after the length test, so it does not count
    // there.
    path.Replace("&", "&&");
    CString text;
    text.Format("&%d %s", nIndex + 1, (LPCSTR)path);
    return text;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (pMenu == NULL)
        return;
    // Must be read before the first ModifyMenu, which overwrites the text.
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    // Takes out the items a former update inserted, or they would pile up; the first stays as the
    // anchor.
    for (int i = 1; i < GetSize(); ++i)
        pMenu->DeleteMenu(m_nStart + (UINT)i, MF_BYCOMMAND);
    if (GetSize() == 0 || m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pMenu->ModifyMenu(pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING, pCmdUI->m_nID, m_strOriginal);
        pCmdUI->Enable(FALSE);
        pCmdUI->m_nIndexMax = (UINT)pMenu->GetMenuItemCount();
        return;
    }
    UINT nIndex = pCmdUI->m_nIndex;
    for (int i = 0; i < GetSize() && !m_arrNames[(size_t)i].IsEmpty(); ++i) {
        CString text = GetDisplayName(i);
        if (i == 0)
            pMenu->ModifyMenu(nIndex, MF_BYPOSITION | MF_STRING, m_nStart, text);
        else
            pMenu->InsertMenu(nIndex + (UINT)i, MF_BYPOSITION | MF_STRING, m_nStart + (UINT)i, text);
        // With nIndex 5 and three names, position 5 is changed, 6 and 7 are inserted, and m_nIndex
        // ends at 7.
        pCmdUI->m_nIndex = nIndex + (UINT)i;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->m_nIndexMax = (UINT)pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}
