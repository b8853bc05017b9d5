// Message maps: tables of the messages and commands a class handles, each entry with the handler's
// signature, so that one dispatcher can crack the message parameters and call the handler.
#pragma once
#include <windows.h>

class CCmdTarget;
class CCmdUI;

typedef void (CCmdTarget::*AFX_PMSG)();

// Handler signatures; the name says result and arguments.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_vv,          // void ()
    AfxSig_bv,          // BOOL ()
    AfxSig_vw,          // void (UINT)                      command ranges
    AfxSig_bw,          // BOOL (UINT)                      command ranges with a result
    AfxSig_cmdui,       // void (CCmdUI*)
    AfxSig_lwl,         // LRESULT (WPARAM, LPARAM)         ON_MESSAGE
    AfxSig_notify,      // void (NMHDR*, LRESULT*)          ON_NOTIFY, ON_NOTIFY_REFLECT
    AfxSig_notify_range,// void (UINT, NMHDR*, LRESULT*)
    AfxSig_is,          // int (LPCREATESTRUCT)             WM_CREATE
    AfxSig_vwii,        // void (UINT, int, int)            WM_SIZE
    AfxSig_vwp,         // void (UINT, CPoint)              mouse buttons and moves
    AfxSig_vwww,        // void (UINT, UINT, UINT)          keys and characters
    AfxSig_vW,          // void (CWnd*)                     focus, palette changed
    AfxSig_bD,          // BOOL (CDC*)                      WM_ERASEBKGND
    AfxSig_vwwx,        // void (UINT, UINT, CScrollBar*)   WM_HSCROLL, WM_VSCROLL
    AfxSig_bWww,        // BOOL (CWnd*, UINT, UINT)         WM_SETCURSOR
    AfxSig_iWww,        // int (CWnd*, UINT, UINT)          WM_MOUSEACTIVATE
    AfxSig_vWp,         // void (CWnd*, CPoint)             WM_CONTEXTMENU
    AfxSig_vMwb,        // void (CMenu*, UINT, BOOL)        WM_INITMENUPOPUP
    AfxSig_vwwh,        // void (UINT, UINT, HMENU)         WM_MENUSELECT
    AfxSig_vwWb,        // void (UINT, CWnd*, BOOL)         WM_ACTIVATE
    AfxSig_vbWW,        // void (BOOL, CWnd*, CWnd*)        WM_MDIACTIVATE
    AfxSig_vh,          // void (HDROP)                     WM_DROPFILES
    AfxSig_vmmi,        // void (MINMAXINFO*)               WM_GETMINMAXINFO
    AfxSig_bb,          // BOOL (BOOL)                      WM_NCACTIVATE
    AfxSig_vt,          // void (UINT_PTR)                  WM_TIMER
    AfxSig_hDWw,        // HBRUSH (CDC*, CWnd*, UINT)       WM_CTLCOLOR*
    AfxSig_vii,         // void (int, int)                  WM_MOVE
    AfxSig_vbw,         // void (BOOL, UINT)                WM_SHOWWINDOW
    AfxSig_vwl,         // void (UINT, LPARAM)              WM_SYSCOMMAND
    AfxSig_bwsp,        // BOOL (UINT, short, CPoint)       WM_MOUSEWHEEL (screen point)
    AfxSig_lp,          // LRESULT (CPoint)                 WM_NCHITTEST (screen point)
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;      // WM_COMMAND for commands and update handlers, WM_NOTIFY for notifications
    UINT nCode;         // control notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;           // command or control id (first of a range)
    UINT nLastID;       // last id of a range
    UINT_PTR nSig;      // an AfxSig
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command codes passed to OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)-1)

// Messages reflected from a parent to the child control that caused them.
#define WM_REFLECT_BASE 0xBC00
// The entry of all WM_CTLCOLOR* messages.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static_assert(sizeof(ThisClass) > 0, "complete class"); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } \
        }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

// The handler's type is checked against the signature, then stored as an AFX_PMSG
// (AfxMsgPfn, afxcmd.h); the dispatcher converts it back to the same type.
#define AFX_MSG_PFN(type, pfn) AfxMsgPfn(static_cast<type>(pfn))

