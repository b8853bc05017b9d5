/*
 * Checks the collection classes and CRect as calling code sees them: positions, counts, iteration
 * order and error cases. The pointer lists are filled with small integers through P and read back
 * with Forward and Backward, so a link broken in one direction shows even if the other is intact.
 * Several list tests lean on one rule: a POSITION stays tied to its node until that node is
 * removed. The rest covers typed lists, storing a list in an archive, arrays, rectangles and maps.
 */
#include "afx.h"
#include <catch2/catch.hpp>
#include <functional>
#include <vector>

namespace {

std::vector<int> Forward(const CPtrList& list)
{
    std::vector<int> out;
    // GetNext returns the element at pos and moves pos on, to NULL after the last one, so the loop
    // has no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        out.push_back((int)(INT_PTR)list.GetNext(pos));
    return out;
}

std::vector<int> Backward(const CPtrList& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetTailPosition(); pos != NULL;)
        out.push_back((int)(INT_PTR)list.GetPrev(pos));
    return out;
}

void* P(int n)
{
    // The number itself becomes the pointer value, so nothing may dereference it. P(0) is a null
    // pointer, which a list holds like other elements.
    return (void*)(INT_PTR)n;
}

} // namespace

TEST_CASE("list positions stay valid when other nodes are removed")
{
    CPtrList list(10);
    POSITION pos[6];
    for (int i = 0; i < 6; ++i)
        pos[i] = list.AddTail(P(i + 1));

    // Takes out 3, 1 and 6, one from the middle and both ends. pos[2], pos[0] and pos[5] must not
    // be used from here on.
    list.RemoveAt(pos[2]);
    list.RemoveHead();
    list.RemoveTail();
    CHECK(list.GetCount() == 3);
    CHECK(list.GetAt(pos[1]) == P(2));
    CHECK(list.GetAt(pos[4]) == P(5));
    CHECK(Forward(list) == std::vector<int>{ 2, 4, 5 });
    CHECK(Backward(list) == std::vector<int>{ 5, 4, 2 });

    POSITION walk = pos[3];
    CHECK(list.GetNext(walk) == P(4));
    CHECK(walk == pos[4]);
    walk = pos[3];
    // Stepping back from 4 goes over the gap that 3 left and lands on pos[1], which holds 2.
    CHECK(list.GetPrev(walk) == P(4));
    CHECK(walk == pos[1]);
}

TEST_CASE("list inserts, finds and replaces")
{
    CPtrList list;
    POSITION b = list.AddTail(P(2));
    list.AddHead(P(1));
    list.InsertAfter(b, P(4));
    // Turns 1, 2, 4 into 1, 2, 3, 4.
    list.InsertBefore(list.Find(P(4)), P(3));
    list.InsertBefore(NULL, P(0)); // NULL: at the head
    list.InsertAfter(NULL, P(5));  // NULL: at the tail
    CHECK(Forward(list) == std::vector<int>{ 0, 1, 2, 3, 4, 5 });
    CHECK(Backward(list) == std::vector<int>{ 5, 4, 3, 2, 1, 0 });

    CHECK(list.FindIndex(2) == b);
    CHECK(list.FindIndex(6) == NULL);
    CHECK(list.FindIndex(-1) == NULL);
    CHECK(list.Find(P(9)) == NULL);
    CHECK(list.Find(P(2), b) == NULL); // searches after the start position
    list.SetAt(b, P(7));
    CHECK(list.GetHead() == P(0));
    CHECK(list.GetTail() == P(5));
    CHECK(list.GetAt(b) == P(7));

    list.RemoveAll();
    CHECK(list.IsEmpty());
    CHECK(list.GetHeadPosition() == NULL);
    CHECK_THROWS_AS(list.RemoveHead(), CNotSupportedException*);
}

TEST_CASE("every change of a list's elements or order gives it a new stamp; reading does not")
{
    CPtrList list, other;
    // Two lists that are both still empty differ already, so a stamp also tells lists apart.
    CHECK(list.GetChangeStamp() != other.GetChangeStamp());
    POSITION second = NULL;
    // The steps depend on their order: AddHead sets second, which later steps use through the
    // reference capture. The list goes 1; 0 1; 0 2 1; 3 0 2 1; 3 9 2 1; 3 2 1; 2 1; 2; empty.
    struct Step {
        const char* name;
        std::function<void()> run;
        bool changes;
    } steps[] = {
        {"AddTail", [&] { list.AddTail(P(1)); }, true},
        {"AddHead", [&] { second = list.AddHead(P(0)); }, true},
        {"InsertAfter", [&] { list.InsertAfter(second, P(2)); }, true},
        {"InsertBefore", [&] { list.InsertBefore(NULL, P(3)); }, true},
        {"walks and finds", [&] { Forward(list), Backward(list), list.Find(P(2)), list.FindIndex(1); }, false},
        {"SetAt", [&] { list.SetAt(second, P(9)); }, true},
        {"RemoveAt", [&] { list.RemoveAt(second); }, true},
        {"RemoveHead", [&] { list.RemoveHead(); }, true},
        {"RemoveTail", [&] { list.RemoveTail(); }, true},
        {"the last one out", [&] { list.RemoveHead(); }, true},
    };
    for (const Step& step : steps) {
        CAPTURE(step.name);
        const DWORD before = list.GetChangeStamp();
        step.run();
        CHECK((list.GetChangeStamp() != before) == step.changes);
        CHECK(list.GetChangeStamp() != other.GetChangeStamp());
    }
    CHECK(list.IsEmpty());
}

