/*
 * Gives the test classes their serial support and static counters, and hands the ID-label code a
 * way to reach the owner link and flags of a TestLabel. UseTestLabels must run before label code
 * meets a TestLabel; AddLabelledShape calls it itself.
 */
#include "TestObjects.h"

IMPLEMENT_SERIAL(TestShape, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(TestLabel, TestShape, VERSIONABLE_SCHEMA | 1)

int TestShape::s_destroyed;
std::vector<DisplayObject*> TestShape::s_drawn;
DisplayObject* TestShape::s_throwOnDraw;

namespace {

DisplayObject** OwnerSlot(DisplayObject* label)
{
    // Any object other than a TestLabel gives NULL here, and flags 0 below.
    TestLabel* l = dynamic_cast<TestLabel*>(label);
    return l ? &l->m_pOwnerObject : NULL;
}

WORD LabelFlags(DisplayObject* label)
{
    TestLabel* l = dynamic_cast<TestLabel*>(label);
    return l ? l->m_wLabelFlags : 0;
}

const IDLabelAccess kAccess = {&OwnerSlot, &LabelFlags, NULL};

} // namespace

void UseTestLabels()
{
    SetIDLabelAccess(&kAccess);
}

TestShape* AddLabelledShape(DisplayList& list, RECT r)
{
    UseTestLabels();
    TestShape* shape = new TestShape(DO_AREA, r);
    TestLabel* pid = new TestLabel(DO_PID, {r.left, r.top, r.left + 4, r.top + 4});
    TestLabel* sid = new TestLabel(DO_SID, {r.left, r.bottom - 4, r.left + 4, r.bottom});
    list.InsertAfter(NULL, shape);
    list.InsertAfter(NULL, pid);
    list.InsertAfter(NULL, sid);
    // Both directions are linked by hand.
    shape->m_pPID = pid;
    shape->m_pSID = sid;
    pid->m_pOwnerObject = shape;
    sid->m_pOwnerObject = shape;
    return shape;
}
