/*
 * Wraps the common toolbar control as a control bar. LoadToolBar reads the resource, sets the
 * sizes, adds the bitmap and then creates the buttons, and the order matters because the image
 * count is derived from the image width. The control itself holds the button data: the getters
 * query it by index, and the setters read a TBBUTTON, change it and put it back through SetButton.
 * Layout measures the button rectangles after wrapping them for the orientation, while command
 * updates and hot-item notices link the buttons to the frame.
 */
#include "afxtoolbar.h"
#include "afxapp.h"
#include "afxcmdui.h"
#include "afxframe.h"
#include <commctrl.h>
#include <vector>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_NOTIFY_REFLECT(TBN_HOTITEMCHANGE, OnHotItemChange)
END_MESSAGE_MAP()

namespace {

// The toolbar resource: version 1, button bitmap size, the command ids.
struct ToolBarResource
{
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
    // WORD items[wItemCount]
};

// Turns command updates into toolbar messages addressed by command id. OnUpdateCmdUI must set
// m_pOther to the toolbar and m_nID to the button's command before it calls DoUpdate.
class CToolCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        m_pOther->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn ? TRUE : FALSE, 0));
    }
    void SetCheck(int nCheck) override
    {
        // Both states are sent each time so that the old one is cleared: 0 gives neither, 1
        // checked, 2 indeterminate.
        m_pOther->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck == 1, 0));
        m_pOther->SendMessage(TB_INDETERMINATE, m_nID, MAKELPARAM(nCheck == 2, 0));
    }
    void SetText(LPCSTR) override {}
};

} // namespace

// The button is 7 larger than the image each way, the same margin that LoadToolBar adds.
CToolBar::CToolBar() : m_sizeButton(23, 22), m_sizeImage(16, 15), m_bVertical(FALSE)
{
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&icc);
    m_dwStyle = dwStyle & CBRS_ALL;
    // The rectangle carries four separate border widths, not a position. Create passes the current
    // ones, which leaves them unchanged.
    m_cxLeftBorder = rcBorders.left;
    m_cyTopBorder = rcBorders.top;
    m_cxRightBorder = rcBorders.right;
    m_cyBottomBorder = rcBorders.bottom;
    // The CCS flags keep the control from aligning and sizing itself to its parent, which would
    // work against the bar layout.
    DWORD dwWindowStyle = WindowStyleOf(dwStyle) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER |
                          CCS_NORESIZE;
    if (m_dwStyle & CBRS_TOOLTIPS)
        dwWindowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, NULL, dwWindowStyle, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                        (HMENU)(UINT_PTR)nID))
        return FALSE;
    // The control needs the structure size before any button is added, since it uses it to tell
    // which TBBUTTON layout the caller has.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Sizes chosen before the window existed were only stored, so they are sent to the control
    // here.
    SetSizes(m_sizeButton, m_sizeImage);
    AttachToFrame(pParentWnd);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd != NULL) {
        SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
        SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    }
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(nIDResource), MAKEINTRESOURCEA(241)); // RT_TOOLBAR
    HGLOBAL hGlobal = hRsrc != NULL ? ::LoadResource(hInst, hRsrc) : NULL;
    const ToolBarResource* pData = hGlobal != NULL ? (const ToolBarResource*)::LockResource(hGlobal) : NULL;
    DWORD cbData = hRsrc != NULL ? ::SizeofResource(hInst, hRsrc) : 0;
    // The data must cover the header and the ids it announces: 5 ids need 8 + 5 * 2 = 18 bytes.
    if (pData == NULL || pData->wVersion != 1 || cbData < sizeof(ToolBarResource) ||
        cbData < sizeof(ToolBarResource) + pData->wItemCount * sizeof(WORD))
        return FALSE;
    const WORD* pItems = (const WORD*)(pData + 1);
    std::vector<UINT> ids(pItems, pItems + pData->wItemCount);
    // This has to precede LoadBitmap, which divides by the image width. A 16 x 15 image gives a 23
    // x 22 button.
    SetSizes(CSize(pData->wWidth + 7, pData->wHeight + 7), CSize(pData->wWidth, pData->wHeight));
    if (!LoadBitmap(nIDResource))
        return FALSE;
    return SetButtons(ids.data(), (int)ids.size());
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    HBITMAP hBitmap = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0,
                                            LR_LOADMAP3DCOLORS);
    if (hBitmap == NULL)
        return FALSE;
    BITMAP bm = {};
    ::GetObjectA(hBitmap, sizeof bm, &bm);
    // With a NULL instance the control takes the second member as a bitmap handle instead of a
    // resource id.
    TBADDBITMAP add = { NULL, (UINT_PTR)hBitmap };
    // The bitmap is a horizontal strip: 64 pixels at 16 per image make 4 images. A width of zero
    // gives 0 rather than a division by zero.
    int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
    return SendMessage(TB_ADDBITMAP, (WPARAM)nImages, (LPARAM)&add) != -1;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    // The buttons are replaced, not appended to; deleting index 0 repeatedly works because the
    // rest move down.
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons((size_t)nIDCount);
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON& b = buttons[(size_t)i];
        UINT nID = lpIDArray != NULL ? lpIDArray[i] : ID_SEPARATOR;
        b.idCommand = (int)nID;
        b.fsState = TBSTATE_ENABLED;
        // A separator uses up no image, so the ids A, ID_SEPARATOR, B get images 0, none and 1.
        // Its iBitmap is a width in pixels.
        if (nID == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            b.iBitmap = 6;
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.iBitmap = iImage++;
        }
    }
    return nIDCount == 0 || SendMessage(TB_ADDBUTTONSA, (WPARAM)nIDCount, (LPARAM)buttons.data()) != 0;
}