TEST_CASE("a list of many blocks reuses removed nodes and starts again once emptied")
{
    // Blocks of two nodes, so that 10000 elements need many of them.
    CPtrList list(2);
    std::vector<POSITION> pos;
    std::vector<int> expected;
    for (int i = 0; i < 10000; ++i)
        pos.push_back(list.AddTail(P(i)));
    // Every odd element out, then as many in again at the head: the freed nodes come back.
    for (int i = 1; i < 10000; i += 2)
        list.RemoveAt(pos[i]);
    for (int i = 0; i < 5000; ++i)
        list.AddHead(P(-i - 1));
    // AddHead puts the latest element first, so the list starts with -5000 up to -1, followed by
    // the even numbers 0 to 9998.
    for (int i = 4999; i >= 0; --i)
        expected.push_back(-i - 1);
    for (int i = 0; i < 10000; i += 2)
        expected.push_back(i);
    CHECK(list.GetCount() == 10000);
    CHECK(Forward(list) == expected);
    CHECK(list.GetAt(pos[9998]) == P(9998));

    // Emptied one by one: the list is as new.
    while (!list.IsEmpty())
        list.RemoveTail();
    CHECK(list.GetHeadPosition() == NULL);
    CHECK(list.GetTailPosition() == NULL);
    list.AddTail(P(1));
    list.AddHead(P(0));
    CHECK(Forward(list) == std::vector<int>{ 0, 1 });
    CHECK(Backward(list) == std::vector<int>{ 1, 0 });
}

TEST_CASE("typed lists hand out their element type")
{
    CTypedPtrList<CObList, CMemFile*> files;
    CMemFile a, b;
    files.AddTail(&a);
    files.AddHead(&b);
    POSITION pos = files.GetHeadPosition();
    // Needs no cast, and leaves pos on the second element, a.
    CMemFile* first = files.GetNext(pos);
    CHECK(first == &b);
    CHECK(files.GetAt(pos) == &a);
    CHECK(files.RemoveTail() == &a);
    CHECK(files.GetCount() == 1);
}

TEST_CASE("CObList serialises its count and objects")
{
    CObList list, loaded;
    CMemFile file;
    {
        // The inner scope ends the archive before the length is checked, as stored bytes may still
        // sit in its buffer.
        CArchive ar(&file, CArchive::store);
        list.AddTail(&loaded); // stands for any serialisable object; written as a new class
        list.Serialize(ar);
    }
    // 17 bytes. The first count is the 1 of list, the last the 0 of the empty list inside it.
    CHECK(file.GetLength() == 2 + 2 + 2 + 2 + 7 + 2); // count, new-class tag, schema, name length, "CObList", count
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CObList back;
    back.Serialize(ar);
    REQUIRE(back.GetCount() == 1);
    // Created by the read. The list holds bare pointers and does not free them, so the test
    // deletes the object.
    CObject* p = back.GetHead();
    CHECK(p->IsKindOf(RUNTIME_CLASS(CObList)));
    delete p;
}

