#include "ImaFnTab.h"
#include <cstring>
#include "GDC.h"
#include "GdcCreate.h"
#include "ImaFonts.h"

#define IMA_CHECK_SLOT(member, offset) static_assert(IMA_SLOT(member) == offset, #member)
IMA_CHECK_SLOT(CreateWindowGDC, 0x0C);
IMA_CHECK_SLOT(CreateScreenGDC, 0x10);
IMA_CHECK_SLOT(CreateDeviceGDC, 0x14);
IMA_CHECK_SLOT(CreateWmfGDC, 0x18);
IMA_CHECK_SLOT(CreateCompatibleGDC, 0x1C);
IMA_CHECK_SLOT(CreateNamedGDC, 0x20);
IMA_CHECK_SLOT(CloseMetafileGDC, 0x24);
IMA_CHECK_SLOT(Polyline, 0x84);
IMA_CHECK_SLOT(Polygon, 0x90);
IMA_CHECK_SLOT(PolyPolygon, 0x98);
IMA_CHECK_SLOT(Ellipse, 0xA0);
IMA_CHECK_SLOT(PolyMarker, 0xB8);
IMA_CHECK_SLOT(TextAt, 0x160);
IMA_CHECK_SLOT(CreateHdcGDC, 0x204);
IMA_CHECK_SLOT(SetSimulateHatch, 0x228);
IMA_CHECK_SLOT(SetCompatLevel, 0x244);
IMA_CHECK_SLOT(Metadata, 0x258);
IMA_CHECK_SLOT(CreateEmfGDC, 0x264);
IMA_CHECK_SLOT(SetLogPerInch, 0x288);
#undef IMA_CHECK_SLOT

namespace {

BOOL s_simulateHatch = FALSE;
int s_compatLevel = 2;
int s_logPerInch = 1000;

// A context over a handle that the caller keeps.
class Borrowed : public CGDC {
public:
    explicit Borrowed(_GDC* h) : CGDC(h) {}
    ~Borrowed() override { SetHGDC(nullptr); }
};

BOOL FnPolyline(_GDC* h, const tagGPOINT* p, int n) { return Borrowed(h).Polyline(p, n); }
BOOL FnPolygon(_GDC* h, const tagGPOINT* p, int n) { return Borrowed(h).Polygon(p, n); }
BOOL FnPolyPolygon(_GDC* h, const tagGPOINT* p, const UINT* c, int n) { return Borrowed(h).PolyPolygon(p, c, n); }
BOOL FnEllipse(_GDC* h, const tagGRECT* r) { return r && Borrowed(h).Ellipse(*r); }
BOOL FnPolyMarker(_GDC* h, const tagGPOINT* p, int n) { return Borrowed(h).PolyMarker(p, n); }
BOOL FnText(_GDC* h, const tagGPOINT* p, const char* t) { return p && Borrowed(h).TextOutA(*p, t); }
BOOL FnMetadata(_GDC* h, int code, const void* rec) { return Borrowed(h).Metadata(code, rec); }

} // namespace

BOOL ImaGetInfo(IMAINFO* info)
{
    if (!info || info->cbSize < sizeof(IMAINFO) || info->version > IMA_VERSION)
        return FALSE;
    info->libraryVersion = IMA_VERSION;
    return TRUE;
}

BOOL ImaInit(const IMAINITINFO* init, tagIMAFNTAB* t)
{
    if (!init || !t || init->version > IMA_VERSION)
        return FALSE;
    ImaLoadFonts();
    std::memset(t, 0, sizeof *t);
    t->cbSize = sizeof *t;
    t->version = IMA_VERSION;
    t->DeleteGDC = ImaDeleteGDC;
    t->CreateWindowGDC = ImaCreateWindowGDC;
    t->CreateScreenGDC = ImaCreateScreenGDC;
    t->CreateDeviceGDC = ImaCreateDeviceGDC;
    t->CreateWmfGDC = ImaCreateWmfGDC;
    t->CreateCompatibleGDC = ImaCreateCompatibleGDC;
    t->CreateNamedGDC = ImaCreateNamedGDC;
    t->CloseMetafileGDC = ImaCloseMetafileGDC;
    t->Polyline = FnPolyline;
    t->Polygon = FnPolygon;
    t->PolyPolygon = FnPolyPolygon;
    t->Ellipse = FnEllipse;
    t->PolyMarker = FnPolyMarker;
    t->TextAt = FnText;
    t->CreateHdcGDC = ImaCreateHdcGDC;
    t->Metadata = FnMetadata;
    t->CreateEmfGDC = ImaCreateEmfGDC;
    t->GetFontCount = ImaGetFontCount;
    t->GetFontRecord = ImaGetFontRecord;
    t->SetSimulateHatch = ImaSetSimulateHatch;
    t->SetCompatLevel = ImaSetCompatLevel;
    t->SetLogPerInch = ImaSetLogPerInch;
    return TRUE;
}

void ImaTerm()
{
    ImaFreeFonts();
}

void ImaSetSimulateHatch(BOOL simulate)
{
    s_simulateHatch = simulate ? TRUE : FALSE;
}

BOOL ImaGetSimulateHatch()
{
    return s_simulateHatch;
}

void ImaSetCompatLevel(int level)
{
    s_compatLevel = level;
}

int ImaGetCompatLevel()
{
    return s_compatLevel;
}

void ImaSetLogPerInch(int logPerInch)
{
    if (logPerInch > 0)
        s_logPerInch = logPerInch;
}

int ImaGetLogPerInch()
{
    return s_logPerInch;
}