int CToolBar::GetCount() const
{
    return (int)SendMessage(TB_BUTTONCOUNT);
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return (int)SendMessage(TB_COMMANDTOINDEX, nIDFind);
}

BOOL CToolBar::GetButton(int nIndex, TBBUTTON* pButton) const
{
    *pButton = TBBUTTON();
    return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)pButton);
}

// Replaces a button by deleting it and inserting the new one at the same index, so the other
// indexes end up unchanged. The frame lays out again because the bar's size may differ.
void CToolBar::SetButton(int nIndex, const TBBUTTON& button)
{
    SendMessage(TB_DELETEBUTTON, (WPARAM)nIndex);
    SendMessage(TB_INSERTBUTTONA, (WPARAM)nIndex, (LPARAM)&button);
    if (m_pDockSite != NULL)
        m_pDockSite->RecalcLayout();
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button;
    return GetButton(nIndex, &button) ? (UINT)button.idCommand : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button;
    if (!GetButton(nIndex, &button))
        return 0;
    // The XOR flips only the enabled bit, so a plain enabled button reads as 0 in the high word
    // and a disabled one as TBBS_DISABLED. The setters apply the same XOR to get the control's
    // state back.
    return MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON button;
    if (!GetButton(nIndex, &button))
        return;
    button.fsStyle = (BYTE)LOWORD(nStyle);
    button.fsState = (BYTE)(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    SetButton(nIndex, button);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON button;
    // GetButton clears the structure first, so a failed read normally yields id 0, image 0 and the
    // style TBBS_DISABLED.
    GetButton(nIndex, &button);
    nID = (UINT)button.idCommand;
    nStyle = MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
    iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON button;
    if (!GetButton(nIndex, &button))
        return;
    button.idCommand = (int)nID;
    button.fsStyle = (BYTE)LOWORD(nStyle);
    button.fsState = (BYTE)(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    button.iBitmap = iImage;
    SetButton(nIndex, button);
}

void CToolBar::SetWrapped(BOOL bVertical)
{
    // CalcFixedLayout calls this on every measurement; the rows are rearranged only when the
    // orientation changes.
    if (bVertical == m_bVertical)
        return;
    m_bVertical = bVertical;
    // One button per row, or all in one.
    int nButtons = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (!(GetButtonStyle(i) & TBSTYLE_SEP))
            ++nButtons;
    RECT rc;
    // Separators do not count as rows, so three buttons and a separator ask for 3. TRUE lets the
    // control use more rows if it cannot make exactly that many.
    SendMessage(TB_SETROWS, MAKEWPARAM(bVertical ? (nButtons > 0 ? nButtons : 1) : 1, TRUE), (LPARAM)&rc);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Wrapping moves the buttons, so it must come before their rectangles are read.
    SetWrapped(!bHorz);
    CRect rcAll;
    int nCount = GetCount();
    for (int i = 0; i < nCount; ++i) {
        CRect rc;
        GetItemRect(i, &rc);
        rcAll.UnionRect(&rcAll, &rc);
    }
    // Taking right and bottom rather than width and height keeps the control's own indent before
    // the first button in the size.
    CSize size(rcAll.right + m_cxLeftBorder + m_cxRightBorder, rcAll.bottom + m_cyTopBorder + m_cyBottomBorder);
    // An empty bar has no rectangles to measure, so it keeps one button's thickness and no length.
    if (nCount == 0)
        size = bHorz ? CSize(0, m_sizeButton.cy) : CSize(m_sizeButton.cx, 0);
    // Only the length along the bar is stretched; the thickness stays as measured.
    if (bStretch)
        (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button;
        // Separators have no command to update, and an index that cannot be read is passed over.
        if (!GetButton((int)state.m_nIndex, &button) || (button.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nID = (UINT)button.idCommand;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CToolBar::OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!(m_dwStyle & CBRS_FLYBY) || m_pDockSite == NULL)
        return;
    const NMTBHOTITEM* pHot = (const NMTBHOTITEM*)pNMHDR;
    // The command id doubles as the id of its prompt string. Leaving the toolbar brings back the
    // idle message, and the zero result lets the hot item change.
    m_pDockSite->SetMessageText((pHot->dwFlags & HICF_LEAVING) ? (UINT)AFX_IDS_IDLEMESSAGE : (UINT)pHot->idNew);
}