TEST_CASE("arrays grow, insert and remove")
{
    CArray<int, int> a;
    a.SetSize(3);
    CHECK(a.GetSize() == 3);
    CHECK(a[0] == 0);
    a[1] = 5;
    // Add returns the index of the new element. The array is now 0, 5, 0, 9; the insert makes it
    // 7, 7, 0, 5, 0, 9, and removing three from index 1 leaves 7, 0, 9.
    CHECK(a.Add(9) == 3);
    a.InsertAt(0, 7, 2);
    CHECK(a.GetSize() == 6);
    CHECK(a.GetAt(0) == 7);
    CHECK(a.GetAt(3) == 5);
    a.RemoveAt(1, 3);
    CHECK(a.GetSize() == 3);
    CHECK(a.GetData()[0] == 7);
    CHECK(a.GetData()[2] == 9);
    a.ElementAt(2) = 4;
    CHECK(a[2] == 4);
    CHECK(a.GetUpperBound() == 2);
    CHECK_THROWS_AS(a[3], CNotSupportedException*);
    // The start is in range, but two elements from index 2 would go past the size of 3.
    CHECK_THROWS_AS(a.RemoveAt(2, 2), CNotSupportedException*);
    a.RemoveAll();
    CHECK(a.GetData() == nullptr);

    CStringArray names;
    names.Add("one");
    names.Add(CString("two"));
    // Index 3 is beyond the size of 2, so the array grows and index 2 is left as an empty string.
    names.SetAtGrow(3, names[0]);
    CHECK(names.GetSize() == 4);
    CHECK(names[2].IsEmpty());
    CHECK(names[3] == "one");

    CDWordArray dw;
    dw.InsertAt(2, 0xABCD); // beyond the end: grows first
    CHECK(dw.GetSize() == 3);
    CHECK(dw[2] == 0xABCD);

    CPtrArray ptrs;
    CObArray objects;
    ptrs.Add(&dw);
    objects.Add(&objects);
    CHECK(ptrs[0] == &dw);
    CHECK(objects[0] == &objects);
}

TEST_CASE("rectangles")
{
    CRect r(10, 20, 0, 5);
    r.NormalizeRect();
    CHECK(r == CRect(0, 5, 10, 20));
    CHECK(r.Width() == 10);
    CHECK(r.Height() == 15);
    // (5 + 20) / 2 is 12.5, cut to 12.
    CHECK(r.CenterPoint() == CPoint(5, 12));
    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    CHECK(r.PtInRect(CPoint(0, 5)));
    CHECK_FALSE(r.PtInRect(CPoint(10, 5)));
    // TopLeft gives a reference into r. From 2, 6, 10, 20 the offset makes 3, 7, 11, 21, and the
    // inflation then moves the sides outward by 1 in x and 2 in y.
    r.TopLeft() = CPoint(2, 6);
    CHECK(r.left == 2);
    CHECK(r.top == 6);
    r.OffsetRect(1, 1);
    r.InflateRect(1, 2);
    CHECK(r == CRect(2, 5, 12, 23));
    CHECK(r.BottomRight() - r.TopLeft() == CSize(10, 18));

    struct Case { CRect a, b; BOOL overlaps; CRect inter, uni; };
    // Sharing an edge is no overlap. An empty rectangle, such as the one of width 0, adds nothing
    // to a union, and a failed intersection leaves an all-zero result.
    Case c = GENERATE(values<Case>({
        { CRect(0, 0, 10, 10), CRect(5, 5, 15, 15), TRUE, CRect(5, 5, 10, 10), CRect(0, 0, 15, 15) },
        { CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), FALSE, CRect(), CRect(0, 0, 20, 10) },
        { CRect(0, 0, 10, 10), CRect(3, 3, 3, 8), FALSE, CRect(), CRect(0, 0, 10, 10) },
        { CRect(), CRect(), FALSE, CRect(), CRect() },
    }));
    CRect inter, uni;
    CHECK(inter.IntersectRect(&c.a, &c.b) == c.overlaps);
    CHECK(inter == c.inter);
    uni.UnionRect(&c.a, &c.b);
    CHECK(uni == c.uni);
    CHECK(CRect().IsRectEmpty());
}

TEST_CASE("maps look up, replace, remove and iterate in key order")
{
    CMapStringToPtr names;
    int a = 1, b = 2, c = 3;
    names.SetAt("beta", &b);
    names["alpha"] = &a;
    names.SetAt("gamma", &c);
    names.SetAt("beta", &c); // replaces
    void* value = nullptr;
    CHECK(names.GetCount() == 3);
    CHECK(names.Lookup("beta", value));
    CHECK(value == &c);
    CHECK_FALSE(names.Lookup("Beta", value));

    CString keys;
    POSITION pos = names.GetStartPosition();
    while (pos != NULL) {
        CString key;
        // Moves pos to the following entry before returning, which is why the loop may remove the
        // current one and still reach beta and gamma.
        names.GetNextAssoc(pos, key, value);
        keys += key + ";";
        if (key == "alpha")
            names.RemoveKey("alpha"); // the entry just returned may go
    }
    CHECK(keys == "alpha;beta;gamma;");
    CHECK(names.GetCount() == 2);
    CHECK_FALSE(names.RemoveKey("alpha"));

    CMapPtrToPtr links;
    links.SetAt(&a, &b);
    CHECK(links.Lookup(&a, value));
    CHECK(value == &b);
    links.RemoveAll();
    CHECK(links.IsEmpty());
    CHECK(links.GetStartPosition() == NULL);
}
