/*
 * Ties GDI handles to C++ objects through one shared map. Attach records an object as the
 * permanent owner of its handle, Detach and DeleteObject remove that record, and the destructor
 * frees a handle only while the map still names the object. The pen, brush, font and bitmap
 * functions make a handle and pass it to Attach. Temporary objects from FromHandle stand outside
 * this ownership.
 */
#include "afxgdi.h"
#include "afxapp.h"
#include "afxdc.h"
#include "afxexcept.h"
#include "afxhandlemap.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

CHandleMap<CGdiObject, HGDIOBJ>& GdiMap()
{
    // The map is allocated once and not deleted, so objects destroyed late in program exit can
    // still look themselves up. The lambda writes m_hObject directly instead of calling Attach,
    // which would make a temporary object permanent.
    static auto* s_pMap = new CHandleMap<CGdiObject, HGDIOBJ>([](CGdiObject* p, HGDIOBJ h) { p->m_hObject = h; });
    return *s_pMap;
}

} // namespace

void AfxDeleteTempGdiMap()
{
    GdiMap().DeleteTemp();
}

CGdiObject::~CGdiObject()
{
    // An object whose handle was since attached to another object is no longer named by the map
    // and must leave the handle to that one.
    if (m_hObject != NULL && GdiMap().LookupPermanent(m_hObject) == this)
        DeleteObject();
}

__attribute__((optimize("no-delete-null-pointer-checks"))) HGDIOBJ CGdiObject::GetSafeHandle() const
{
    // CRgn::CopyRgn arrives here with a null object. The attribute and the volatile pointer keep
    // the compiler from assuming that this is never null and dropping the test.
    const volatile CGdiObject* self = this;
    return self == NULL ? NULL : m_hObject;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return GdiMap().FromHandle(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // Overwriting a held handle would lose it and leave its map entry behind.
    if (hObject == NULL || m_hObject != NULL)
        return FALSE;
    m_hObject = hObject;
    GdiMap().SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    if (hObject != NULL && GdiMap().LookupPermanent(hObject) == this)
        GdiMap().RemoveHandle(hObject);
    m_hObject = NULL;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    // Detach runs first, so the map entry is gone before Windows can give the same handle value to
    // a new object.
    return ::DeleteObject(Detach());
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (!CreatePen(nPenStyle, nWidth, crColor))
        AfxThrowResourceException();
}

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor))
        AfxThrowResourceException();
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    HDC hDC = pDC != NULL ? pDC->m_hDC : ::GetDC(NULL);
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, lpszFaceName, sizeof lf.lfFaceName);
    // 720 is 72 points per inch times ten: 120 (12 points) at 96 dpi gives -16. The minus sign
    // asks for character height, without internal leading.
    lf.lfHeight = -MulDiv(nPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

int CPalette::GetEntryCount() const
{
    // For a palette GetObject stores just a WORD count; it stays 0 if the call fails.
    WORD nEntries = 0;
    ::GetObjectA(m_hObject, sizeof nEntries, &nEntries);
    return nEntries;
}
