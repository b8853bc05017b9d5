/*
 * Tests the binary record that DisplayList::Serialize writes and reads. Lists are stored to a byte
 * vector, checked or patched at fixed offsets, and loaded into a fresh list, which shows the exact
 * layout, how label links turn into entry numbers and back, and how damaged records fail. The
 * offsets follow from one layout: 18 bytes of list header, a 4-byte entry number, the class tag,
 * then the object's 23-byte head and its own data. The last test loads a long list to check that
 * the memory pieces used for it are returned.
 */
#include "document/AttribTables.h"
#include "DocFixture.h"
#include "DocTestSupport.h"
#include "IdentityLoadContext.h"
#include "TestObjects.h"
#include "document/Scalebar.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "core/services/MemoryTestSeam.h"
#include <catch2/catch.hpp>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

Bytes StoreList(DisplayList& list, BOOL selectedOnly)
{
    return StoreBytes([&](CArchive& ar) { list.Serialize(ar, selectedOnly); });
}

void LoadList(const Bytes& bytes, DisplayList& list, BOOL selectedOnly)
{
    LoadBytes(bytes, [&](CArchive& ar) { list.Serialize(ar, selectedOnly); });
}

template <class T>
T At(const Bytes& b, size_t offset)
{
    // Copied with memcpy because the fields are packed: offsets such as 37 + 2 are not aligned for
    // a four-byte read.
    T v;
    memcpy(&v, &b[offset], sizeof v);
    return v;
}

std::vector<DisplayObject*> Objects(const DisplayList& list)
{
    std::vector<DisplayObject*> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNextObject(pos));
    return out;
}

} // namespace

TEST_CASE("The stored record of an object list")
{
    DocFixture f;
    DisplayList list;
    list.AddObject(new TestShape(DO_AREA, {1, 2, 3, 4}));
    list.AddObject(new TestShape(DO_CURVE, {5, 6, 7, 8}));
    list.m_dwState = 0x2;
    list.m_dwShowMask = 0x8ABC;
    Bytes b = StoreList(list, FALSE);

    // Fixed header: a 2-byte begin tag, the 4-byte state at 2, the 4-byte show mask at 6, the list
    // kind at 10, a 4-byte field at 12 and the 2-byte entry count at 16, so entries start at 18.
    CHECK(At<WORD>(b, 0) == 0xABCD);
    CHECK(At<DWORD>(b, 2) == 0x2);
    CHECK(At<DWORD>(b, 6) == 0x8ABC);
    CHECK(At<WORD>(b, 10) == DLO_NONE);
    CHECK(At<DWORD>(b, 12) == 0);
    CHECK(At<WORD>(b, 16) == 2);
    // The first entry: its number, then the object with a new-class tag ("TestShape").
    CHECK(At<DWORD>(b, 18) == 1);
    CHECK(At<WORD>(b, 22) == 0xFFFF);
    // An MFC new-class tag is followed by a 2-byte schema at 24, the 2-byte name length here and
    // the unterminated name at 28. Nine letters end at 37, where the object's own data starts.
    CHECK(At<WORD>(b, 26) == 9);
    CHECK(memcmp(&b[28], "TestShape", 9) == 0);
    // The object head: type, flags, rectangle, owner 0, no transform.
    size_t head = 37;
    CHECK(b[head] == DO_AREA);
    CHECK(At<LONG>(b, head + 2) == 1);
    CHECK(At<LONG>(b, head + 14) == 4);
    CHECK(At<DWORD>(b, head + 18) == 0);
    CHECK(b[head + 22] == 0);
    // m_nValue, two label numbers; then the second entry is number 2.
    size_t second = head + 23 + 12;
    // 37 + 23 + 12 = 72: the 12 bytes are the 4-byte value and two 4-byte label numbers.
    CHECK(At<DWORD>(b, second) == 2);
    CHECK(At<WORD>(b, b.size() - 2) == 0xABCE);

    DisplayList read(DLO_LAYER, &list);
    LoadList(b, read, FALSE);
    CHECK(read.GetCount() == 2);
    CHECK(read.m_dwShowMask == 0x8ABC);
    // Only 0x2 was stored, so bit 0 of the state does not come from the stream. Owner and kind
    // likewise stay as given to the constructor, although the record says DLO_NONE.
    CHECK((read.m_dwState & 3) == 3);
    CHECK(read.GetOwner() == &list);
    CHECK(read.GetOwnerKind() == DLO_LAYER);
    CHECK(read.GetLastObject()->m_rect.right == 7);
}

