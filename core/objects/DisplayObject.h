// The abstract base of every drawable map object: type code, flags, bounding rectangle in page
// units, the owning object list and an optional affine transform; the common head of every
// object's stored record; the virtual operations through which the program treats objects alike.
#pragma once
#include <afx.h>
#include "core/geom/geometry.h"
#include "core/settings/Attrib.h"

class CGDC;
class CMenu;
class CPlotDoc;
class DisplayList;
class RelinkTable;

// Type codes.
enum {
    DO_AREA = 0,
    DO_CURVE = 1,
    DO_POINT = 2,
    DO_TEXT = 3,
    DO_RECTANGLE = 4,
    DO_ROUNDRECT = 5,
    DO_SQUARE = 6,
    DO_ELLIPSE = 7,
    DO_CIRCLE = 8,
    DO_LEGEND = 9,
    DO_PID = 10,
    DO_SID = 11,
    DO_BITMAP = 12,
    DO_METAFILE = 13,
    DO_SCALEBAR = 14,
    DO_TYPE_COUNT = 15,
    DO_NO_TYPE = 0xFF   // while built by the default constructor and after destruction
};

// Flag bits.
enum {
    DOF_EDITMARK = 0x02,
    DOF_SELECTED = 0x04,
    DOF_HIDDEN = 0x08,
    DOF_REGION = 0x10,
    DOF_BUFFERZONE = 0x20
};

// GetCapabilities bits.
enum { DOC_ROTATE = 0x1 };

// ScaleAttribute kinds the engine sends.
enum {
    DOA_LEAVING_DOCUMENT = 7,   // moved into an undo record
    DOA_RESTORED = 8,           // moved back from one
    DOA_SCALE_LINE_WIDTH = 9
};

// Transform modes.
enum {
    DOT_REPLACE = 0,
    DOT_BEFORE = 1,   // m acts first, in the object's own coordinates
    DOT_AFTER = 2     // m acts after the existing transform, in page coordinates
};

class DisplayObject : public CObject
{
public:
    // GetRuntimeClass and the destructor come first in the table of virtual functions.
    ~DisplayObject() override;
    // Objects take their memory through MemAllocObject, so that those a load reads come out of
    // the load's memory group (see CMemGroup) and lie beside their vertices.
    static void* operator new(size_t nSize);
    static void operator delete(void* p);
    // The common head; each class calls the base first, then its own fields.
    void Serialize(CArchive& ar) override;
    // AssertValid and Dump are the framework's empty ones.

