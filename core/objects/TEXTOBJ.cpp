/*
 * Measures, lays out, draws, edits and stores one text on the page. MeasureText derives the width
 * and box from the font and text, and ComputeBounds derives the page rectangle from those, the
 * anchor and the transform, so a changed font or text must be measured before Recalc. Edits hand
 * the old bytes to the host before overwriting members, which is what undo works from. The owner
 * of a label is reached from outside through a small table of functions installed during static
 * initialization.
 */
#include "TEXTOBJ.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "DrawableHost.h"
#include "libs/dozizur2/GdcCreate.h"
#include "core/services/HandleGuard.h"
#include "IdLabel.h"
#include "ObjectCommon.h"
#include "ObjectHost.h"
#include "ObjectShell.h"
#include "ProgressReport.h"
#include "ViewRequests.h"
#include "DocumentEvents.h"
#include "RelinkTable.h"
#include "StoredObjectIds.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "core/services/error.h"
#include "mapobj.h"
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(DL_Text, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

DisplayObject** TextOwnerSlot(DisplayObject* label)
{
    // The cast yields NULL for an object that is not a text, and the caller then gets no slot.
    DL_Text* text = dynamic_cast<DL_Text*>(label);
    return text ? &text->m_pLabelOwner : NULL;
}

WORD TextLabelFlags(DisplayObject* label)
{
    DL_Text* text = dynamic_cast<DL_Text*>(label);
    return text ? text->m_labelFlags : 0;
}

void LayOutOwnerLabels(DisplayObject* owner)
{
    RelayoutOwnerLabels(owner);
}

const IDLabelAccess s_textLabelAccess = {TextOwnerSlot, TextLabelFlags, LayOutOwnerLabels};

// Wherever texts are linked, the object model reaches their owners.
const bool s_accessInstalled = (SetIDLabelAccess(&s_textLabelAccess), true);

// The drawing context's bounds (y upwards from the baseline) as a page box (y downwards).
tagGRECT PageBox(const tagGRECT& reported)
{
    // Bounds with top 10 and bottom -3 become top -10 and bottom 3, which keeps top <= bottom.
    // Applying it twice gives the input back, so Draw also uses it for the opposite direction.
    return tagGRECT{reported.left, -reported.top, reported.right, -reported.bottom};
}

void SaveBytes(void* address, UINT size)
{
    GetObjectHost().SaveBytes(address, size);
}

} // namespace

void InstallTextLabelAccess()
{
    SetIDLabelAccess(&s_textLabelAccess);
}

// MFC serialization creates objects through this constructor. The type is cleared only after the
// delegated constructor has set up the fields.
DL_Text::DL_Text() : DL_Text(DO_TEXT)
{
    m_type = DO_NO_TYPE;
}

DL_Text::DL_Text(BYTE type)
    : DisplayObject(type), m_anchor{0, 0}, m_width(-1.0), m_box{0, 0, 0, 0}, m_font{}, m_labelFlags(0),
      m_scale(1.0), m_pLabelOwner(NULL)
{
}

DL_Text::~DL_Text() = default;

void DL_Text::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_anchor.x << m_anchor.y << m_width;
        ar << m_box.left << m_box.top << m_box.right << m_box.bottom;
        StoreFontBundle(ar, m_font);
        ar << m_labelFlags << m_text << m_scale;
        StoreObjectRef(ar, m_pLabelOwner);
        return;
    }
    // Must read in exactly the order written above, or each later field comes from the wrong
    // bytes.
    ar >> m_anchor.x >> m_anchor.y >> m_width;
    ar >> m_box.left >> m_box.top >> m_box.right >> m_box.bottom;
    LoadFontBundle(ar, m_font);
    ar >> m_labelFlags >> m_text >> m_scale;
    LoadObjectRef(ar, &m_pLabelOwner);
    // Needs the font, text and scale just loaded. It replaces the stored width and box, so the
    // layout follows the fonts available now, and ComputeBounds must come after it.
    MeasureText();
    ComputeBounds();
}

DisplayObject* DL_Text::Clone(DisplayList* target)
{
    DL_Text* copy = new DL_Text(DO_TEXT);
    CopyBaseTo(copy);
    copy->m_anchor = m_anchor;
    copy->m_width = m_width;
    copy->m_box = m_box;
    copy->m_font = m_font;
    copy->m_labelFlags = m_labelFlags;
    copy->m_text = m_text;
    copy->m_scale = m_scale;
    copy->m_pLabelOwner = m_pLabelOwner;
    RemapClonedBundles(this, target, NULL, NULL, &copy->m_font, NULL);
    AddCreatedObject(target, copy, FALSE);
    return copy;
}