TEST_CASE("Labels are relinked after a load and a selected-only stream")
{
    DocFixture f;
    DisplayList list;
    list.AddObject(new TestShape);
    // Adds a shape followed by its PID and SID labels, so with the plain shape in front the list
    // holds entries 0 to 3 in that order.
    TestShape* shape = AddLabelledShape(list);
    shape->m_nValue = 77;

    SECTION("a whole list")
    {
        shape->Select(FALSE, FALSE, FALSE, FALSE);
        DisplayList read;
        LoadList(StoreList(list, FALSE), read, FALSE);
        std::vector<DisplayObject*> o = Objects(read);
        REQUIRE(o.size() == 4);
        TestShape* s = static_cast<TestShape*>(o[1]);
        CHECK(s->m_nValue == 77);
        // The shape was selected when stored; a whole-list load drops that state, unlike the
        // selected-only load below, which selects what it reads.
        CHECK_FALSE(s->IsSelected());
        CHECK(s->m_pPID == o[2]);
        CHECK(s->m_pSID == o[3]);
        CHECK(static_cast<TestLabel*>(o[2])->m_pOwnerObject == s);
        CHECK(static_cast<TestLabel*>(o[3])->m_pOwnerObject == s);
    }
    SECTION("a selected object and its selected PID label: the label is written once")
    {
        shape->Select(FALSE, FALSE, FALSE, FALSE);
        shape->m_pPID->Select(FALSE, FALSE, FALSE, FALSE);
        Bytes b = StoreList(list, TRUE);
        // The shape with its unselected SID label, then the PID label in its own place.
        CHECK(At<WORD>(b, 16) == 3);
        DisplayList read;
        LoadList(b, read, TRUE);
        std::vector<DisplayObject*> o = Objects(read);
        REQUIRE(o.size() == 3);
        TestShape* s = static_cast<TestShape*>(o[0]);
        CHECK(s->m_pSID == o[1]);
        CHECK(s->m_pPID == o[2]);
        for (DisplayObject* x : o)
            CHECK(x->IsSelected());
    }
    SECTION("a selected label without its owner becomes a plain text")
    {
        shape->m_pSID->Select(FALSE, FALSE, FALSE, FALSE);
        DisplayList read;
        LoadList(StoreList(list, TRUE), read, TRUE);
        REQUIRE(read.GetCount() == 1);
        TestLabel* text = static_cast<TestLabel*>(read.GetFirstObject());
        CHECK(text->GetTypeCode() == DO_TEXT);
        CHECK(text->m_pOwnerObject == NULL);
    }
}

TEST_CASE("A label number that matches no entry leaves the object without that label")
{
    DocFixture f;
    DisplayList list;
    TestShape* shape = AddLabelledShape(list);
    Bytes b = StoreList(list, FALSE);
    // Entry 1 is the shape; its PID number (2) follows its value. Point it at nothing.
    size_t pidRef = 37 + 23 + 4;
    REQUIRE(At<DWORD>(b, pidRef) == 2);
    DWORD none = 99;
    // The list has three entries, so 99 cannot match. The PID label itself is still read; with
    // nothing claiming it, it turns into a DO_TEXT, and no message is shown.
    memcpy(&b[pidRef], &none, 4);
    (void)shape;
    ReportCapture capture;
    DisplayList read;
    LoadList(b, read, FALSE);
    std::vector<DisplayObject*> o = Objects(read);
    REQUIRE(o.size() == 3);
    CHECK(static_cast<TestShape*>(o[0])->m_pPID == NULL);
    CHECK(static_cast<TestShape*>(o[0])->m_pSID == o[2]);
    CHECK(o[1]->GetTypeCode() == DO_TEXT);
    CHECK(capture.Text().empty());
}

