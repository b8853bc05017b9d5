/*
 * Provides the fallback behaviour of the drawable host and holds the pointer to the host in use.
 * Object code reaches lists, undo, documents and dialogs through GetDrawableHost(), which answers
 * the built-in default until SetDrawableHost installs another. The defaults report that nothing is
 * known or recorded, or pass values through unchanged, so callers can run without a document.
 * Adding to a list is the exception: it raises an error.
 */
#include "DrawableHost.h"
#include "TEXTOBJ.h"
#include "area.h"
#include "curve.h"
#include "core/services/error.h"
#include "point.h"
#include "solid.h"
#include "bitmap.h"
#include "metafile.h"
#include <cstring>

void CDrawableHost::AddObject(DisplayList*, DisplayObject*)
{
    THROW_ERROR(-1);
}

void CDrawableHost::GetObjects(const DisplayList*, std::vector<DisplayObject*>* out)
{
    out->clear();
}

// There is no document to switch to, but the work itself must still be done.
void CDrawableHost::RunInDocument(CPlotDoc*, const std::function<void()>& run)
{
    run();
}

PlotLayer* CDrawableHost::GetListLayer(const DisplayList*)
{
    return NULL;
}

int CDrawableHost::GetLayerDisplayIndex(PlotLayer*)
{
    return -1;
}

WORD CDrawableHost::GetLayerMapType(PlotLayer*)
{
    return 0;
}

BOOL CDrawableHost::RecordCreated(DisplayObject*)
{
    return FALSE;
}

BOOL CDrawableHost::SaveObjectRect(DisplayObject*)
{
    return FALSE;
}

BOOL CDrawableHost::SaveString(CString*)
{
    return FALSE;
}

// Nothing keeps the object for an undo here, so it is destroyed at once and the caller must not
// touch it afterwards.
BOOL CDrawableHost::DeleteWithUndo(DisplayObject* object, POSITION)
{
    delete object;
    return TRUE;
}

// FALSE leaves a CDrawableUndoScope closed, so its End never calls EndUndo.
BOOL CDrawableHost::BeginUndo(UINT)
{
    return FALSE;
}

void CDrawableHost::EndUndo(BOOL) {}

CPlotDoc* CDrawableHost::GetCurrentDocument()
{
    return NULL;
}

// Leaves the output untouched, so a caller that ignores the result has to clear the structure
// first, as SetIDLabelText does.
BOOL CDrawableHost::GetDefaults(CPlotDoc*, DrawableDefaults*)
{
    return FALSE;
}

BOOL CDrawableHost::IsAddRegions(CPlotDoc*)
{
    return FALSE;
}

int CDrawableHost::GetProjectionState(CPlotDoc*)
{
    return DHP_NONE;
}

WORD CDrawableHost::GetDistUnits(CPlotDoc*)
{
    return 0;
}

WORD CDrawableHost::GetAreaUnits(CPlotDoc*)
{
    return 0;
}

double CDrawableHost::GetPendingTextRescale(CPlotDoc*)
{
    return 1.0;
}

void CDrawableHost::RemapBundles(CPlotDoc*, CPlotDoc*, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*) {}

// Goes through the virtual PageToMap, so a host that overrides only that one changes both
// conversions.
void CDrawableHost::PageToMapOrMetres(const tagGPOINT* page, tagGPOINT* out, int n)
{
    PageToMap(page, out, n);
}

void CDrawableHost::PageToMap(const tagGPOINT* page, tagGPOINT* out, int n)
{
    // The count is tested because a negative n would turn into a huge size; memmove allows the two
    // arrays to overlap.
    if (n > 0 && out != page)
        memmove(out, page, sizeof(tagGPOINT) * n);
}

BOOL CDrawableHost::MapToLonLat(tagGPOINT*, int)
{
    return FALSE;
}

void CDrawableHost::LonLatToMetres(tagGPOINT*, int)
{
}

double CDrawableHost::GetGreatCircleLength(const tagGPOINT*, int)
{
    return 0.0;
}

double CDrawableHost::ConvertFromMetres(int, double metres)
{
    return metres;
}

double CDrawableHost::ConvertAreaFromSquareMetres(int, double squareMetres)
{
    return squareMetres;
}

double CDrawableHost::DistanceToPageLength(const tagGPOINT*, double)
{
    return -1.0;
}

const char* CDrawableHost::GetExportFormat(CGDC*)
{
    return "";
}

void CDrawableHost::CopyFontBundleFields(FONTBUNDLE* dst, UINT mask, const FONTBUNDLE* src)
{
    if (mask)
        *dst = *src;
}

UINT CDrawableHost::EditLineAndFill(DisplayObject*)
{
    return 0;
}

UINT CDrawableHost::EditLine(LINEBUNDLE*, LINEENDSTYLE*)
{
    return 0;
}

UINT CDrawableHost::EditSymbol(SymbolSpec*)
{
    return 0;
}

BOOL CDrawableHost::EditFontAndText(FONTBUNDLE*, CString*)
{
    return FALSE;
}

static CDrawableHost s_defaultHost;
// Never NULL, so GetDrawableHost() can answer a reference without a test.
static CDrawableHost* s_pHost = &s_defaultHost;

CDrawableHost& GetDrawableHost()
{
    return *s_pHost;
}

// NULL brings the default host back. The pointer is only borrowed: the caller keeps the host alive
// while it is installed.
void SetDrawableHost(CDrawableHost* host)
{
    s_pHost = host ? host : &s_defaultHost;
}

// A new drawable class has to be added to this array, or the linker may leave its object file out
// of the program.
void RegisterDrawableClasses()
{
    // Naming the classes links their object files, whose class records register themselves.
    static CRuntimeClass* const classes[] = {RUNTIME_CLASS(DL_Area), RUNTIME_CLASS(DL_Curve),
                                             RUNTIME_CLASS(DL_Point), RUNTIME_CLASS(DL_Text),
                                             RUNTIME_CLASS(DL_Solid), RUNTIME_CLASS(DL_Bitmap), RUNTIME_CLASS(DL_Metafile)};
    // Written to a volatile, so that the compiler keeps the references and the linker the files.
    static CRuntimeClass* volatile linked;
    for (CRuntimeClass* c : classes)
        linked = c;
    InstallTextLabelAccess();
}
