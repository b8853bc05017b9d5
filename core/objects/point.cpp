/*
 * Keeps a single position drawn with one symbol, and handles its storage, drawing, bounds, buffer
 * zones and symbol editing. The position stays in the object's own coordinates; drawing pushes the
 * object's transform, while the bounds, label point and buffer zone use the position mapped
 * through it. The symbol's size in page units feeds both the marker and the bounds, so a change of
 * size has to be followed by a recalculation. Edits save the old state before writing, and
 * creation fills in all fields before it rotates, recalculates and adds the point to its list.
 */
#include "point.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "DrawableHost.h"
#include "core/services/HandleGuard.h"
#include "IdLabel.h"
#include "core/services/Memory.h"
#include "ObjectCommon.h"
#include "ObjectHost.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "area.h"
#include "core/services/error.h"
#include "mapobj.h"
#include <cmath>

IMPLEMENT_SERIAL(DL_Point, CObject, VERSIONABLE_SCHEMA | 1)

LONG LastPointClickTime;

namespace {

const int BUFFER_ARC_POINTS = 36;

} // namespace

void ModifySymbolSpec(SymbolSpec* dst, UINT mask, const SymbolSpec* src)
{
    if (mask & 0x1)
        dst->font = src->font;
    if (mask & 0x2)
        dst->number = src->number;
    if (mask & 0x4)
        dst->size = src->size;
    if (mask & 0x8)
        dst->fill = src->fill;
    if (mask & 0x10)
        dst->line = src->line;
}

UINT SymbolMarkerCode(int font, int index)
{
    // For example, built-in glyph 4 gives -5, which is 0xFFFFFFFB as a UINT, and glyph 33 of a
    // font gives 65. The two sets occupy opposite ends of the range.
    return font < 0 ? (UINT)(-1 - index) : (UINT)(index + 32);
}

void ApplySymbolSpec(CGDC* dc, const SymbolSpec* symbol, const CFontTable* fonts, double size)
{
    zvc::FONTITEM item;
    // item is filled by a successful lookup, so it is read below just when face is TRUE. A
    // negative font skips the lookup.
    const BOOL face = symbol->font >= 0 && fonts && fonts->Get(symbol->font, item);
    if (face) {
        dc->SetTextFace(item.face);
        dc->SetTextPitchAndFamily((BYTE)item.pitchAndFamily);
        dc->SetTextAttributes(item.style & 0x700);
    }
    dc->SetMarkerFace(face ? item.face : "");
    // When the face is missing the symbol keeps its number, which then picks a glyph of the
    // built-in set.
    dc->SetMarkerCode(SymbolMarkerCode(face ? symbol->font : -1, symbol->number));
    dc->SetMarkerSize(size);
    dc->SetTextColor(symbol->fill);
    dc->SetMarkerColor(symbol->fill);
    dc->SetMarkerLineColor(symbol->line);
}

DL_Point::DL_Point()
    : CIdLabelledObject(DO_POINT), m_kind(0), m_position{0, 0}, m_symbol{}, m_unitsPerInch(0)
{
}

DL_Point::~DL_Point() = default;

void DL_Point::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_kind << m_position.x << m_position.y;
        StoreSymbolBundle(ar, m_symbol);
        ar << m_unitsPerInch;
        // The labelled fields come after the point's own, and the loading branch must read in this
        // same order.
        SerializeLabelledFields(ar, FALSE);
        return;
    }
    ar >> m_kind >> m_position.x >> m_position.y;
    LoadSymbolBundle(ar, m_symbol);
    ar >> m_unitsPerInch;
    SerializeLabelledFields(ar, FALSE);
}

DisplayObject* DL_Point::Clone(DisplayList* target)
{
    DL_Point* copy = new DL_Point;
    CopyLabelledTo(copy);
    copy->m_kind = m_kind;
    copy->m_symbol = m_symbol;
    // Works on the copy's symbol, so that must already have been assigned.
    RemapClonedBundles(this, target, NULL, NULL, NULL, &copy->m_symbol);
    copy->m_position = m_position;
    copy->m_unitsPerInch = m_unitsPerInch;
    return AddClone(copy, target);
}

void DL_Point::Draw(CGDC* dc)
{
    if (IsHidden())
        return;
    PassObjectMetadata(this, dc);
    ApplySymbolSpec(dc, &m_symbol, &GetCurrentAttribDocument().GetFontTable(), GetSymbolPageSize());
    // The marker is placed at the untransformed position; the pushed transform takes it to the
    // page, and must be popped again if it was pushed.
    const BOOL pushed = PushObjectTransform(dc, this);
    dc->PolyMarker(&m_position, 1);
    if (pushed)
        dc->PopCTM();
}

CString* DL_Point::GetTypeName(CString* out)
{
    *out = "Point";
    return out;
}

int DL_Point::GetPropertyText(int column, CString& text, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec* symbol)
{
    if (GetNameColumnText(column, text))
        return 0;
    switch (column) {
    case 4:
        if (symbol)
            *symbol = m_symbol;
        // A result of 3 stands for an answer given through symbol, with text left alone; the text
        // answers return 0.
        return 3;
    case 6:
        text = "1";
        return 0;
    default:
        text = "NA";
        return 0;
    }
}

tagGPOINT DL_Point::GetShownPosition() const
{
    tagGPOINT p;
    MapPointsToPage(&p, &m_position, m_pTransform, 1);
    return p;
}

