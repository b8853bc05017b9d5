// The base of the objects that carry PID and SID labels (areas, curves, points, shapes): the two
// label links and their accessors, the PID and SID columns of the property grid and the relinking
// of the labels. The objects store the links in their own records.
#pragma once
#include "DisplayObject.h"

class CIdLabelledObject : public DisplayObject
{
public:
    DisplayObject* GetPIDLabel() override { return m_pPIDLabel; }
    DisplayObject* GetSIDLabel() override { return m_pSIDLabel; }
    DisplayObject** GetPIDLabelSlot() override { return &m_pPIDLabel; }
    DisplayObject** GetSIDLabelSlot() override { return &m_pSIDLabel; }

    // Columns 1 and 2 (PID and SID) are edited in place.
    BOOL IsPropertyEditable(int column) override { return column == 1 || column == 2; }
    int GetPropertyEditKind(int column) override;
    BOOL SetPropertyText(int column, const char* text) override;
    BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) override;
    void RelinkLabels(RelinkTable* table, int* hint) override;

    DisplayObject* m_pPIDLabel = NULL;
    DisplayObject* m_pSIDLabel = NULL;

protected:
    explicit CIdLabelledObject(BYTE type) : DisplayObject(type) {}
};