void DL_Text::ApplyTypeVisibility()
{
    // A placed SID label shows even while its type is switched off; any other text follows the
    // type.
    if (IsTypeVisible() || (IsSIDLabel() && (m_labelFlags & TLF_PLACED)))
        m_flags &= ~DOF_HIDDEN;
    else
        m_flags |= DOF_HIDDEN;
}

void DL_Text::Draw(CGDC* dc)
{
    if (IsHidden() || m_text.IsEmpty())
        return;
    if (dc->GetGDCType() == IMA_GDC_EXPORT) {
        // These three formats get no PID or SID labels, while free text is still exported.
        if (IsIDLabel()) {
            const char* format = GetDrawableHost().GetExportFormat(dc);
            if (!strcmp(format, "zvi") || !strcmp(format, "mif") || !strcmp(format, "shp"))
                return;
        }
        PlotLayer* layer = GetDrawableHost().GetListLayer(m_pOwner);
        int index = layer ? GetDrawableHost().GetLayerDisplayIndex(layer) : -1;
        // The index is -1 for a list without a layer, and then no layer record precedes the text.
        if (index >= 0) {
            const ObjectShell& shell = GetObjectShell();
            IMAMETAREC record = {index, shell.getLayerName ? shell.getLayerName(layer) : ""};
            dc->Metadata(IMA_META_LAYER, &record);
        }
    }
    const BOOL pushed = PushObjectTransform(dc, this);
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
    CAttribDocument& doc = GetCurrentAttribDocument();
    z->SetFontAttributes(m_font, doc.GetFontTable(), GetScaledFontHeight(), m_font.attrib);
    // Painted before the text so that the text lies on top. The null line style leaves the
    // rectangle without an outline.
    if (m_font.attrib & FB_BACKGROUND) {
        LINEBUNDLE line;
        FILLBUNDLE fill;
        zvc::InitLineBundle(line, m_font.bgColor, zvc::ZVC_LS_NULL, 0);
        zvc::InitFillBundle(fill, m_font.bgColor, m_font.bgColor, zvc::ZVC_BK_OPAQUE, zvc::ZVC_FP_SOLID, 1.0f);
        z->SetLineBundle(line, doc.GetLineStyleTable());
        z->SetFillBundle(fill, doc.GetFillPatternTable());
        tagGRECT r;
        ComputeTextBox(&m_anchor, m_width, &m_box, m_font.attrib, &r, (m_labelFlags & TLF_MIRRORED) != 0);
        // Rounds outwards to whole units: left 10.3 and right 20.2 become 10 and 21, so the
        // background does not cut into the text.
        r.left = std::floor(r.left);
        r.top = std::floor(r.top);
        r.right = std::ceil(r.right);
        r.bottom = std::ceil(r.bottom);
        dc->Rectangle(r);
    }
    // Turns the stored box back to y upwards, the direction in which the context reported it.
    const tagGRECT bounds = PageBox(m_box);
    dc->MTXTextOut(m_anchor, m_text, &bounds);
    if (pushed)
        dc->PopCTM();
}

CString* DL_Text::GetDescription(CString* out)
{
    DisplayObject::GetDescription(out);
    if (!m_text.IsEmpty())
        *out += " (\"" + m_text + "\")";
    return out;
}

CString* DL_Text::GetTypeName(CString* out)
{
    *out = m_type == DO_PID ? "PID" : m_type == DO_SID ? "SID" : "Text";
    return out;
}

// Column 5 answers through font and leaves text untouched; the other columns fill text and return
// 0.
int DL_Text::GetPropertyText(int column, CString& text, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE* font, SymbolSpec*)
{
    switch (column) {
    case 0:
        GetTypeName(&text);
        return 0;
    case 2:
        text = m_text;
        return 0;
    case 5:
        if (font)
            *font = m_font;
        return 4;
    case 6:
        text = "1";
        return 0;
    default:
        text = "NA";
        return 0;
    }
}

BOOL DL_Text::SetPropertyText(int column, const char* text)
{
    // Emptying a text that is already empty counts as no change. Emptying any other goes on to
    // SetText, which deletes the object.
    if (column != 2 || (!*text && m_text.IsEmpty()))
        return FALSE;
    CDrawableUndoScope scope(IDS_DRAWABLE_EDIT_PROPERTIES);
    SetText(CString(text));
    scope.End(TRUE);
    return TRUE;
}

