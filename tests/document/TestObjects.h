// Small display objects for the list and undo tests: a labelled shape and an ID label.
#pragma once
#include "document/DisplayList.h"
#include "core/objects/RelinkTable.h"
#include "core/objects/StoredObjectIds.h"
#include "document/UndoEntries.h"
#include <vector>

// Counts destructions and draws; a shape of the given type may own a PID and an SID label.
class TestShape : public DisplayObject
{
    DECLARE_SERIAL(TestShape)
public:
    explicit TestShape(BYTE type = DO_AREA, RECT r = {0, 0, 10, 10}) : DisplayObject(type)
    {
        m_rect = r;
    }
    // Adds to a count shared by all test shapes, labels included, so a test should compare against
    // a value it has reset or noted first.
    ~TestShape() override { ++s_destroyed; }

    void Serialize(CArchive& ar) override
    {
        // The base part comes first, then the value, the PID link and the SID link; loading must
        // read in the same order.
        DisplayObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar << m_nValue;
            StoreObjectRef(ar, m_pPID);
            StoreObjectRef(ar, m_pSID);
        } else {
            ar >> m_nValue;
            LoadObjectRef(ar, &m_pPID);
            LoadObjectRef(ar, &m_pSID);
        }
    }
    // The body copies the value but not the label links. The undo code is told of the copy after
    // it has joined the target list.
    DisplayObject* Clone(DisplayList* target) override
    {
        TestShape* copy = new TestShape(m_type, m_rect);
        CopyBaseTo(copy);
        copy->m_nValue = m_nValue;
        target->AddObject(copy);
        UndoObjectCreated(copy);
        return copy;
    }
    // A shape without an owner list is not visible. Otherwise its type number picks the mask bit:
    // type 3 needs bit 0x8.
    BOOL IsTypeVisible() override { return m_pOwner && (m_pOwner->m_dwShowMask & (1u << m_type)); }
    void ApplyTypeVisibility() override
    {
        if (IsTypeVisible())
            m_flags &= ~DOF_HIDDEN;
        else
            m_flags |= DOF_HIDDEN;
    }
    void Draw(CGDC*) override
    {
        // Throws before the push, so the failing shape does not appear in s_drawn while those
        // drawn earlier do.
        if (s_throwOnDraw == this)
            AfxThrowNotSupportedException();
        s_drawn.push_back(this);
    }
    DisplayObject* GetPIDLabel() override { return m_pPID; }
    DisplayObject* GetSIDLabel() override { return m_pSID; }
    // Returns the address of the link, so a caller can replace or clear the label pointer in
    // place.
    DisplayObject** GetPIDLabelSlot() override { return &m_pPID; }
    DisplayObject** GetSIDLabelSlot() override { return &m_pSID; }
    CString* GetTypeName(CString* out) override
    {
        *out = "Test";
        return out;
    }
    int GetPropertyText(int, CString& text, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*) override
    {
        text.Empty();
        return 0;
    }
    void DeselectIfTypeHidden() override
    {
        if (!IsTypeVisible()) {
            m_flags &= ~DOF_SELECTED;
            // Clearing the flag changes what is selected, so the list's selection state is marked
            // stale.
            if (m_pOwner)
                m_pOwner->MarkStale(DLS_SELECTION_STALE);
        }
    }
    BOOL CollectIfLabelled(RelinkTable* table, DWORD) override
    {
        // A labelled shape is entered under id 0 rather than its stored id, and an unlabelled one
        // is left out.
        if (m_pPID || m_pSID)
            table->Add(0, this);
        return TRUE;
    }
    // Defined after TestLabel, because the body casts to that class and needs its full definition.
    void RelinkLabels(RelinkTable* table, int* hint) override;

    DisplayObject* m_pPID = NULL;
    DisplayObject* m_pSID = NULL;
    LONG m_nValue = 0;

    static int s_destroyed;
    static std::vector<DisplayObject*> s_drawn;
    static DisplayObject* s_throwOnDraw;
};

// An ID label (type 10 or 11, or a plain text 3 after demotion) pointing back at its owner.
class TestLabel : public TestShape
{
    DECLARE_SERIAL(TestLabel)
public:
    explicit TestLabel(BYTE type = DO_PID, RECT r = {0, 0, 5, 5}) : TestShape(type, r) {}

    void Serialize(CArchive& ar) override
    {
        // Calls DisplayObject directly, passing over TestShape, so a label's record has the owner
        // link but no value or label links.
        DisplayObject::Serialize(ar);
        if (ar.IsStoring())
            StoreObjectRef(ar, m_pOwnerObject);
        else
            LoadObjectRef(ar, &m_pOwnerObject);
    }
    BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) override
    {
        // A label demoted to plain text is not entered, so a lookup by its id does not find it
        // here.
        if (IsIDLabel())
            table->Add(storedId, this);
        return TRUE;
    }
    // Nothing to do: the owner's RelinkLabels sets the label's back pointer.
    void RelinkLabels(RelinkTable*, int*) override {}
    // A label has no labels of its own, so it gives neither label nor slot and callers must accept
    // NULL.
    DisplayObject* GetPIDLabel() override { return NULL; }
    DisplayObject* GetSIDLabel() override { return NULL; }
    DisplayObject** GetPIDLabelSlot() override { return NULL; }
    DisplayObject** GetSIDLabelSlot() override { return NULL; }

    DisplayObject* m_pOwnerObject = NULL;
    WORD m_wLabelFlags = 0;
};

// Looks up both links, passing the same hint on from one to the next, then points each label found
// back at this shape. The casts are unchecked, so what the table yields must be a TestLabel.
inline void TestShape::RelinkLabels(RelinkTable* table, int* hint)
{
    table->Lookup(&m_pPID, hint);
    table->Lookup(&m_pSID, hint);
    if (m_pPID)
        static_cast<TestLabel*>(m_pPID)->m_pOwnerObject = this;
    if (m_pSID)
        static_cast<TestLabel*>(m_pSID)->m_pOwnerObject = this;
}

// Installs the label accessors for the test classes.
void UseTestLabels();

// A shape with both labels, appended to the list: shape, PID, SID.
TestShape* AddLabelledShape(DisplayList& list, RECT r = {0, 0, 10, 10});
