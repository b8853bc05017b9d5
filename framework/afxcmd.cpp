/*
 * Finds the handler for a command, update request or notification in a target's message maps and
 * calls it with the arguments its signature code asks for. OnCmdMsg splits the code into message
 * and notification, FindMessageEntry walks the maps, and the entry's nSig picks the cast for the
 * call. An nSig that does not match the handler's real parameters would make that call undefined.
 */
#include "afxcmd.h"
#include "afxcmdui.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } };
    static const AFX_MSGMAP map = { NULL, entries };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
{
    // The walk goes from the class's own map to its bases, so a derived class's entry hides a base
    // entry for the same id.
    for (; pMap != NULL; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            UINT nEntryMessage = e->nMessage;
            if (nEntryMessage == 0xC000) // registered message: the number is in a variable
                nEntryMessage = *(const UINT*)e->nSig;
            if (nEntryMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return NULL;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMessage = WM_COMMAND;
    UINT nNotify = (UINT)nCode;
    // MAKELONG(NM_CLICK, WM_NOTIFY) is 0x004EFFFE: message 0x004E, code 0xFFFE. The update code is
    // tested first because its high word is not zero either.
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI && HIWORD(nCode) != 0) {
        nMessage = HIWORD(nCode);
        nNotify = LOWORD(nCode);
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMessage, nNotify, nID);
    if (e == NULL)
        return FALSE;
    if (pHandlerInfo != NULL) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = e->pfn;
        return TRUE;
    }
    switch (e->nSig) {
    case AfxSig_vv:
        AfxCallHandler<void>(this, e->pfn);
        return TRUE;
    case AfxSig_vw:
        AfxCallHandler<void, UINT>(this, e->pfn, nID);
        return TRUE;
    // The handler's own result is passed back, so its FALSE counts as not handled.
    case AfxSig_bw:
        return AfxCallHandler<BOOL, UINT>(this, e->pfn, nID);
    case AfxSig_cmdui: {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        // Cleared before the call, so only a ContinueRouting made by this handler turns the result
        // into FALSE.
        pCmdUI->m_bContinueRouting = FALSE;
        AfxCallHandler<void, CCmdUI*>(this, e->pfn, pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    case AfxSig_notify: {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        AfxCallHandler<void, NMHDR*, LRESULT*>(this, e->pfn, pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    }
    case AfxSig_notify_range: {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        AfxCallHandler<void, UINT, NMHDR*, LRESULT*>(this, e->pfn, nID, pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    }
    }
    return FALSE;
}
