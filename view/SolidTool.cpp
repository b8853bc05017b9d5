// The shape tool: the tracked rectangle becomes a shape of the current layer in one undo record.
#include "SolidTool.h"
#include "CurrentDocGuard.h"
#include "DrawTools.h"
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/IdLabel.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "core/services/error.h"
#include "core/services/HandleGuard.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include <cfloat>
#include <cstdlib>

namespace {

// Turns a rectangle dragged in the map view into a shape of the current layer, and keeps the size
// labels of region shapes in step with the distance units. BeginDrawSolid pushes a CSolidTool,
// whose constructor takes track mode, object type and cursor from SHAPE_COMMANDS. One button press
// runs the whole drag inside the trackShape hook, then creation, radius label and selection share
// one undo scope. AddRegionRadius keeps the radius in the shape in the document's distance units;
// RewriteRegionSizeLabels later converts that number and its label text together.
struct ShapeCommand {
    WORD command;
    int mode;
    BYTE type;
    WORD cursor;
};

// The region commands reuse the types and cursors of the plain shapes. Region circles and squares
// have track modes of their own, 6 and 7 instead of 4 and 5, while the region rectangle shares
// mode 1 with the plain one.
const ShapeCommand SHAPE_COMMANDS[] = {
    {ID_DRAW_RECTANGLE, 1, DO_RECTANGLE, 203},     {ID_DRAW_ROUNDRECT, 2, DO_ROUNDRECT, 204},
    {ID_DRAW_SQUARE, 5, DO_SQUARE, 217},           {ID_DRAW_ELLIPSE, 3, DO_ELLIPSE, 205},
    {ID_DRAW_CIRCLE, 4, DO_CIRCLE, 216},           {ID_REGION_BY_CIRCLE, 6, DO_CIRCLE, 216},
    {ID_REGION_BY_SQUARE, 7, DO_SQUARE, 217},      {ID_REGION_BY_RECTANGLE, 1, DO_RECTANGLE, 203},
};

// The reference points into the static table and stays valid; a command that is not in the table
// throws.
const ShapeCommand& FindShapeCommand(WORD command)
{
    for (const ShapeCommand& c : SHAPE_COMMANDS)
        if (c.command == command)
            return c;
    THROW_ERROR(5000);
}

// A region circle or square of a map with a projection selects records within its radius, which
// its SID label shows.
void AddRegionRadius(CPlotDoc* doc, DisplayList* list, DL_Solid* shape, WORD command, double size)
{
    if ((command != ID_REGION_BY_CIRCLE && command != ID_REGION_BY_SQUARE) || size <= 0.0)
        return;
    CDrawableHost& host = GetDrawableHost();
    if (host.GetProjectionState(doc) == DHP_NONE)
        return;
    // Stored before the label is attempted, so each early return below leaves a region that has
    // its radius but no label.
    shape->m_dataRow = size;
    char text[UNIT_TEXT_SIZE];
    FormatDistanceText(host.GetDistUnits(doc), size, text);
    if (!text[0])
        return;
    DrawableDefaults defaults;
    if (!host.GetDefaults(doc, &defaults))
        return;
    // Clears the low four bits of the attributes and then sets 0x2C, so 0x0051 becomes 0x007C.
    // This changes the local defaults, which are used for this label alone.
    defaults.font.attrib = (uint16_t)((defaults.font.attrib & ~0x0F) | 0x2C);
    const POINT offset = {0, 0};
    DL_Text* label = CreateIDLabel(list, shape, text, DO_SID, 0.0, LABEL_RIGHT, &offset, &defaults.font);
    if (!label)
        return;
    label->m_flags |= DOF_REGION;
    // The mark IsRegionSizeLabel looks for first when the units change.
    label->m_labelFlags |= TLF_SIZE_LABEL;
    InvalidateDocRect(NULL, &label->m_rect);
}

// A SID label showing the size of its region circle or square; labels made before the size-label
// bit are told by the size their region keeps.
BOOL IsRegionSizeLabel(DisplayObject* object)
{
    // This test comes first because the casts to DL_Text below rely on it.
    if (!object->IsSIDLabel())
        return FALSE;
    DisplayObject* owner = static_cast<DL_Text*>(object)->GetLabelOwner();
    if (owner == NULL || !owner->IsRegionObject() ||
        (owner->GetTypeCode() != DO_CIRCLE && owner->GetTypeCode() != DO_SQUARE))
        return FALSE;
    const double size = owner->GetDataRow();
    // A label without the bit counts if its region keeps a positive size other than DBL_MAX.
    return (static_cast<DL_Text*>(object)->m_labelFlags & TLF_SIZE_LABEL) || (size > 0.0 && size != DBL_MAX);
}

} // namespace

