// The PID and SID labels of areas, curves, points and solid shapes: text objects of types 10 and
// 11 in their owner's list, linked both ways with it, stacked on the owner's label point.
#pragma once
#include "TEXTOBJ.h"

class PlotLayer;

// Placements of CreateIDLabel.
enum {
    LABEL_CENTER = 0,
    LABEL_LEFT = 1,
    LABEL_RIGHT = 2,
    LABEL_ABOVE = 3,
    LABEL_BELOW = 4,
    LABEL_USER_DEFINED = 5   // offset in thousandths of an inch, y upwards
};

// A placed label; the font's alignment bits are rewritten by the placement. NULL for an empty
// text. An owner without a label point gets unlinked free text at the centre of its rectangle.
DL_Text* CreateIDLabel(DisplayList* list, DisplayObject* owner, const char* text, BYTE type, double angle,
                       WORD placement, const POINT* offset, FONTBUNDLE* font);
// Creates, changes or deletes (empty text) the owner's PID or SID label; TRUE when it changed.
BOOL SetIDLabelText(PlotLayer* layer, DisplayObject* owner, const CString* text, BOOL primary, BOOL notify);
// Sets a label's text, or deletes it for an empty text (NULL returned); dirty grows by what
// must be repainted.
DL_Text* ChangeIDLabelText(PlotLayer* layer, DL_Text* label, const CString* text, RECT* dirty);
// Links both ways, recording each pointer that changes.
void LinkIDLabel(DisplayObject* owner, DL_Text* label);
// Stacks one label with its partner on the label point; TRUE when it moved.
BOOL RelayoutIDLabel(DisplayObject* label);
// The owner's PID and then SID label, repainting what moved; TRUE when one moved.
BOOL RelayoutOwnerLabels(DisplayObject* owner);
void RelayoutIDLabels(DisplayList* list);
// Every linked label of the list moved back onto its owner's label point, unrecorded; TRUE.
BOOL ReanchorIDLabels(DisplayList* list);

// What areas, curves and points share about their labels.
// " (PID - "text")" after the description when the PID label has a text.
void AppendPIDDescription(DisplayObject* owner, CString* out);
// The PID (column 1) and SID (column 2) texts of the property grid; empty without a label.
BOOL GetIDColumnText(DisplayObject* owner, int column, CString& text);
int GetIDColumnEditKind(DisplayObject* owner, int column);
// Sets the PID or SID text of columns 1 and 2 in an undo record of its own.
BOOL SetIDColumnText(DisplayObject* owner, int column, const char* text);
// Enters a labelled owner into the relink table; then replaces its stored label numbers.
BOOL CollectLabelledOwner(DisplayObject* owner, RelinkTable* table);
void RelinkOwnerLabels(DisplayObject* owner, RelinkTable* table, int* hint);
// Clones the source's labels into the target list, owned by the copy.
void CloneIDLabels(DisplayObject* source, DisplayObject* copy, DisplayList* target);
// Export contexts: layer index and name, PID text, SID text, layer name.
void PassObjectMetadata(DisplayObject* object, CGDC* dc);
// Deletes a labelled owner with its labels, recorded; dirty grows by their rectangles.
void DeleteLabelledOwner(DisplayObject* owner, CRect* dirty, POSITION pos);