    virtual DisplayObject* Clone(DisplayList* target) = 0;
    virtual void Show(BOOL show, BOOL notify);
    // The owner list shows this type: bit (1 << type) of its show mask.
    virtual BOOL IsTypeVisible();
    // Hidden while its type is not shown.
    virtual void ApplyTypeVisibility();
    virtual void Draw(CGDC* dc) = 0;
    virtual CString* GetDescription(CString* out);
    // The text class narrows the label results to DL_Text*.
    virtual DisplayObject* GetPIDLabel() { return NULL; }
    virtual DisplayObject* GetSIDLabel() { return NULL; }
    virtual DisplayObject** GetPIDLabelSlot() { return NULL; }
    virtual DisplayObject** GetSIDLabelSlot() { return NULL; }
    virtual CString* GetTypeName(CString* out) = 0;
    // Cell kind 0 is plain text; the out-parameters carry the attribute columns' bundles.
    virtual int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill,
                                FONTBUNDLE* font, SymbolSpec* symbol) = 0;
    virtual BOOL IsPropertyEditable(int column) { (void)column; return FALSE; }
    virtual int GetPropertyEditKind(int column) { (void)column; return 0; }
    virtual BOOL SetPropertyText(int column, const char* text) { (void)column; (void)text; return FALSE; }
    virtual tagGPOINT* GetLabelPoint() { return NULL; }
    virtual BOOL GetCenter(tagGPOINT* out) { (void)out; return FALSE; }
    virtual BOOL IsThematicTarget() { return FALSE; }
    virtual BOOL IsBoundaryObject() { return FALSE; }
    virtual void Recalc(BOOL unused, BOOL labelPoint, BOOL bounds, BOOL measures, BOOL symbolExtent);
    virtual void Select(BOOL unused, BOOL flag, BOOL notifyPropertyBar, BOOL notifyDataBar);
    virtual void Deselect(BOOL unused, BOOL notifyPropertyBar, BOOL notifyDataBar);
    // Drops the selection, without notices, while its type is not shown.
    virtual void DeselectIfTypeHidden();
    // 0 no hit, 1 hit and selected, 2 hit and not selected.
    virtual int HitTestRect(const RECT* r, BOOL partial, BOOL extentOnly);
    virtual BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) = 0;
    virtual void RelinkLabels(RelinkTable* table, int* hint) = 0;
    virtual int GetVertices(tagGPOINT** out) { (void)out; return 0; }
    virtual int GetVertexCount() { return 0; }
    virtual double GetArea() { return 0.0; }
    virtual double GetLength() { return 0.0; }
    virtual double GetDataRow();
    virtual double* GetDataRowSlot() { return NULL; }
    virtual BOOL CreateBufferZone(DisplayList* target, UINT kindMask, double distance);
    virtual BOOL BuildBufferZone(DisplayList* target, double mapDistance);
    virtual void Transform(const tagGMAT2* m, int mode, double scale, BOOL bake, BOOL undo);
    virtual BOOL Edit();
    virtual BOOL SetLineAttrib(const LINEBUNDLE& source, UINT mask) { (void)source; (void)mask; return FALSE; }
    virtual BOOL GetLineAttrib(LINEBUNDLE* out) { (void)out; return FALSE; }
    virtual BOOL SetFillAttrib(const FILLBUNDLE& source, UINT mask) { (void)source; (void)mask; return FALSE; }
    virtual BOOL GetFillAttrib(FILLBUNDLE* out) { (void)out; return FALSE; }
    virtual BOOL SetSymbolAttrib(const SymbolSpec& source, UINT mask) { (void)source; (void)mask; return FALSE; }
    virtual BOOL GetSymbolAttrib(SymbolSpec* out) { (void)out; return FALSE; }
    virtual BOOL SetFontAttrib(const FONTBUNDLE& source, UINT mask) { (void)source; (void)mask; return FALSE; }
    virtual BOOL GetFontAttrib(FONTBUNDLE* out) { (void)out; return FALSE; }
    // Only the scale bar answers; anywhere else an internal error.
    virtual void ScaleBarHook(void* argument);
    virtual UINT GetCapabilities() { return 0; }
    virtual BOOL ScaleAttribute(int kind, int unused, const void* value);
    virtual int Reserved52() { return 0; }
    virtual void AddContextMenuItems(CMenu* menu) { (void)menu; }
    virtual DisplayList* GetChildList() { return NULL; }

    // Type and flag tests.
    BYTE GetTypeCode() const { return m_type; }
    BYTE GetFlags() const { return m_flags; }
    BOOL IsArea() const { return m_type == DO_AREA; }
    BOOL IsCurve() const { return m_type == DO_CURVE; }
    BOOL IsPoint() const { return m_type == DO_POINT; }
    BOOL IsText() const { return m_type == DO_TEXT; }
    BOOL IsRectangle() const { return m_type == DO_RECTANGLE; }
    BOOL IsRoundRect() const { return m_type == DO_ROUNDRECT; }
    BOOL IsSquare() const { return m_type == DO_SQUARE; }
    BOOL IsEllipse() const { return m_type == DO_ELLIPSE; }
    BOOL IsCircle() const { return m_type == DO_CIRCLE; }
    BOOL IsLegend() const { return m_type == DO_LEGEND; }
    BOOL IsScaleBar() const { return m_type == DO_SCALEBAR; }
    BOOL IsPIDLabel() const { return m_type == DO_PID; }
    BOOL IsSIDLabel() const { return m_type == DO_SID; }
    BOOL IsIDLabel() const { return m_type == DO_PID || m_type == DO_SID; }
    BOOL IsTextOrIDLabel() const { return m_type == DO_TEXT || IsIDLabel(); }
    BOOL IsSolid() const { return m_type >= DO_RECTANGLE && m_type <= DO_CIRCLE; }
    BOOL IsBoundary() const { return m_type == DO_AREA || m_type == DO_CURVE; }
    BOOL IsRegionShape() const
    {
        return m_type == DO_AREA || m_type == DO_RECTANGLE || m_type == DO_SQUARE || m_type == DO_CIRCLE;
    }
    BOOL HasLength() const { return m_type == DO_AREA || m_type == DO_CURVE || IsSolid(); }
    BOOL HasArea() const { return m_type == DO_AREA || IsSolid(); }
    BOOL IsSelected() const { return (m_flags & DOF_SELECTED) != 0; }
    BOOL IsHidden() const { return (m_flags & DOF_HIDDEN) != 0; }
    BOOL IsRegionObject() const { return (m_flags & DOF_REGION) != 0; }
    BOOL IsBufferZone() const { return (m_flags & DOF_BUFFERZONE) != 0; }

    DisplayList* GetOwnerList() const { return m_pOwner; }
    CPlotDoc* GetDocument() const;
    // The legend whose part list holds the object, else NULL.
    DisplayObject* GetOwningLegend() const;
    DisplayObject* GetPrevObject() const;
    void CopyBaseTo(DisplayObject* target) const;
    void EnsureTransform();
    // Combines m with the transform as the mode says, saving it first for undo; another mode
    // is an internal error (thrown).
    void ApplyTransformMatrix(const tagGMAT2* m, int mode, BOOL undo);

    // Relocation keeping the ID labels with their owner (Relocate.cpp). The oldArea and
    // newArea rectangles accumulate what moved before and after, for the caller to repaint.
    // A no-op for factors (1, 1); TRUE.
    BOOL ScaleAbout(const double scale[2], const tagGPOINT* from, const tagGPOINT* to);
    // Drops a pure translation; a linear part is kept about the anchor (TRUE).
    BOOL RebaseTransform(const tagGPOINT* anchor);
    // FALSE without vertices; out is written only for a vertex off the point.
    BOOL GetFarthestVertex(const tagGPOINT* from, tagGPOINT* out);
    // Removes the vertices a projection left at DBL_MAX; *vertices is a MemAlloc block that
    // receives the cleaned vertices (replaced by a larger block when re-closed rings need it).
    // FALSE when the object was deleted or, for an ID label, put back at its owner.
    BOOL DropUnprojectableVertices(tagGPOINT** vertices, int* count);
    void ApplyMatrixRecursive(void* context, RECT* oldArea, RECT* newArea, int* count, const tagGMAT2* m,
                              double scale, BOOL undo, BOOL withLabels);
    // The unselected PID and SID labels.
    void TransformIDLabels(RECT* oldArea, RECT* newArea, const tagGMAT2* m, double scale, BOOL undo);
    // m turns by -angle about the pivot; bitmaps and metafiles are skipped.
    void RotateWithLabels(double angle, RECT* oldArea, RECT* newArea, int* count, const tagGMAT2* m, BOOL undo);
    void KeepIDLabelsUpright(double angle, RECT* newArea, BOOL undo);
    // The number of objects moved.
    int FitToRect(const RECT* from, const RECT* to, BOOL selectedOnly);
    const RECT& GetBounds() const { return m_rect; }
    const GMAT2* GetTransform() const { return m_pTransform; }

    BYTE m_type;
    BYTE m_flags;
    RECT m_rect;
    DisplayList* m_pOwner;     // set by the list that takes the object
    GMAT2* m_pTransform;       // NULL is identity; a MemAlloc block owned by the object

protected:
    explicit DisplayObject(BYTE type);
    DisplayObject();
};

// The owner pointer member of an ID label and its label flags, which the text class keeps; it
// installs the accessors when it is linked. Without them a label has no owner.
struct IDLabelAccess
{
    DisplayObject** (*ownerSlot)(DisplayObject* label);
    WORD (*labelFlags)(DisplayObject* label);
    // Lays out an owner's two labels again and invalidates their rectangles.
    void (*layOut)(DisplayObject* owner);
};
void SetIDLabelAccess(const IDLabelAccess* access);
DisplayObject** GetLabelOwnerSlot(DisplayObject* label);
WORD GetIDLabelFlags(DisplayObject* label);

// Label flag bit: the SID label is shown and hidden with its owner.
const WORD IDLF_FOLLOWS_OWNER = 0x0002;