void RewriteRegionSizeLabels(CPlotDoc* doc, int oldUnits, int newUnits)
{
    CPlotDocPin pin(doc);
    RECT dirty;
    ::SetRectEmpty(&dirty);
    for (POSITION lpos = doc->m_layers.GetHeadPosition(); lpos;) {
        DisplayList* list = doc->m_layers.GetNextLayer(lpos)->GetObjectList();
        for (POSITION pos = list->GetTailPosition(); pos;) {
            DisplayObject* object = list->GetPrevObject(pos);
            if (!IsRegionSizeLabel(object))
                continue;
            DL_Text* label = static_cast<DL_Text*>(object);
            double* size = label->GetLabelOwner()->GetDataRowSlot();
            // Converted by way of metres: a radius of 2 kept in kilometres is 2000 metres, and
            // about 1.2427 in miles.
            const double converted = ConvertFromMetres(newUnits, ConvertToMetres(oldUnits, *size));
            char text[UNIT_TEXT_SIZE];
            FormatDistanceText(newUnits, converted, text);
            // The new size is stored after this test, so the number and its label text change
            // together or not at all.
            if (!text[0])
                continue;
            *size = converted;
            ::UnionRect(&dirty, &dirty, &label->m_rect);
            // The label's old rectangle is already in the dirty area. The new one is added after
            // measuring and recalculating, so both places are repainted.
            label->m_text = text;
            label->MeasureText();
            label->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
            ::UnionRect(&dirty, &dirty, &label->m_rect);
        }
    }
    // Still empty when no label was rewritten, and then nothing is repainted.
    if (!::IsRectEmpty(&dirty))
        InvalidateDocRect(NULL, &dirty);
}

CSolidTool::CSolidTool(WORD command) : CTool(command)
{
    const ShapeCommand& c = FindShapeCommand(command);
    m_nTrackMode = c.mode;
    m_nType = c.type;
    m_hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(c.cursor));
}

// The view passed in is not used; the tool works on the current plot view and its document, and
// throws without a document or a tracking hook.
void CSolidTool::OnLButtonDown(CPlotView*, UINT, POINT* point)
{
    CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(FALSE));
    CPlotDoc* doc = view ? view->GetDocument() : NULL;
    auto track = GetPlotViewHooks().trackShape;
    if (!doc || !track)
        THROW_ERROR(5000);
    FindShapeCommand(m_wCommandId);
    RECT tracked;
    double size = 0.0;
    if (track(view->m_hWnd, point->x, point->y, &tracked, m_nTrackMode, PS_SOLID, &size)) {
        // A copy of the corners is converted to pixels for the size test, so the limit is the same
        // at every zoom. Both sides must exceed 2 pixels: 3 by 3 makes a shape, 40 by 2 does not.
        // The shape itself is built from the unconverted rectangle.
        POINT device[2] = {{tracked.left, tracked.top}, {tracked.right, tracked.bottom}};
        view->ClientLPtoDP(device, 2);
        if (std::abs(device[1].x - device[0].x) > 2 && std::abs(device[1].y - device[0].y) > 2) {
            const tagGRECT rect = {(double)tracked.left, (double)tracked.top, (double)tracked.right,
                                   (double)tracked.bottom};
            DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
            CUndoScope scope(IDS_UNDO_CREATION);
            DL_Solid* shape = CreateSolid(list, m_nType, m_wCommandId, size, &rect, &doc->m_defLine, &doc->m_defFill,
                                          0.0, 0, 3);
            if (shape) {
                AddRegionRadius(doc, list, shape, m_wCommandId, size);
                SelectNewObject(list, shape);
            }
            scope.End(shape != NULL);
        }
    }
    // Reached whether or not a shape was made. PopAndDeleteSelf deletes this object, so no member
    // may be used after it.
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

BOOL CSolidTool::AllowCommand(CPlotView*, UINT commandId)
{
    return AllowCommandEndingTool(commandId);
}

// A command missing from the table throws in the constructor, before anything is pushed. The
// pushed tool later removes and deletes itself.
BOOL BeginDrawSolid(WORD command)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return FALSE;
    doc->PushTool(new CSolidTool(command));
    return TRUE;
}