// Commands and update handlers (handlers are members of the map's class).
#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_vv, \
      AFX_MSG_PFN(void (ThisClass::*)(), &ThisClass::memberFxn) },
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_vw, \
      AFX_MSG_PFN(void (ThisClass::*)(UINT), &ThisClass::memberFxn) },
#define ON_COMMAND_EX(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_bw, \
      AFX_MSG_PFN(BOOL (ThisClass::*)(UINT), &ThisClass::memberFxn) },
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_bw, \
      AFX_MSG_PFN(BOOL (ThisClass::*)(UINT), &ThisClass::memberFxn) },
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdui, \
      AFX_MSG_PFN(void (ThisClass::*)(CCmdUI*), &ThisClass::memberFxn) },
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), AfxSig_cmdui, \
      AFX_MSG_PFN(void (ThisClass::*)(CCmdUI*), &ThisClass::memberFxn) },
// A control's own WM_COMMAND notification, reflected back to it by its parent.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_COMMAND, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_vv, \
      AFX_MSG_PFN(void (ThisClass::*)(), &ThisClass::memberFxn) },
#define ON_EN_CHANGE_REFLECT(memberFxn) ON_CONTROL_REFLECT(EN_CHANGE, memberFxn)
// A control notification sent with WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    { WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_vv, \
      AFX_MSG_PFN(void (ThisClass::*)(), &ThisClass::memberFxn) },
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)

// WM_NOTIFY from a child control; the code is kept as a WORD, as OnCmdMsg receives it.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (UINT)(WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_notify, \
      AFX_MSG_PFN(void (ThisClass::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn) },
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (UINT)(WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_notify_range, \
      AFX_MSG_PFN(void (ThisClass::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn) },
// A control's own notification, reflected back to it by its parent.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_NOTIFY, (UINT)(WORD)(int)(wNotifyCode), 0, 0, AfxSig_notify, \
      AFX_MSG_PFN(void (ThisClass::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn) },

// Any message, and messages registered with RegisterWindowMessage (nMessageVariable is a UINT
// variable holding the registered number).
#define ON_MESSAGE(message, memberFxn) \
    { (UINT)(message), 0, 0, 0, AfxSig_lwl, \
      AFX_MSG_PFN(LRESULT (ThisClass::*)(WPARAM, LPARAM), &ThisClass::memberFxn) },
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, (UINT_PTR)&nMessageVariable, \
      AFX_MSG_PFN(LRESULT (ThisClass::*)(WPARAM, LPARAM), &ThisClass::memberFxn) },

// Window messages with the handler names and arguments of CWnd.
#define AFX_ON_WM(message, sig, type, memberFxn) \
    { (UINT)(message), 0, 0, 0, sig, AFX_MSG_PFN(type, &ThisClass::memberFxn) },
