// Pasting the standard clipboard formats: a text object, a metafile object (or the metafile
// broken apart into objects), a bitmap object; each placed by the user on the current layer.
#include "Clipboard.h"
#include "ClipboardParts.h"
#include "PastePlacement.h"
#include "PlotView.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/bitmap.h"
#include "core/objects/metafile.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Set through SetMetafileBreaker. While it is NULL, PasteMetafileAsObjects returns FALSE before
// asking for a place.
MetafileBreaker s_breaker = NULL;

// The test is strictly greater: 1000 pasted objects get no freeze marker, 1001 do.
const int kFreezeAbove = 1000;

int TwoInches()
{
    return 2 * CAppSettings::GetLogPerInch();
}

int RoundSaturated(double x)
{
    // NaN fails comparison with itself and becomes 0. The limits are tested before lround, whose
    // result is unspecified when the value does not fit a long. So 2.5 gives 3, -2.5 gives -3 and
    // 1e12 gives INT_MAX.
    if (!(x == x))
        return 0;
    return x >= INT_MAX ? INT_MAX : x <= INT_MIN ? INT_MIN : (int)std::lround(x);
}

tagGRECT ToGRect(const RECT& r)
{
    return {(double)r.left, (double)r.top, (double)r.right, (double)r.bottom};
}

// The clipboard text of a block, bounded by the block's size.
std::string BlockText(HANDLE data)
{
    const SIZE_T size = GlobalSize(data);
    const char* p = (const char*)GlobalLock(data);
    std::string text;
    if (p) {
        // The text may lack a terminator, so the search for one stops at the block's size. A block
        // that cannot be locked gives an empty string, which PasteText treats as nothing to paste.
        text.assign(p, strnlen(p, size));
        GlobalUnlock(data);
    }
    return text;
}

// The text with braces and backslashes escaped, as the text object reads them.
std::string EscapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // For example a{b} becomes a\{b\}. The backslash itself is escaped too, or one in the
        // pasted text would be read as the start of an escape.
        if (c == '{' || c == '}' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Places a width x height rectangle and readies the layer for the new object.
class CPasteSteps
{
public:
    // Tracks the placement first and touches the layer afterwards, so a cancel leaves the old
    // selection as it was. A side of zero or less is refused without asking the user.
    CPasteSteps(HWND view, int width, int height)
    {
        if (!GetPasteTarget(&m_pDoc, &m_pLayer) || width <= 0 || height <= 0)
            return;
        m_bPlaced = TrackPastePlacement(view, width, height, &m_placed, IDS_PLACE_PASTE);
        if (m_bPlaced) {
            // Held by pointer because it must exist only after a successful placement, and then
            // last until the paste routine ends, past the selection of the new object.
            m_pHandles = new CSelectionHandlesGuard(TRUE);
            m_pLayer->GetObjectList()->DeselectAll(TRUE);
        }
    }
    ~CPasteSteps() { delete m_pHandles; }

    // Check this before using the accessors below: without a target the layer is NULL and List
    // would dereference it, and without a placement the rectangle is empty.
    BOOL IsPlaced() const { return m_bPlaced; }
    const RECT& Placed() const { return m_placed; }
    tagGRECT PlacedG() const { return ToGRect(m_placed); }
    DisplayList* List() const { return m_pLayer->GetObjectList(); }
    PlotLayer* Layer() const { return m_pLayer; }
    CPlotDoc* Doc() const { return m_pDoc; }

private:
    CPlotDoc* m_pDoc = NULL;
    PlotLayer* m_pLayer = NULL;
    RECT m_placed = {};
    BOOL m_bPlaced = FALSE;
    CSelectionHandlesGuard* m_pHandles = NULL;
};

// The degenerate-extent rules of a broken-apart metafile: zero sides made usable.
void WidenDegenerateUnion(tagGRECT* u)
{
    // A point is widened around itself: at x = 10, if NextNiceValue gives 12, left becomes 20 - 12
    // = 8 and the width runs from 8 to 12. A vertical line gets its height as width: x = 10 with y
    // from 0 to 40 becomes -10 to 30.
    if (u->right <= u->left) {
        if (u->bottom <= u->top) {
            u->right = NextNiceValue(u->left, 2);
            // If the next value is not larger, both sides stay equal here and the 0.1 step below
            // opens them.
            if (u->right <= u->left)
                u->right = u->left;
            u->left = 2 * u->left - u->right;
        } else {
            const double half = (u->bottom - u->top) / 2;
            u->left -= half;
            u->right += half;
        }
        if (u->right <= u->left) {
            u->left -= 0.1;
            u->right += 0.1;
        }
    }
    // The height comes second because it is taken from the width already made usable. A horizontal
    // line from x = 0 to 100 at y = 50 gets y from 0 to 100.
    if (u->bottom <= u->top) {
        const double half = (u->right - u->left) / 2;
        u->top -= half;
        u->bottom += half;
        if (u->bottom <= u->top)
            u->bottom = u->top + 0.1;
    }
}

} // namespace

