// Saving a map document under a name chosen in the Save dialog.
#include "PlotDoc.h"
#include "SaveFilePrompt.h"
#include "core/services/utility.h"
#include <afxwin.h>

namespace {

// While this is NULL, DoSave leaves the choice of a name to the framework.
SaveFilePrompt g_savePrompt = NULL;

} // namespace

void SetSaveFilePrompt(SaveFilePrompt prompt)
{
    g_savePrompt = prompt;
}

SaveFilePrompt GetSaveFilePrompt()
{
    return g_savePrompt;
}

BOOL CPlotDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    if ((lpszPathName != NULL && *lpszPathName) || g_savePrompt == NULL)
        return COleDocument::DoSave(lpszPathName, bReplace);
    CString name = GetPathName();
    // A never-saved document titled "Map1" is proposed as "Map1.zvm"; with bReplace FALSE the
    // proposal stays empty.
    if (bReplace && name.IsEmpty()) {
        name = GetTitle();
        ForceExtension(name, ".zvm", FALSE);
    }
    // A refused prompt ends here, before the base class has written anything or changed the
    // document's path.
    if (!g_savePrompt(AfxGetMainWnd(), IDS_MAP_FILE_FILTER, "zvm", name))
        return FALSE;
    return COleDocument::DoSave(name, bReplace);
}