TEST_CASE("Malformed object list records")
{
    DocFixture f;
    DisplayList list;
    AddLabelledShape(list);
    Bytes good = StoreList(list, FALSE);

    SECTION("a wrong begin tag")
    {
        Bytes b = good;
        b[0] = 0;
        DisplayList read;
        CHECK(ArchiveCause(b, [&](CArchive& ar) { read.Serialize(ar, FALSE); }) == CArchiveException::badIndex);
    }
    SECTION("a cut stream keeps what was read, with pointers and not numbers")
    {
        Bytes b(good.begin(), good.begin() + (good.size() - 30));
        DisplayList read;
        CHECK(ArchiveCause(b, [&](CArchive& ar) { read.Serialize(ar, FALSE); }) != -1);
        REQUIRE(read.GetCount() == 2);
        TestShape* s = static_cast<TestShape*>(read.GetFirstObject());
        // While loading, the label fields carry entry numbers. The clean-up after the exception
        // has to resolve the PID number and clear the SID number, whose label was cut off, or it
        // would be used as a pointer.
        CHECK(s->m_pPID == read.GetLastObject());
        CHECK(s->m_pSID == NULL);
    }
    SECTION("an object head with type 15")
    {
        Bytes b = good;
        b[37] = 15;
        ReportCapture capture;
        DisplayList read;
        CHECK(ArchiveCause(b, [&](CArchive& ar) { read.Serialize(ar, FALSE); }) == -2);
        CHECK(capture.Contains("Internal Error"));
    }
}

TEST_CASE("An entry that is not a new object of its own is damage, and nothing is freed twice")
{
    DocFixture f;
    DisplayList list;
    list.AddObject(new TestShape(DO_AREA, {1, 2, 3, 4}));
    list.AddObject(new TestShape(DO_CURVE, {5, 6, 7, 8}));
    Bytes good = StoreList(list, FALSE);
    // Indices: the list 1, the class 2, the first object 3; the second entry's tag follows its number.
    const size_t secondTag = 37 + 23 + 12 + 4;
    // 0x8002 is MFC's tag for a new object of an already stored class: the class index 2 with the
    // high bit set. Without that bit, as in the cases below, the tag refers to an object by index
    // instead, so nothing new is created.
    REQUIRE(At<WORD>(good, secondTag) == 0x8002);
    struct Case {
        const char* what;
        WORD tag;
    } cases[] = {{"the object read before", 3}, {"the list itself", 1}, {"an index not read yet", 9}};
    for (const Case& c : cases) {
        INFO(c.what);
        Bytes b = good;
        memcpy(&b[secondTag], &c.tag, 2);
        // The list lives in the inner block, so its destructor has run when the count is compared.
        // Exactly one more destruction shows that the object read first was freed once, even where
        // the damaged entry referred to it again.
        int destroyed = TestShape::s_destroyed;
        {
            DisplayList read;
            CHECK(ArchiveCause(b, [&](CArchive& ar) { read.Serialize(ar, FALSE); }) == CArchiveException::badIndex);
            REQUIRE(read.GetCount() == 1);
            CHECK(read.GetFirstObject()->m_pOwner == &read);
        }
        CHECK(TestShape::s_destroyed == destroyed + 1);
    }
}

TEST_CASE("A stored object whose type code belongs to another class is damage")
{
    DocFixture f;
    IdentityLoadContext context;
    DisplayList list;
    DL_Scale* scale = new DL_Scale;
    list.AddObject(scale);
    Bytes good = StoreList(list, FALSE);
    // The object head follows the class name "DL_Scale".
    const size_t head = 28 + 8;
    REQUIRE(good[head] == DO_SCALEBAR);
    // The class name stays DL_Scale while the type byte claims another class. If that were
    // accepted, code that goes by the type code could cast the object to the wrong type.
    for (BYTE type : {DO_AREA, DO_TEXT, DO_LEGEND, DO_PID}) {
        INFO((int)type);
        Bytes b = good;
        b[head] = type;
        DisplayList read;
        CHECK(ArchiveCause(b, [&](CArchive& ar) { read.Serialize(ar, FALSE); }) == CArchiveException::badClass);
        CHECK(read.GetCount() == 0);
    }
    // The unpatched bytes load, so the refusals above come from the type byte alone.
    DisplayList read;
    LoadList(good, read, FALSE);
    CHECK(read.GetCount() == 1);
}

