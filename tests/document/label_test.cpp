/*
 * Checks how ID labels attach to a display object: where a label is anchored, how the PID and SID
 * labels share one label point, and how the link comes through saving, cloning and undo. Every
 * case but one puts a single point in a new ObjectFixture with Owner. CreateIDLabel makes a label
 * with a chosen placement, while SetIDLabelText makes the kind that stacks. The link has two ends,
 * the owner's label pointer and the label's GetLabelOwner, and both have to stay in step.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "core/objects/IdLabel.h"
#include "ObjectFixture.h"
#include "core/objects/point.h"

namespace {

const SymbolSpec kSymbol = {-1, 3, 200.0, RGB(255, 0, 0), 0, RGB(0, 0, 0)};

// A point at (1000, 1000) whose rectangle is 200 units square.
DL_Point* Owner(ObjectFixture& f)
{
    const tagGPOINT p = {1000, 1000};
    return CreatePoint(&f.list, &p, &kSymbol, 0.0, 3, 0, DBL_MAX);
}

DL_Text* Label(DisplayObject* owner, BOOL primary)
{
    return static_cast<DL_Text*>(primary ? owner->GetPIDLabel() : owner->GetSIDLabel());
}

double HalfHeight(const DL_Text* t)
{
    return (t->m_box.bottom - t->m_box.top) / 2;
}

} // namespace

TEST_CASE("Placed ID labels", "[label]")
{
    ObjectFixture f;
    DL_Point* owner = Owner(f);
    // About 41.67 for the font height of 12 set below. Half the owner's width is 100, so a label
    // on the left is anchored at 1000 - 141.67 = 858.33.
    const double gap = 1000 * 12 / 288.0;
    // align is the value expected in the low four bits of the font's attrib, and dx and dy are
    // measured from the owner's point. A user-defined offset counts y upwards while the anchor
    // counts it downwards, so an offset of 500 gives dy = -500.
    struct Case {
        WORD placement;
        POINT offset;
        UINT align;
        double dx, dy;
    } cases[] = {
        {LABEL_CENTER, {0, 0}, 0xD, 0, 0},
        {LABEL_LEFT, {0, 0}, 0xE, -(100 + gap), 0},
        {LABEL_RIGHT, {0, 0}, 0xC, 100 + gap, 0},
        {LABEL_ABOVE, {0, 0}, 0x9, 0, -(100 + gap)},
        {LABEL_BELOW, {0, 0}, 0x1, 0, 100 + gap},
        {LABEL_USER_DEFINED, {0, 0}, 0xD, 0, 0},
        {LABEL_USER_DEFINED, {250, 500}, 0x8, 250, -500},
        {LABEL_USER_DEFINED, {-250, -500}, 0x2, -250, 500},
        {6, {0, 0}, 0x0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new font for each round, because CreateIDLabel writes the alignment into the caller's
        // structure. The preset 0xF0 shows that the upper bits survive: LABEL_LEFT gives 0xFE.
        FONTBUNDLE font = {};
        font.attrib = 0xF0;
        font.height = 12;
        DL_Text* label = CreateIDLabel(&f.list, owner, "A1", DO_SID, 0.0, c.placement, &c.offset, &font);
        REQUIRE(label);
        CHECK(font.attrib == (0xF0 | c.align));
        CHECK(label->m_anchor.x == Approx(1000 + c.dx));
        CHECK(label->m_anchor.y == Approx(1000 + c.dy));
        CHECK(label->m_labelFlags == TLF_PLACED);
        CHECK(label->GetLabelOwner() == owner);
        CHECK(owner->GetSIDLabel() == label);
    }
    FONTBUNDLE font = {};
    // An empty text makes no label at all, so callers must expect NULL.
    CHECK(CreateIDLabel(&f.list, owner, "", DO_PID, 0.0, 0, NULL, &font) == NULL);
}

TEST_CASE("A label for an object without a label point is free text", "[label]")
{
    ObjectFixture f;
    FONTBUNDLE font = {};
    font.height = 10;
    const tagGPOINT at = {0, 0};
    DL_Text* owner = CreateText(&f.list, DO_TEXT, &at, 0.0, &font, "owner", 0, 1);
    DL_Text* label = CreateIDLabel(&f.list, owner, "A1", DO_PID, 0.0, LABEL_CENTER, NULL, &font);
    REQUIRE(label);
    // DO_PID was asked for, but without a label point the result is an unlinked DO_TEXT, centred
    // on the owner's rectangle.
    CHECK(label->m_type == DO_TEXT);
    CHECK(label->GetLabelOwner() == NULL);
    CHECK(label->m_anchor.x == Approx((owner->m_rect.left + owner->m_rect.right) / 2.0));
    CString text("P");
    CHECK_FALSE(SetIDLabelText(NULL, owner, &text, TRUE, FALSE));
}

TEST_CASE("PID and SID labels stack on the label point", "[label]")
{
    ObjectFixture f;
    DL_Point* owner = Owner(f);
    CString pid("P-17"), sid("S-3"), none;
    REQUIRE(SetIDLabelText(NULL, owner, &pid, TRUE, FALSE));
    DL_Text* p = Label(owner, TRUE);
    REQUIRE(p);
    CHECK(p->m_type == DO_PID);
    CHECK(p->GetLabelOwner() == owner);
    CHECK((p->m_font.attrib & 0xF) == 0xD);
    CHECK(p->m_anchor.y == 1000);
    CHECK(p->m_labelFlags == TLF_CENTRED_ALONE);

    REQUIRE(SetIDLabelText(NULL, owner, &sid, FALSE, FALSE));
    DL_Text* s = Label(owner, FALSE);
    REQUIRE(s);
    // Each label moves away from the point by half its own height, so the two meet at y = 1000.
    // With a box 40 high the PID anchor would be 980. Neither is alone now, so TLF_CENTRED_ALONE
    // is gone from both.
    CHECK(p->m_anchor.y == Approx(1000 - HalfHeight(p)));
    CHECK(s->m_anchor.y == Approx(1000 + HalfHeight(s)));
    CHECK(p->m_labelFlags == 0);
    CHECK(s->m_labelFlags == 0);
    // The PID label sits above the SID label.
    CHECK(p->m_rect.bottom <= s->m_rect.top + 1);

    SECTION("deleting the SID label centres the PID label again")
    {
        REQUIRE(SetIDLabelText(NULL, owner, &none, FALSE, FALSE));
        CHECK(owner->GetSIDLabel() == NULL);
        CHECK(p->m_anchor.y == Approx(1000));
        CHECK(p->m_labelFlags == TLF_CENTRED_ALONE);
    }
    SECTION("hiding the SID label centres the PID label again")
    {
        // A hidden label keeps its object but gives up its place in the stack, and Show has to
        // restack the other label both ways.
        s->Show(FALSE, FALSE);
        CHECK(p->m_anchor.y == Approx(1000));
        s->Show(TRUE, FALSE);
        CHECK(p->m_anchor.y == Approx(1000 - HalfHeight(p)));
    }
    SECTION("setting the same text again changes nothing and records nothing")
    {
        // The record is opened here so that its entries can be counted; an unchanged text must add
        // none.
        REQUIRE(BeginUndo(7326));
        CHECK_FALSE(SetIDLabelText(NULL, owner, &pid, TRUE, FALSE));
        CHECK(GetCurrentUndoRecord()->entryCount == 0);
        EndUndo(FALSE);
    }
    SECTION("through the property grid, with undo")
    {
        CHECK(owner->SetPropertyText(1, "P-18"));
        CHECK(p->m_text == "P-18");
        REQUIRE(Undo());
        CHECK(p->m_text == "P-17");
    }
}

TEST_CASE("A placed SID label keeps out of the stacking and stays visible", "[label]")
{
    ObjectFixture f;
    DL_Point* owner = Owner(f);
    CString pid("P");
    REQUIRE(SetIDLabelText(NULL, owner, &pid, TRUE, FALSE));
    FONTBUNDLE font = {};
    font.height = 12;
    DL_Text* sid = CreateIDLabel(&f.list, owner, "S", DO_SID, 0.0, LABEL_BELOW, NULL, &font);
    REQUIRE(sid);
    DL_Text* p = Label(owner, TRUE);
    // The placed SID label does not count as a partner, so the PID label stays on the point as if
    // it were alone.
    CHECK(p->m_anchor.y == 1000);
    CHECK(p->m_labelFlags == TLF_CENTRED_ALONE);

    // The mask has one bit for each type code. Both label types are switched off, yet only the
    // stacking label obeys.
    f.list.m_dwShowMask &= ~(1u << DO_SID) & ~(1u << DO_PID);
    sid->ApplyTypeVisibility();
    p->ApplyTypeVisibility();
    CHECK_FALSE(sid->IsHidden());
    CHECK(p->IsHidden());
    // It follows its owner.
    owner->Show(FALSE, FALSE);
    CHECK(sid->IsHidden());
}

TEST_CASE("Objects and their labels save and load through the object list record", "[label]")
{
    ObjectFixture f;
    DL_Point* point = Owner(f);
    CString pid("P-1"), sid("S-1");
    SetIDLabelText(NULL, point, &pid, TRUE, FALSE);
    SetIDLabelText(NULL, point, &sid, FALSE, FALSE);
    Bytes bytes = StoreBytes([&](CArchive& ar) { f.list.Serialize(ar, FALSE); });

    DisplayList back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar, FALSE); });
    REQUIRE(back.GetCount() == 3);
    DL_Point* loaded = NULL;
    for (POSITION pos = back.GetHeadPosition(); pos;)
        if (DL_Point* p = dynamic_cast<DL_Point*>(back.GetNextObject(pos)))
            loaded = p;
    REQUIRE(loaded);
    DL_Text* lp = Label(loaded, TRUE);
    DL_Text* ls = Label(loaded, FALSE);
    REQUIRE(lp);
    REQUIRE(ls);
    CHECK(lp->m_text == "P-1");
    CHECK(ls->m_text == "S-1");
    CHECK(lp->GetLabelOwner() == loaded);
    CHECK(ls->GetLabelOwner() == loaded);
    CHECK(lp->m_anchor.y == Label(point, TRUE)->m_anchor.y);
}

TEST_CASE("Cloning an object clones its labels ahead of it", "[label]")
{
    ObjectFixture f;
    DL_Point* point = Owner(f);
    CString pid("P-2"), sid("S-2");
    SetIDLabelText(NULL, point, &pid, TRUE, FALSE);
    SetIDLabelText(NULL, point, &sid, FALSE, FALSE);
    point->Select(FALSE, FALSE, FALSE, FALSE);
    DisplayList copy;
    copy.CopyObjectsFrom(&f.list);
    REQUIRE(copy.GetCount() == 3);
    // The labels come first in the copy and the point last, although the point was created first.
    DL_Text* first = dynamic_cast<DL_Text*>(copy.GetFirstObject());
    DL_Point* clone = dynamic_cast<DL_Point*>(copy.GetLastObject());
    REQUIRE(first);
    REQUIRE(clone);
    CHECK_FALSE(clone->IsSelected());
    CHECK(first->m_type == DO_PID);
    CHECK(first->GetLabelOwner() == clone);
    CHECK(Label(clone, TRUE) == first);
    CHECK(Label(clone, FALSE)->m_text == "S-2");
    CHECK(Label(clone, FALSE)->GetLabelOwner() == clone);
    CHECK(Label(point, TRUE)->GetLabelOwner() == point);
}

TEST_CASE("Undoing a new PID label unlinks it from its owner", "[label]")
{
    ObjectFixture f;
    DL_Point* point = Owner(f);
    CHECK(point->SetPropertyText(1, "P-9"));
    REQUIRE(point->GetPIDLabel());
    CHECK(f.Count() == 2);
    // Undo has to take the label out of the list and also clear the owner's pointer, which would
    // otherwise refer to an object no longer in the document.
    REQUIRE(Undo());
    CHECK(point->GetPIDLabel() == NULL);
    CHECK(f.Count() == 1);
    REQUIRE(Redo());
    REQUIRE(point->GetPIDLabel());
    CHECK(Label(point, TRUE)->GetLabelOwner() == point);
    CHECK_FALSE(point->SetPropertyText(2, ""));
}