void SetMetafileBreaker(MetafileBreaker breaker)
{
    s_breaker = breaker;
}

BOOL HasMetafileBreaker()
{
    return s_breaker != NULL;
}

BOOL GetPasteTarget(CPlotDoc** doc, PlotLayer** layer)
{
    *doc = GetCurrentPlotDoc(TRUE);
    *layer = *doc ? (*doc)->m_layers.m_pCurrent : NULL;
    // Both outputs are written even on failure; the layer is NULL when there is no document or no
    // current layer.
    return *layer != NULL;
}

void AdoptPastedObject(DisplayObject* object)
{
    // For a single object that the caller has already created on the layer's list; the creation is
    // recorded first, then the object is selected.
    UndoObjectCreated(object);
    object->Select(FALSE, FALSE, TRUE, TRUE);
}

int MovePastedObjects(DisplayList* scratch, PlotLayer* layer, RECT* dirty)
{
    DisplayList* list = layer->GetObjectList();
    int n = 0;
    // Taking the head and adding at the end keeps the scratch order on the layer. Each object
    // leaves the scratch list before it joins the other, so it is not in both, and the scratch
    // list ends empty.
    while (!scratch->IsEmpty()) {
        DisplayObject* object = scratch->GetFirstObject();
        scratch->RemoveAt(scratch->GetHeadPosition(), object);
        list->InsertAfter(NULL, object);
        object->ApplyTypeVisibility();
        // ID labels are left unselected unless they already are selected, so they go along with
        // their object without joining the selection.
        if (!object->IsSelected() && !object->IsIDLabel())
            object->Select(FALSE, FALSE, FALSE, FALSE);
        UndoObjectCreated(object);
        UnionRect(dirty, dirty, &object->m_rect);
        ++n;
    }
    // Selection and extent are marked stale once for the whole batch, after the last object is in.
    list->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
    if (n > kFreezeAbove)
        UndoAddFreezeMarker();
    return n;
}

BOOL GetEnhMetafileSize(HENHMETAFILE metafile, SIZE* out)
{
    ENHMETAHEADER header;
    if (!metafile || !GetEnhMetaFileHeader(metafile, sizeof header, &header))
        return FALSE;
    // The frame is in hundredths of a millimetre. At 1000 page units per inch, a frame 2540 wide
    // gives 1000. The subtraction is done in double so that extreme frames cannot overflow. An
    // empty frame still returns TRUE; CPasteSteps refuses it.
    out->cx = HimetricToLogical((double)header.rclFrame.right - header.rclFrame.left);
    out->cy = HimetricToLogical((double)header.rclFrame.bottom - header.rclFrame.top);
    return TRUE;
}

BOOL GetMetafilePictSize(const METAFILEPICT* picture, SIZE* out)
{
    if (picture->mm != MM_ISOTROPIC && picture->mm != MM_ANISOTROPIC)
        return REPORT_ERROR(5037), FALSE;
    const double x = picture->xExt, y = picture->yExt;
    // Two positive extents are a real size in hundredths of a millimetre. A zero extent says
    // nothing about size, so the picture becomes a two-inch square. Other sign combinations fall
    // through to the aspect ratio.
    if (x > 0 && y > 0) {
        out->cx = HimetricToLogical(x);
        out->cy = HimetricToLogical(y);
    } else if (x == 0 || y == 0) {
        out->cx = out->cy = TwoInches();
    } else {
        // Only the aspect ratio: the larger side is two inches.
        const double ax = std::fabs(x), ay = std::fabs(y);
        // Neither side is zero here, so the divisions are sound. Extents of -400 by -200 give two
        // inches by one.
        if (ax >= ay) {
            out->cx = TwoInches();
            out->cy = RoundSaturated(TwoInches() * ay / ax);
        } else {
            out->cy = TwoInches();
            out->cx = RoundSaturated(TwoInches() * ax / ay);
        }
    }
    return TRUE;
}

