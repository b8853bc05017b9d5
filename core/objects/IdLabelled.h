// The base of the objects that carry PID and SID labels (areas, curves, points, shapes): the two
// label links, the data row and the label point with their accessors, the description, the PID
// and SID columns of the property grid, relinking and deleting with the labels, and the pieces of
// a clone and of a stored record these members make. Each object stores them in its own record.
#pragma once
#include "DisplayObject.h"
#include <cfloat>

class CIdLabelledObject : public DisplayObject
{
public:
    DisplayObject* GetPIDLabel() override { return m_pPIDLabel; }
    DisplayObject* GetSIDLabel() override { return m_pSIDLabel; }
    DisplayObject** GetPIDLabelSlot() override { return &m_pPIDLabel; }
    DisplayObject** GetSIDLabelSlot() override { return &m_pSIDLabel; }
    tagGPOINT* GetLabelPoint() override { return &m_labelPoint; }
    BOOL IsBoundaryObject() override { return TRUE; }
    double GetDataRow() override { return m_dataRow; }
    double* GetDataRowSlot() override { return &m_dataRow; }
    // The type name, then the PID label's text.
    CString* GetDescription(CString* out) override;
    UINT GetCapabilities() override { return 5; }

    // Columns 1 and 2 (PID and SID) are edited in place.
    BOOL IsPropertyEditable(int column) override { return column == 1 || column == 2; }
    int GetPropertyEditKind(int column) override;
    BOOL SetPropertyText(int column, const char* text) override;
    BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) override;
    void RelinkLabels(RelinkTable* table, int* hint) override;

    // Deletes the object with its labels, recorded; dirty grows by their rectangles.
    void Delete(CRect* dirty, POSITION pos);

    DisplayObject* m_pPIDLabel = NULL;
    DisplayObject* m_pSIDLabel = NULL;
    double m_dataRow = DBL_MAX;
    tagGPOINT m_labelPoint{0, 0};

protected:
    explicit CIdLabelledObject(BYTE type) : DisplayObject(type) {}
    // A clone's opening: the common head, the data row and the label point.
    void CopyLabelledTo(CIdLabelledObject* copy) const;
    // A clone's close: the labels cloned into the target list for the copy, which joins the list.
    DisplayObject* AddClone(CIdLabelledObject* copy, DisplayList* target);
    // The data row, the two label links and the label point of the stored record; areas and
    // shapes store the row before the links, curves and points after them.
    void SerializeLabelledFields(CArchive& ar, BOOL rowBeforeLinks);
    // The property columns 0 (the type name), 1 and 2 (the PID and SID texts); FALSE for another.
    BOOL GetNameColumnText(int column, CString& text);
    // After an attribute dialog changed the object: repaints the dirty rectangle and refreshes
    // the property bar.
    void ShowChangedAttributes(const RECT* dirty);
    // A length (or an area) in the property grid: in the distance (area) units of the object's
    // map, else the current one, when that has a projection; else as stored.
    void FormatMeasureText(CString& text, double value, BOOL area) const;
};