// Only the first argument matters; the base class gets fixed values for the rest. The text is not
// measured here, so the width and box must already be current. The old rectangle is saved before
// ComputeBounds overwrites it.
void DL_Text::Recalc(BOOL a, BOOL, BOOL, BOOL, BOOL)
{
    DisplayObject::Recalc(a, TRUE, FALSE, TRUE, TRUE);
    GetDrawableHost().SaveObjectRect(this);
    ComputeBounds();
}

BOOL DL_Text::CollectIfLabelled(RelinkTable* table, DWORD storedId)
{
    // Registered under its stored number, so that an object holding that number can find this
    // label again.
    if (IsIDLabel())
        table->Add(storedId, this);
    return TRUE;
}

void DL_Text::RelinkLabels(RelinkTable*, int*) {}

// The result points into the object: it is valid only while the text lives, and writing through it
// moves the anchor.
int DL_Text::GetVertices(tagGPOINT** out)
{
    *out = &m_anchor;
    return 1;
}

void DL_Text::Transform(const tagGMAT2* m, int mode, double scale, BOOL, BOOL undo)
{
    ApplyTransformMatrix(m, mode, undo);
    // Shrinks the scale as the height grows, so their product stays the same and the measured
    // width and box need no update.
    ScaleFont(scale);
    GetObjectHost().MarkCurrentDocModified();
    Recalc(TRUE, TRUE, FALSE, TRUE, TRUE);
}

BOOL DL_Text::Edit()
{
    return EditText();
}

BOOL DL_Text::EditText()
{
    const DocumentListener& events = GetDocumentEvents();
    // Saved before the dialog, which is given m_font itself, whereas the text is edited in a copy.
    SaveBytes(&m_font, sizeof m_font);
    CString text = m_text;
    if (!GetDrawableHost().EditFontAndText(&m_font, &text))
        return FALSE;
    // Fetched before SetText, because an emptied text takes this object out of its list; no member
    // is read after that call.
    CPlotDoc* doc = GetDocument();
    // Also measures again when only the font was changed.
    SetText(text);
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    GetObjectHost().MarkCurrentDocModified();
    return TRUE;
}

// Saves the font, width and box before touching them, since MeasureText overwrites the last two.
// Only the fields chosen by mask are copied. Measuring must precede Recalc, which builds the
// rectangle from the new width and box.
BOOL DL_Text::SetFontAttrib(const FONTBUNDLE& source, UINT mask)
{
    SaveBytes(&m_font, sizeof m_font);
    SaveBytes(&m_width, sizeof m_width);
    SaveBytes(&m_box, sizeof m_box);
    GetDrawableHost().CopyFontBundleFields(&m_font, mask, &source);
    MeasureText();
    Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
    GetObjectHost().MarkCurrentDocModified();
    return TRUE;
}

BOOL DL_Text::GetFontAttrib(FONTBUNDLE* out)
{
    *out = m_font;
    return TRUE;
}

zvc::ZvcDC& GetTextMeasuringContext()
{
    // Kept for the program's life: a context made per text costs a round trip to the display.
    static zvc::ZvcDC* context = new zvc::ZvcDC(ImaCreateScreenGDC(NULL, 0, 0));
    // Tries again on each call for as long as the context has no device handle.
    if (!context->GetHGDC())
        context->SetHGDC(ImaCreateScreenGDC(NULL, 0, 0));
    return *context;
}

void DL_Text::MeasureText()
{
    // Zeros remain for a font height of 0 or a failed measurement. ComputeTextBox accepts a width
    // of 0 but throws on the -1 of a text never measured.
    m_width = 0;
    m_box = tagGRECT{0, 0, 0, 0};
    if (m_font.height == 0.0)
        return;
    zvc::ZvcDC& measuring = GetTextMeasuringContext();
    // Set on every measurement, because the shared context still carries the font of whoever used
    // it last.
    measuring.SetFontAttributes(m_font, GetCurrentAttribDocument().GetFontTable(), GetScaledFontHeight(),
                                m_font.attrib);
    tagGPOINT size;
    tagGRECT bounds;
    if (!measuring.MTXGetTextExtentAndBounds(m_text, size, bounds))
        return;
    m_width = size.x;
    m_box = PageBox(bounds);
}

// Requires a measured text, as the initial width of -1 makes ComputeTextBox throw.
void DL_Text::ComputeBounds()
{
    tagGRECT r;
    ComputeTextBox(&m_anchor, m_width, &m_box, m_font.attrib, &r, (m_labelFlags & TLF_MIRRORED) != 0);
    MapRectToPage(&m_rect, &r, m_pTransform);
}

