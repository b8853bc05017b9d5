// Points and ID labels made by an import.
#include "ImportObjects.h"
#include "CurrentDoc.h"
#include "PlotDoc.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"

namespace {

// All three values lie in the low four bits of the font attributes, which CreateOneLabel replaces.
enum {
    ALIGN_ABOVE_ANCHOR = 0x1 | 0x8,   // centred, standing on the anchor
    ALIGN_BELOW_ANCHOR = 0x1,         // centred, hanging from the anchor
    ALIGN_CENTRED_ALONE = 0x1 | 0xC
};

void CreateOneLabel(DisplayList* list, DisplayObject* object, const tagGPOINT& anchor, const char* text,
                    BOOL primary, BOOL paired)
{
    // Decides both the kind of the label and whether it is tied to the object.
    const BOOL linked = object->IsThematicTarget();
    FONTBUNDLE font = GetCurrentPlotDoc(FALSE)->m_defFont;
    const WORD align = paired ? (primary ? ALIGN_ABOVE_ANCHOR : ALIGN_BELOW_ANCHOR) : ALIGN_CENTRED_ALONE;
    // Replaces the low four bits and keeps the rest: 0x25 with ALIGN_ABOVE_ANCHOR (0x9) becomes
    // 0x29. The font is a local copy, so the document's default stays unchanged.
    font.attrib = (uint16_t)((font.attrib & ~0xF) | align);
    const BYTE kind = linked ? (primary ? DO_PID : DO_SID) : DO_TEXT;
    DL_Text* label = CreateText(list, kind, &anchor, 0.0, &font, text, paired ? 0 : TLF_CENTRED_ALONE, 1);
    if (!label || !linked)
        return;
    // The link runs both ways: the label knows its owner, and the owner's slot, where it has one,
    // knows the label.
    label->m_pLabelOwner = object;
    DisplayObject** slot = primary ? object->GetPIDLabelSlot() : object->GetSIDLabelSlot();
    if (slot)
        *slot = label;
}

} // namespace

DL_Point* CreateImportedPoint(DisplayList* list, const tagGPOINT* position, const SymbolSpec* symbol, double angle,
                              BYTE kind, double dataRow)
{
    const SymbolSpec* used = symbol ? symbol : &GetCurrentPlotDoc(FALSE)->m_defSymbol;
    return CreatePoint(list, position, used, angle, 1, kind, dataRow);
}

BOOL CreateIdLabelObjects(DisplayList* list, DisplayObject* object, const char* pid, const char* sid)
{
    const tagGPOINT* point = object->GetLabelPoint();
    if (!point)
        return FALSE;
    // Copied before any label is made, so both are placed from the same position.
    const tagGPOINT anchor = *point;
    // Null and empty texts both count as missing. With PID "12" and an empty SID, a single label
    // centred on the anchor results.
    const BOOL hasPid = pid && *pid, hasSid = sid && *sid;
    if (hasPid)
        CreateOneLabel(list, object, anchor, pid, TRUE, hasSid);
    if (hasSid)
        CreateOneLabel(list, object, anchor, sid, FALSE, hasPid);
    // TRUE says that there was a label point, even when both texts were empty.
    return TRUE;
}