BOOL PasteText(HWND view, HANDLE data)
{
    const std::string text = BlockText(data);
    // Empty text is not a failure: nothing is created and the result is TRUE.
    if (text.empty())
        return TRUE;
    CPlotDoc* doc;
    PlotLayer* layer;
    if (!GetPasteTarget(&doc, &layer))
        return FALSE;
    const std::string escaped = EscapeText(text);
    FONTBUNDLE font = doc->m_defFont;
    // Clears the low four attribute bits in a local copy; the document's default font keeps them.
    font.attrib &= ~0xF;
    // Measured as a text at the origin of a scratch list.
    SIZE size;
    {
        // The size must be known before placement can start. The probe is built with undo
        // suspended, so measuring leaves no entry, and its rectangle is read before the scratch
        // list goes out of scope.
        DisplayList scratch;
        SuspendUndo();
        const tagGPOINT origin = {0, 0};
        DL_Text* probe = CreateText(&scratch, DO_TEXT, &origin, 0.0, &font, escaped.c_str(), 0, 1);
        ResumeUndo();
        if (!probe)
            return FALSE;
        size.cx = RoundSaturated((double)probe->m_rect.right - probe->m_rect.left);
        size.cy = RoundSaturated((double)probe->m_rect.bottom - probe->m_rect.top);
    }
    // CPasteSteps refuses sides below 1, so text that measures zero wide is placed one unit wide.
    CPasteSteps steps(view, std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy));
    if (!steps.IsPlaced())
        return FALSE;
    const tagGPOINT anchor = {(double)steps.Placed().left, (double)steps.Placed().top};
    DL_Text* object = CreateText(steps.List(), DO_TEXT, &anchor, 0.0, &font, escaped.c_str(), 0, 3);
    if (!object)
        return FALSE;
    AdoptPastedObject(object);
    return TRUE;
}

BOOL PasteEnhMetafile(HWND view, HANDLE data)
{
    SIZE size;
    if (!GetEnhMetafileSize((HENHMETAFILE)data, &size))
        return FALSE;
    CPasteSteps steps(view, size.cx, size.cy);
    if (!steps.IsPlaced())
        return FALSE;
    // The caller's metafile is left alone and the object gets a copy, made after placement so a
    // cancel costs nothing. If the object cannot be created, the copy is deleted here.
    HENHMETAFILE copy = CopyEnhMetaFileA((HENHMETAFILE)data, NULL);
    if (!copy)
        return REPORT_ERROR(5001), FALSE;
    const tagGRECT rect = steps.PlacedG();
    DL_Metafile* object = CreateEnhMetafileObject(steps.List(), copy, &rect, 3);
    if (!object) {
        DeleteEnhMetaFile(copy);
        return FALSE;
    }
    AdoptPastedObject(object);
    return TRUE;
}

BOOL PasteMetafilePict(HWND view, HANDLE data)
{
    // The size is checked before the structure is read, so a block that is too short is reported
    // instead of read past its end.
    if (GlobalSize(data) < sizeof(METAFILEPICT))
        return REPORT_ERROR(5027), FALSE;
    const METAFILEPICT* p = (const METAFILEPICT*)GlobalLock(data);
    if (!p)
        return REPORT_ERROR(5027), FALSE;
    // A local copy of the structure lets the block be unlocked before the user starts placing.
    const METAFILEPICT picture = *p;
    GlobalUnlock(data);
    SIZE size;
    if (!GetMetafilePictSize(&picture, &size))
        return FALSE;
    CPasteSteps steps(view, size.cx, size.cy);
    if (!steps.IsPlaced())
        return FALSE;
    HMETAFILE copy = picture.hMF ? CopyMetaFileA(picture.hMF, NULL) : NULL;
    if (!copy)
        return REPORT_ERROR(5001), FALSE;
    const tagGRECT rect = steps.PlacedG();
    DL_Metafile* object = CreateMetafileObject(steps.List(), copy, &rect, 3);
    if (!object) {
        DeleteMetaFile(copy);
        return FALSE;
    }
    AdoptPastedObject(object);
    return TRUE;
}

BOOL PasteDib(HWND view, HANDLE data)
{
    const SIZE_T n = GlobalSize(data);
    const void* source = GlobalLock(data);
    if (!source)
        return FALSE;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n);
    void* target = copy ? GlobalLock(copy) : NULL;
    if (target) {
        memcpy(target, source, n);
        GlobalUnlock(copy);
    }
    GlobalUnlock(data);
    ZVBitmap image;
    // The test of target comes first, so a block that was not filled is not handed to the image.
    // On either failure the copy is freed here.
    if (!target || !image.ChangeFromDIB(copy)) {
        if (copy)
            GlobalFree(copy);
        return FALSE;
    }
    _ZVBITMAPINFO info;
    if (!image.GetBitmapInfo(&info))
        return FALSE;
    const POINT* screen = CAppSettings::GetScreenResolution();
    const double perInch = CAppSettings::GetLogPerInch();
    // Pixels become page units through the screen resolution: 192 pixels at 96 per inch and 1000
    // units per inch give 2000. The lower bound of 1 keeps a zero resolution from dividing by
    // zero.
    const int w = RoundSaturated(info.width * perInch / std::max<LONG>(1, screen->x));
    const int h = RoundSaturated(info.height * perInch / std::max<LONG>(1, screen->y));
    CPasteSteps steps(view, w, h);
    if (!steps.IsPlaced())
        return FALSE;
    const tagGRECT rect = steps.PlacedG();
    DL_Bitmap* object = CreateBitmapObject(steps.List(), image, &rect, 3);
    if (!object)
        return FALSE;
    AdoptPastedObject(object);
    return TRUE;
}

