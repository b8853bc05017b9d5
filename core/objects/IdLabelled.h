// The base of the objects that carry PID and SID labels (areas, curves, points): the two label
// links and their accessors. The objects store the links in their own records.
#pragma once
#include "DisplayObject.h"

class CIdLabelledObject : public DisplayObject
{
public:
    DisplayObject* GetPIDLabel() override { return m_pPIDLabel; }
    DisplayObject* GetSIDLabel() override { return m_pSIDLabel; }
    DisplayObject** GetPIDLabelSlot() override { return &m_pPIDLabel; }
    DisplayObject** GetSIDLabelSlot() override { return &m_pSIDLabel; }

    DisplayObject* m_pPIDLabel = NULL;
    DisplayObject* m_pSIDLabel = NULL;

protected:
    explicit CIdLabelledObject(BYTE type) : DisplayObject(type) {}
};