BOOL DL_Point::GetCenter(tagGPOINT* out)
{
    *out = GetShownPosition();
    return TRUE;
}

void DL_Point::Recalc(BOOL a, BOOL centre, BOOL, BOOL, BOOL symbolExtent)
{
    DisplayObject::Recalc(a, TRUE, FALSE, TRUE, TRUE);
    // The symbol size counts thousandths of an inch. A size of 250 at 1440 units per inch is 360
    // page units, so the square reaches 180 to each side of the position.
    const double half = GetSymbolPageSize() / 2;
    const tagGRECT square = {m_position.x - half, m_position.y - half, m_position.x + half, m_position.y + half};
    GetDrawableHost().SaveObjectRect(this);
    MapRectToPage(&m_rect, &square, m_pTransform);
    if (centre) {
        GetObjectHost().SaveBytes(&m_labelPoint, sizeof m_labelPoint);
        // Taken from the mapped position, after the old label point has been saved.
        m_labelPoint = GetShownPosition();
    }
    if (symbolExtent)
        IncludeThemeSymbolExtent(this);
}

int DL_Point::HitTestRect(const RECT* r, BOOL partial, BOOL extentOnly)
{
    return IsHidden() ? 0 : DisplayObject::HitTestRect(r, partial, extentOnly);
}

int DL_Point::GetVertices(tagGPOINT** out)
{
    *out = &m_position;
    return 1;
}

BOOL DL_Point::CreateBufferZone(DisplayList* target, UINT kindMask, double distance)
{
    if (!(kindMask & 0x1))
        return FALSE;
    const tagGPOINT p = GetShownPosition();
    const double d = GetDrawableHost().DistanceToPageLength(&p, distance);
    // A negative length refuses the zone; zero passes.
    if (d < 0)
        return FALSE;
    return BuildBufferZone(target, d);
}

BOOL DL_Point::BuildBufferZone(DisplayList* target, double d)
{
    const tagGPOINT p = GetShownPosition();
    // From the point d to the right of the position once round it, in steps of 10 degrees.
    const UINT n = BUFFER_ARC_POINTS + 1;
    tagGPOINT* ring = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    ring[0] = tagGPOINT{p.x + d, p.y};
    // The angle starts at 0 and grows by 10 degrees a step, so k = 9 gives the point d further
    // along y.
    for (int k = 1; k < BUFFER_ARC_POINTS; ++k) {
        const double angle = 2 * M_PI * k / BUFFER_ARC_POINTS;
        ring[k] = tagGPOINT{p.x + d * std::cos(angle), p.y + d * std::sin(angle)};
    }
    // Copied instead of computed, because rounding in the sine of a full turn would leave the ring
    // not quite closed.
    ring[BUFFER_ARC_POINTS] = ring[0];
    CDrawableHost& host = GetDrawableHost();
    DrawableDefaults defaults = {};
    host.GetDefaults(host.GetCurrentDocument(), &defaults);
    CreateArea(target, ID_DEFINE_REGION_BY_AREA, ring, n, NULL, 1, &defaults.line, &defaults.fill, 3);
    return TRUE;
}

BOOL DL_Point::Edit()
{
    // A click within the double-click time of the last placed point is left alone, so placing a
    // point does not open its editor. The unsigned difference survives the clock's wrap: from
    // 0xFFFFFFF0 to 0x10 is 32 ms.
    if ((DWORD)(GetMessageTime() - LastPointClickTime) < GetDoubleClickTime())
        return FALSE;
    SymbolSpec symbol = m_symbol;
    const UINT mask = GetDrawableHost().EditSymbol(&symbol);
    // Taken before the change, because a new size makes SetSymbolAttrib move m_rect. The area
    // shown again must cover both the old and the new symbol.
    RECT dirty = m_rect;
    if (mask && SetSymbolAttrib(symbol, mask)) {
        CSelectionHandlesGuard guard(TRUE);
        IncludeRect(&dirty, &m_rect);
        ShowChangedAttributes(&dirty);
    }
    return TRUE;
}

BOOL DL_Point::SetSymbolAttrib(const SymbolSpec& source, UINT mask)
{
    GetObjectHost().SaveBytes(&m_symbol, sizeof m_symbol);
    ModifySymbolSpec(&m_symbol, mask, &source);
    // Of the symbol's fields, just the size enters the bounds, so other changes skip the
    // recalculation.
    if (mask & 0x4)
        Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    GetObjectHost().MarkCurrentDocModified();
    return TRUE;
}

BOOL DL_Point::GetSymbolAttrib(SymbolSpec* out)
{
    *out = m_symbol;
    return TRUE;
}

DL_Point* CreatePoint(DisplayList* list, const tagGPOINT* position, const SymbolSpec* symbol, double angle,
                      UINT flags, WORD kind, double dataRow)
{
    DL_Point* point = new DL_Point;
    point->m_position = *position;
    point->m_symbol = *symbol;
    point->m_kind = kind;
    point->m_dataRow = dataRow;
    // Must be set before the recalculation: with the constructor's 0 the symbol would have no
    // extent.
    point->m_unitsPerInch = CAppSettings::GetLogPerInch();
    try {
        // The rotation comes before the recalculation, which maps the bounds through the object's
        // transform.
        if (angle != 0.0) {
            RotateAbout(point, position, angle);
        }
        if (flags & 1)
            RecalcNewObject(point, FALSE);
    } catch (...) {
        delete point;
        throw;
    }
    AddCreatedObject(list, point, (flags & 2) != 0);
    return point;
}