BOOL PasteMetafileAsObjects(HWND view, HANDLE data, BOOL enhanced)
{
    SIZE size;
    if (enhanced) {
        if (!GetEnhMetafileSize((HENHMETAFILE)data, &size))
            return FALSE;
    } else {
        // A block that is too small and one that cannot be locked both give NULL and the same
        // report.
        const METAFILEPICT* p = GlobalSize(data) >= sizeof(METAFILEPICT) ? (const METAFILEPICT*)GlobalLock(data) : NULL;
        if (!p)
            return REPORT_ERROR(5027), FALSE;
        const METAFILEPICT picture = *p;
        GlobalUnlock(data);
        if (!GetMetafilePictSize(&picture, &size))
            return FALSE;
    }
    if (!s_breaker)
        return FALSE;
    CPasteSteps steps(view, size.cx, size.cy);
    if (!steps.IsPlaced())
        return FALSE;
    DisplayList scratch;
    // Undo stays suspended through breaking apart, scaling and moving. Each way out from here on
    // must call ResumeUndo once, including the rethrow below.
    SuspendUndo();
    BOOL ok = FALSE;
    try {
        ok = s_breaker(data, (BYTE)(enhanced ? 1 : 0), &scratch);
    } catch (...) {
        ResumeUndo();
        throw;
    }
    if (ok && scratch.IsEmpty()) {
        REPORT_ERROR(5062);
        ok = FALSE;
    }
    tagGRECT u = {0, 0, 0, 0};
    if (ok) {
        // The first rectangle is taken as it is. Starting from the zero rectangle would pull in
        // the origin: objects from 500 to 600 would measure 0 to 600.
        bool first = true;
        for (POSITION pos = scratch.GetHeadPosition(); pos;) {
            const RECT& r = scratch.GetNextObject(pos)->m_rect;
            if (first) {
                u = ToGRect(r);
                first = false;
            } else {
                u.left = std::min(u.left, (double)r.left);
                u.top = std::min(u.top, (double)r.top);
                u.right = std::max(u.right, (double)r.right);
                u.bottom = std::max(u.bottom, (double)r.bottom);
            }
        }
        if (u.right < u.left || u.bottom < u.top) {
            REPORT_ERROR(5063);
            ok = FALSE;
        }
    }
    if (!ok) {
        ResumeUndo();
        return FALSE;
    }
    // After this both sides of the union are positive, which the divisions below depend on.
    WidenDegenerateUnion(&u);
    const RECT& placed = steps.Placed();
    double sx = (placed.right - placed.left) / (u.right - u.left);
    double sy = (placed.bottom - placed.top) / (u.bottom - u.top);
    // A placed side of zero would flatten the objects, so that direction keeps its size.
    if (sx == 0)
        sx = 1.0;
    if (sy == 0)
        sy = 1.0;
    GMAT2 m;
    m.SetIdentity();
    // The steps run in this order: the union's corner to the origin, then scale, then to the
    // placed corner. With the union from 50 to 250, placed from 300 to 700, sx is 2 and x = 100
    // goes to 50, 100, then 400. Scaling first would also scale the offset.
    m.Translate(-u.left, -u.top);
    m.Scale(sx, sy);
    m.Translate(placed.left, placed.top);
    // Line widths follow the vertical scale divided by the page units per inch: sy = 2 at 1000
    // units gives 0.002.
    const double lineFactor = sy / CAppSettings::GetLogPerInch();
    RECT dirty = placed;
    for (POSITION pos = scratch.GetHeadPosition(); pos;) {
        DisplayObject* object = scratch.GetNextObject(pos);
        object->ScaleAttribute(DOA_SCALE_LINE_WIDTH, 0, &lineFactor);
        object->Transform(&m, DOT_AFTER, 1.0, FALSE, FALSE);
        // Recalculated after both changes, so the rectangle joined to dirty below is the final
        // one.
        object->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
        UnionRect(&dirty, &dirty, &object->m_rect);
    }
    // Must come before MovePastedObjects, which records the creations; with undo still suspended
    // they would not be recorded as intended.
    ResumeUndo();
    MovePastedObjects(&scratch, steps.Layer(), &dirty);
    InvalidateDocRect(NULL, &dirty);
    return TRUE;
}