// Moves the factor from the scale into the height: height 12 and scale 20 with factor 2 become 24
// and 10, and the product stays 240. A negative factor counts by its size; 0 and 1 change nothing.
void DL_Text::ScaleFont(double factor)
{
    if (factor == 1.0 || factor == 0.0)
        return;
    const double f = std::fabs(factor);
    const double h = f * m_font.height;
    // Written as a negation so that a height that is not a number is refused too.
    if (!(h < 720.0))
        return;
    SaveBytes(&m_font.height, sizeof m_font.height);
    SaveBytes(&m_scale, sizeof m_scale);
    m_font.height = h;
    m_scale /= f;
}

BOOL DL_Text::SetText(const CString& text)
{
    const DocumentListener& events = GetDocumentEvents();
    const ViewRequests& requests = GetViewRequests();
    const ProgressReport& report = GetProgressReport();
    CSelectionHandlesGuard guard(TRUE);
    CDrawableHost& host = GetDrawableHost();
    host.SaveString(&m_text);
    // Starts as the old rectangle and later takes in the new one, so a single request repaints
    // both places.
    RECT dirty = m_rect;
    // Read before the deletion below, while the object is still in its list.
    DisplayObject* owner = IsIDLabel() ? m_pLabelOwner : NULL;
    CPlotDoc* doc = GetDocument();
    if (!text.IsEmpty()) {
        SaveBytes(&m_width, sizeof m_width);
        SaveBytes(&m_box, sizeof m_box);
        // An equal text skips the copy but is still measured, which EditText relies on after a
        // font change.
        if (text != m_text)
            m_text = text;
        MeasureText();
        Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
        IncludeRect(&dirty, &m_rect);
    } else {
        // m_text keeps its old content, so undoing the deletion brings back a text that still has
        // its words.
        host.DeleteWithUndo(this, NULL);
    }
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(&dirty);
    if (owner && events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    if (report.updateSelectionText)
        report.updateSelectionText();
    GetObjectHost().MarkCurrentDocModified();
    return TRUE;
}

// For anchor (100, 200), width 40 and a box from (0, -10) to (40, 4), alignment 1 with 8 gives dx
// -20 and dy -4. The result runs from 80 to 120 and from 186 to 200: centred across, with its
// bottom on the anchor.
void ComputeTextBox(const tagGPOINT* anchor, double width, const tagGRECT* box, UINT attributes, tagGRECT* out,
                    BOOL mirrored)
{
    if (width < 0 || box->bottom < box->top)
        THROW_ERROR(-1);
    double dx = 0, dy = 0;
    switch (attributes & FB_HALIGN_MASK) {
    case 0: dx = 0; break;
    case 1: dx = -width / 2; break;
    case 2: dx = -width; break;
    default: THROW_ERROR(-1);
    }
    // 0 puts the top on the anchor, 4 the baseline, 8 the bottom, and any other value the middle:
    // a box from -10 to 4 gets dy 3 and reaches 7 to either side.
    switch (attributes & FB_VALIGN_MASK) {
    case 0: dy = -box->top; break;
    case 4: dy = 0; break;
    case 8: dy = -box->bottom; break;
    default: dy = -(box->top + box->bottom) / 2; break;
    }
    out->left = anchor->x + dx + box->left;
    out->right = anchor->x + dx + box->right;
    if (!mirrored) {
        out->top = anchor->y + dy + box->top;
        out->bottom = anchor->y + dy + box->bottom;
    } else {
        // The offsets are subtracted, so the example above gives top 214 and bottom 200: out->top
        // is then the larger value.
        out->top = anchor->y - (dy + box->top);
        out->bottom = anchor->y - (dy + box->bottom);
    }
}

DL_Text* CreateText(DisplayList* list, BYTE type, const tagGPOINT* anchor, double angle, const FONTBUNDLE* font,
                    const char* text, WORD labelFlags, UINT flags)
{
    DL_Text* t = new DL_Text(type);
    t->m_anchor = *anchor;
    t->m_font = *font;
    t->m_labelFlags = labelFlags;
    // With 1440 logical units to the inch this is 20 units per point.
    t->m_scale = CAppSettings::GetLogPerInch() / 72.0;
    t->m_text = text && *text ? text : " ";
    if (angle != 0.0) {
        RotateAbout(t, anchor, angle);
    }
    try {
        // Needed even without flag 1, so that a later Recalc finds a measured width. If either
        // step throws, the text is in no list yet and is deleted here.
        t->MeasureText();
        if (flags & 1)
            RecalcNewObject(t, FALSE);
    } catch (...) {
        delete t;
        throw;
    }
    AddCreatedObject(list, t, (flags & 2) != 0);
    return t;
}
