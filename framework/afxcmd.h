// CCmdTarget: the base of every class that receives commands through a message map.
#pragma once
#include "afxobject.h"
#include "afxmsg.h"
#include <type_traits>

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// The pExtra of OnCmdMsg for WM_NOTIFY handlers.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Looks nID up in the message map chain. nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra the
    // CCmdUI), a control notification code, or MAKELONG(code, WM_NOTIFY) (pExtra an AFX_NOTIFY).
    // With pHandlerInfo the handler is only reported, not called. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

public:
    // The first entry of the chain from pMap matching the message, code and id, or NULL.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);
};

template <class R, class C, class... A>
AFX_PMSG AfxMsgPfn(R (C::*pfn)(A...))
{
    static_assert(std::is_base_of<CCmdTarget, C>::value, "message handlers belong to command targets");
    return reinterpret_cast<AFX_PMSG>(static_cast<R (CCmdTarget::*)(A...)>(pfn));
}

// Calls an entry's handler with the arguments of its signature.
template <class R, class... A>
R AfxCallHandler(CCmdTarget* pTarget, AFX_PMSG pfn, A... args)
{
    return (pTarget->*reinterpret_cast<R (CCmdTarget::*)(A...)>(pfn))(args...);
}