TEST_CASE("Writing counts objects and list entries in the stream's context")
{
    DocFixture f;
    DisplayList list;
    AddLabelledShape(list);
    CAttribTables context;
    CLoadContextScope scope(f.doc.get(), &context);
    StoreList(list, FALSE);
    CHECK(context.m_nListEntriesWritten == 3);
    CHECK(context.m_nObjectsWritten == 3);
}

namespace {

// An area of n vertices on a circle around (cx, cy).
DL_Area* Ring(double cx, double cy, UINT n)
{
    DL_Area* area = new DL_Area;
    area->m_nVertices = n;
    area->m_pVertices = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    area->m_nContours = 1;
    // Steps of 0.1 radian: 100 vertices cover 9.9 radians, more than one turn, and the ring is
    // left open. The test needs data of a given size to compare, not a tidy shape.
    for (UINT k = 0; k < n; ++k)
        area->m_pVertices[k] = {cx + 10 * cos(k * 0.1), cy + 10 * sin(k * 0.1)};
    area->m_rect = {(LONG)cx - 10, (LONG)cy - 10, (LONG)cx + 10, (LONG)cy + 10};
    return area;
}

} // namespace

TEST_CASE("A list read takes its objects and vertices from memory pieces that go back with the objects")
{
    DocFixture f;
    IdentityLoadContext context;
    DisplayList list;
    // Small areas from the pieces, and one too large for them.
    for (int i = 0; i < 300; ++i)
        list.AddObject(Ring(i * 30.0, 0, 100 + i % 7));
    // The division rounds down, so one more vertex makes the block larger than
    // kMemGroupLargestBlock.
    list.AddObject(Ring(0, 100, (UINT)(kMemGroupLargestBlock / sizeof(tagGPOINT)) + 1));
    Bytes good = StoreList(list, FALSE);
    const size_t piecesBefore = MemGroupPiecesLive();

    SECTION("a whole record")
    {
        std::unique_ptr<DisplayList> read(new DisplayList);
        LoadList(good, *read, FALSE);
        CHECK(MemGroupPiecesLive() > piecesBefore);
        REQUIRE(read->GetCount() == list.GetCount());
        bool same = true;
        for (POSITION a = list.GetHeadPosition(), b = read->GetHeadPosition(); a && b;) {
            DL_Area* x = static_cast<DL_Area*>(list.GetNextObject(a));
            DL_Area* y = static_cast<DL_Area*>(read->GetNextObject(b));
            same = same && x->m_nVertices == y->m_nVertices && MemSize(y->m_pVertices) == y->m_nVertices * sizeof(tagGPOINT) &&
                   memcmp(x->m_pVertices, y->m_pVertices, x->m_nVertices * sizeof(tagGPOINT)) == 0;
        }
        CHECK(same);
        // An object read is edited and deleted like any other.
        DL_Area* first = static_cast<DL_Area*>(read->GetFirstObject());
        // Grows the first area's block from 100 to 4000 vertices; a block read from a piece has to
        // survive MemRealloc like one allocated by itself.
        first->m_pVertices = (tagGPOINT*)MemRealloc(first->m_pVertices, 4000 * sizeof(tagGPOINT));
        first->m_pVertices[3999] = {1, 2};
        first->m_nVertices = 4000;
        delete first;
        CHECK(read->GetCount() == list.GetCount() - 1);
        read.reset();
        CHECK(MemGroupPiecesLive() == piecesBefore);
    }
    SECTION("a record cut short")
    {
        Bytes cut(good.begin(), good.begin() + good.size() / 2);
        {
            DisplayList read;
            CHECK(ArchiveCause(cut, [&](CArchive& ar) { read.Serialize(ar, FALSE); }) == CArchiveException::endOfFile);
            CHECK(read.GetCount() > 0);
        }
        CHECK(MemGroupPiecesLive() == piecesBefore);
    }
}