#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, AfxSig_is, int (ThisClass::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, AfxSig_vv, void (ThisClass::*)(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_ON_WM(WM_NCDESTROY, AfxSig_vv, void (ThisClass::*)(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, AfxSig_vv, void (ThisClass::*)(), OnClose)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, AfxSig_vv, void (ThisClass::*)(), OnPaint)
#define ON_WM_SIZE() AFX_ON_WM(WM_SIZE, AfxSig_vwii, void (ThisClass::*)(UINT, int, int), OnSize)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM(WM_LBUTTONUP, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM(WM_RBUTTONDBLCLK, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_NCLBUTTONDOWN() AFX_ON_WM(WM_NCLBUTTONDOWN, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONDBLCLK() AFX_ON_WM(WM_NCLBUTTONDBLCLK, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_SYSKEYDOWN() AFX_ON_WM(WM_SYSKEYDOWN, AfxSig_vwww, void (ThisClass::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_ON_WM(WM_SYSKEYUP, AfxSig_vwww, void (ThisClass::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_CAPTURECHANGED() AFX_ON_WM(WM_CAPTURECHANGED, AfxSig_vW, void (ThisClass::*)(CWnd*), OnCaptureChanged)
#define ON_WM_CANCELMODE() AFX_ON_WM(WM_CANCELMODE, AfxSig_vv, void (ThisClass::*)(), OnCancelMode)
// All WM_CTLCOLOR* messages, with the kind of control (CTLCOLOR_EDIT...).
#define ON_WM_CTLCOLOR() AFX_ON_WM(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_MOVE() AFX_ON_WM(WM_MOVE, AfxSig_vii, void (ThisClass::*)(int, int), OnMove)
#define ON_WM_SHOWWINDOW() AFX_ON_WM(WM_SHOWWINDOW, AfxSig_vbw, void (ThisClass::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_SYSCOMMAND() AFX_ON_WM(WM_SYSCOMMAND, AfxSig_vwl, void (ThisClass::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_MOUSEWHEEL() AFX_ON_WM(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL (ThisClass::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_NCHITTEST() AFX_ON_WM(WM_NCHITTEST, AfxSig_lp, LRESULT (ThisClass::*)(CPoint), OnNcHitTest)
#define ON_WM_RBUTTONUP() AFX_ON_WM(WM_RBUTTONUP, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, void (ThisClass::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_KEYDOWN() AFX_ON_WM(WM_KEYDOWN, AfxSig_vwww, void (ThisClass::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM(WM_KEYUP, AfxSig_vwww, void (ThisClass::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM(WM_CHAR, AfxSig_vwww, void (ThisClass::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, AfxSig_vW, void (ThisClass::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, AfxSig_vW, void (ThisClass::*)(CWnd*), OnKillFocus)
#define ON_WM_PALETTECHANGED() AFX_ON_WM(WM_PALETTECHANGED, AfxSig_vW, void (ThisClass::*)(CWnd*), OnPaletteChanged)
#define ON_WM_QUERYNEWPALETTE() AFX_ON_WM(WM_QUERYNEWPALETTE, AfxSig_bv, BOOL (ThisClass::*)(), OnQueryNewPalette)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, AfxSig_vt, void (ThisClass::*)(UINT_PTR), OnTimer)
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, AfxSig_bD, BOOL (ThisClass::*)(CDC*), OnEraseBkgnd)
#define ON_WM_HSCROLL() AFX_ON_WM(WM_HSCROLL, AfxSig_vwwx, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_ON_WM(WM_VSCROLL, AfxSig_vwwx, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_SETCURSOR() AFX_ON_WM(WM_SETCURSOR, AfxSig_bWww, BOOL (ThisClass::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_MOUSEACTIVATE() AFX_ON_WM(WM_MOUSEACTIVATE, AfxSig_iWww, int (ThisClass::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_CONTEXTMENU() AFX_ON_WM(WM_CONTEXTMENU, AfxSig_vWp, void (ThisClass::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_INITMENUPOPUP() AFX_ON_WM(WM_INITMENUPOPUP, AfxSig_vMwb, void (ThisClass::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() AFX_ON_WM(WM_MENUSELECT, AfxSig_vwwh, void (ThisClass::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_ACTIVATE() AFX_ON_WM(WM_ACTIVATE, AfxSig_vwWb, void (ThisClass::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_MDIACTIVATE() AFX_ON_WM(WM_MDIACTIVATE, AfxSig_vbWW, void (ThisClass::*)(BOOL, CWnd*, CWnd*), OnMDIActivate)
#define ON_WM_DROPFILES() AFX_ON_WM(WM_DROPFILES, AfxSig_vh, void (ThisClass::*)(HDROP), OnDropFiles)
#define ON_WM_GETMINMAXINFO() AFX_ON_WM(WM_GETMINMAXINFO, AfxSig_vmmi, void (ThisClass::*)(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_NCACTIVATE() AFX_ON_WM(WM_NCACTIVATE, AfxSig_bb, BOOL (ThisClass::*)(BOOL), OnNcActivate)
#define ON_WM_RENDERFORMAT() AFX_ON_WM(WM_RENDERFORMAT, AfxSig_vw, void (ThisClass::*)(UINT), OnRenderFormat)
#define ON_WM_RENDERALLFORMATS() AFX_ON_WM(WM_RENDERALLFORMATS, AfxSig_vv, void (ThisClass::*)(), OnRenderAllFormats)
#define ON_WM_DESTROYCLIPBOARD() AFX_ON_WM(WM_DESTROYCLIPBOARD, AfxSig_vv, void (ThisClass::*)(), OnDestroyClipboard)
