/*
 * Checks the byte format an archive writes and how it reads that format back, from plain numbers
 * to linked objects. The format tests store values with StoreBytes, compare the result with bytes
 * spelled out by hand, then load those bytes with LoadBytes, so writer and reader are both tied to
 * the format and not just to one another. Damaged input goes through ArchiveCause, whose result is
 * compared with an expected exception cause. Objects and classes share one run of indices counted
 * from 1, so whatever is mapped before storing needs a counterpart before loading.
 */
#include "archive_test_support.h"
#include <catch2/catch.hpp>
#include <algorithm>
#include <memory>
#include <vector>

// Smallest serialisable object with a value: its body in the stream is the four bytes of m_x. It
// also notes the schema it was read with, so a test can see what the archive reported.
class CTestPoint : public CObject
{
    DECLARE_SERIAL(CTestPoint)
public:
    LONG m_x = 0;
    UINT m_nLoadedSchema = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_x;
        } else {
            // Has to be asked for during the read: once ReadObject has returned, GetObjectSchema
            // gives (UINT)-1.
            m_nLoadedSchema = ar.GetObjectSchema();
            ar >> m_x;
        }
    }
};

// Object that refers to another one, for references and nesting. It does not own the target, so a
// test that reads a link has to free the target as well.
class CTestLink : public CObject
{
    DECLARE_SERIAL(CTestLink)
public:
    WORD m_w = 0;
    CObject* m_pTarget = nullptr;
    void Serialize(CArchive& ar) override
    {
        // Storing m_pTarget writes the target in full if the archive has not met it yet, else just
        // its index. A chain of links therefore recurses through this method.
        if (ar.IsStoring())
            ar << m_w << m_pTarget;
        else
            ar >> m_w >> m_pTarget;
    }
};

namespace {

// Objects read by a test, deleted at the end of it.
struct ReadObjects
{
    std::vector<CObject*> objects;
    // Returns p so that it can wrap a read call. A null is skipped, and a pointer seen before is
    // not entered again, because one object can come back from several reads and would otherwise
    // be deleted twice.
    CObject* Keep(CObject* p)
    {
        if (p && std::find(objects.begin(), objects.end(), p) == objects.end())
            objects.push_back(p);
        return p;
    }
    // Runs on unwinding too, so objects kept before a later read throws are freed. The order does
    // not matter, since neither test class touches its target when destroyed.
    ~ReadObjects()
    {
        for (CObject* p : objects)
            delete p;
    }
};

CTestPoint* MakePoint(LONG x)
{
    CTestPoint* p = new CTestPoint;
    p->m_x = x;
    return p;
}

// New-class record: the tag 0xFFFF, the schema as a word, the name length as a word (0x0A for the
// ten letters) and the name without a terminator.
const Bytes kPointClass = Concat({ { 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00 }, TextBytes("CTestPoint") });
// The class record and the body of a point with m_x = 7. It has to stay below kPointClass, as
// these constants are initialised in the order of their definitions.
const Bytes kPointRecord7 = Concat({ kPointClass, { 0x07, 0x00, 0x00, 0x00 } });

} // namespace

// VERSIONABLE_SCHEMA is a flag beside the number and is not stored: kPointClass holds a plain 1.
// CTestLink lacks the flag, so a stored schema other than 2 is refused.
IMPLEMENT_SERIAL(CTestPoint, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTestLink, CObject, 2)

TEST_CASE("archive stores numbers little-endian without padding")
{
    Bytes bytes = StoreBytes([](CArchive& ar) {
        ar << (BYTE)0x12 << (WORD)0x3456 << (LONG)-2 << (DWORD)0x89ABCDEF << (short)-3 << 'A' << 1.5f << -0.25
           << 5 << 6u;
    });
    // 34 bytes: 1 + 2 + 4 + 4 + 2 + 1 + 4 + 8 + 4 + 4. Negative numbers are two's complement, so
    // the short -3 is 0xFFFD and goes out as FD FF; 1.5f is 0x3FC00000.
    CHECK(bytes == Bytes{ 0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFD, 0xFF, 0x41,
                          0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF,
                          0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00 });

    LoadBytes(bytes, [](CArchive& ar) {
        // Plain numbers carry no type marks in the stream, so these variables need the same widths
        // in the same order as the stored values.
        BYTE by; WORD w; LONG l; DWORD dw; short s; char ch; float f; double d; int i; unsigned u;
        ar >> by >> w >> l >> dw >> s >> ch >> f >> d >> i >> u;
        CHECK(by == 0x12);
        CHECK(w == 0x3456);
        CHECK(l == -2);
        CHECK(dw == 0x89ABCDEF);
        CHECK(s == -3);
        CHECK(ch == 'A');
        CHECK(f == 1.5f);
        CHECK(d == -0.25);
        CHECK(i == 5);
        CHECK(u == 6u);
    });
}

TEST_CASE("archive counts use a u16 below 0xFFFF and an escaped u32 above")
{
    struct Case { DWORD count; Bytes bytes; };
    // 0xFFFF is the escape mark, so that count itself already needs the long form of six bytes.
    // 70000 is 0x00011170, hence 70 11 01 00 after the mark.
    Case c = GENERATE(values<Case>({
        { 0, { 0x00, 0x00 } },
        { 0xFFFE, { 0xFE, 0xFF } },
        { 0xFFFF, { 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00 } },
        { 70000, { 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 } },
    }));
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar.WriteCount(c.count); });
    CHECK(bytes == c.bytes);
    LoadBytes(bytes, [&](CArchive& ar) { CHECK(ar.ReadCount() == c.count); });
}

TEST_CASE("archive strings carry a length prefix by size bracket")
{
    struct Case { int length; Bytes prefix; };
    // One byte serves up to 254, as 0xFF announces a word. The word serves up to 65533, as 0xFFFE
    // marks wide characters and 0xFFFF announces four more bytes. So 65534 takes a prefix of 1 + 2
    // + 4 bytes.
    Case c = GENERATE(values<Case>({
        { 0, { 0x00 } },
        { 254, { 0xFE } },
        { 255, { 0xFF, 0xFF, 0x00 } },
        { 65533, { 0xFF, 0xFD, 0xFF } },
        { 65534, { 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 } },
        { 70000, { 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 } },
    }));
    CString text;
    char* p = text.GetBufferSetLength(c.length);
    for (int i = 0; i < c.length; ++i)
        p[i] = (char)('a' + i % 26);

    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << text; });
    // REQUIRE, because the next two checks take the prefix and the text out of bytes and would run
    // past its end if it were shorter.
    REQUIRE(bytes.size() == c.prefix.size() + c.length);
    CHECK(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()) == c.prefix);
    CHECK(memcmp(bytes.data() + c.prefix.size(), (LPCSTR)text, c.length) == 0);

    LoadBytes(bytes, [&](CArchive& ar) {
        CString back;
        ar >> back;
        CHECK(back == text);
    });
}

TEST_CASE("archive string reading rejects damaged lengths")
{
    struct Case { const char* what; Bytes bytes; int cause; };
    // The wide-character case is refused for its marker, not for a lack of data. The huge length
    // is 0x7FFFFFF0 with one byte behind it: the reader must still end in endOfFile, not in a
    // failure to make room for the text. The cut prefix stops inside the word that 0xFF announces.
    Case c = GENERATE(values<Case>({
        { "wide-character marker", { 0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00 }, CArchiveException::badIndex },
        { "huge length without data", { 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 0x41 }, CArchiveException::endOfFile },
        { "length beyond the data", { 0x05, 0x41, 0x42 }, CArchiveException::endOfFile },
        { "cut prefix", { 0xFF, 0x10 }, CArchiveException::endOfFile },
    }));
    INFO(c.what);
    CHECK(ArchiveCause(c.bytes, [](CArchive& ar) { CString s; ar >> s; }) == c.cause);
}

TEST_CASE("archive objects use class tags, class references and object references")
{
    CObList holder; // stands for a list that maps itself before its objects
    std::unique_ptr<CTestPoint> p1(MakePoint(7)), p2(MakePoint(8));
    CTestLink link;
    link.m_w = 0x1234;
    link.m_pTarget = p1.get();

    Bytes bytes = StoreBytes([&](CArchive& ar) {
        ar.MapObject(&holder);  // index 1
        ar.WriteObject(p1.get());  // class 2, object 3
        ar.WriteObject(p2.get());  // class reference, object 4
        ar.WriteObject(&link);     // class 5, object 6, then a reference to object 3
        ar.WriteObject(p2.get());
        ar.WriteObject(nullptr);
        ar.WriteObject(&holder);
    });
    // Tags are words: 0x8000 plus the index for a known class (02 80 is class 2), the bare index
    // for a known object, 0 for null. The link's body is its word 0x1234 and then 03 00, so the
    // fields of p1 are not written again.
    Bytes expected = Concat({ kPointRecord7,
                              { 0x02, 0x80, 0x08, 0x00, 0x00, 0x00 },
                              { 0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00 }, TextBytes("CTestLink"),
                              { 0x34, 0x12, 0x03, 0x00 },
                              { 0x04, 0x00 },
                              { 0x00, 0x00 },
                              { 0x01, 0x00 } });
    CHECK(bytes == expected);

    ReadObjects read;
    LoadBytes(bytes, [&](CArchive& ar) {
        CObList loadHolder;
        // Takes index 1 as holder did when storing; without it the later references would be off
        // by one. It is a local object, so the read that returns it below is not wrapped in Keep.
        ar.MapObject(&loadHolder);
        CTestPoint* q1 = (CTestPoint*)read.Keep(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
        // The class argument names the base kind to accept, so asking for CObject takes a
        // CTestPoint.
        CTestPoint* q2 = (CTestPoint*)read.Keep(ar.ReadObject(RUNTIME_CLASS(CObject)));
        CTestLink* l = (CTestLink*)read.Keep(ar.ReadObject(RUNTIME_CLASS(CTestLink)));
        REQUIRE(q1->IsKindOf(RUNTIME_CLASS(CTestPoint)));
        REQUIRE(q2->IsKindOf(RUNTIME_CLASS(CTestPoint)));
        REQUIRE(l->IsKindOf(RUNTIME_CLASS(CTestLink)));
        CHECK(q1->m_x == 7);
        CHECK(q1->m_nLoadedSchema == 1);
        CHECK(q2->m_x == 8);
        CHECK(l->m_w == 0x1234);
        CHECK(l->m_pTarget == q1);
        CHECK(ar.ReadObject(NULL) == q2);
        CHECK(ar.ReadObject(RUNTIME_CLASS(CTestPoint)) == nullptr);
        CHECK(ar.ReadObject(NULL) == &loadHolder);
    });
}

TEST_CASE("archive reading a new object for an owner refuses references to objects read before")
{
    std::unique_ptr<CTestPoint> p1(MakePoint(7));
    Bytes bytes = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(p1.get());  // class 1, object 2
        ar.WriteObject(nullptr);
        ar.WriteObject(p1.get());
    });
    ReadObjects read;
    LoadBytes(bytes, [&](CArchive& ar) {
        CObject* q1 = read.Keep(ar.ReadNewObject(RUNTIME_CLASS(CTestPoint)));
        REQUIRE(q1);
        CHECK(((CTestPoint*)q1)->m_x == 7);
        CHECK(ar.ReadNewObject(NULL) == nullptr);
        // Differs from the expected cause, so the check also fails when nothing is thrown.
        int cause = -1;
        try {
            ar.ReadNewObject(NULL);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            // MFC exceptions are thrown as pointers, and the catcher frees them with Delete.
            e->Delete();
        }
        CHECK(cause == CArchiveException::badIndex);
    });
    // A big-index reference is refused the same way.
    Bytes big = Concat({ kPointRecord7, { 0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00 } });
    // Index 2 would fit the short form, but here it is spelled as the mark 0x7FFF and four bytes,
    // so the long form is tested without mapping thousands of objects.
    CHECK(ArchiveCause(big, [&](CArchive& ar) {
              read.Keep(ar.ReadNewObject(NULL));
              ar.ReadNewObject(NULL);
          }) == CArchiveException::badIndex);
}

TEST_CASE("archive object indices beyond 0x7FFE use the big-index escape")
{
    struct Case { int mapped; Bytes objectRef; Bytes classRef; };
    // Short tags stop at 0x7FFE because 0x7FFF is the escape before a four-byte index. A class
    // adds 0x8000 in the short form and 0x80000000 in the long one, so class 0x7FFE is FE FF while
    // the reference to class 0x7FFF ends in 00 80.
    Case c = GENERATE(values<Case>({
        // class 0x7FFE (short form), object 0x7FFF (escaped)
        { 0x7FFD, { 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00 }, { 0xFE, 0xFF } },
        // class 0x7FFF and object 0x8000, both escaped
        { 0x7FFE, { 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00 }, { 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80 } },
    }));
    // Fillers that take up the indices 1 to c.mapped. Mapping writes nothing, so the expected
    // bytes begin with the class record.
    std::unique_ptr<CTestPoint[]> mapped(new CTestPoint[c.mapped]);
    std::unique_ptr<CTestPoint> p1(MakePoint(7)), p2(MakePoint(8));
    Bytes bytes = StoreBytes([&](CArchive& ar) {
        for (int i = 0; i < c.mapped; ++i)
            ar.MapObject(&mapped[i]);
        ar << p1.get() << p1.get() << p2.get();
    });
    CHECK(bytes == Concat({ kPointRecord7, c.objectRef, c.classRef, { 0x08, 0x00, 0x00, 0x00 } }));

    ReadObjects read;
    LoadBytes(bytes, [&](CArchive& ar) {
        // A null uses up an index as well when loading, which keeps the numbering level with the
        // store.
        for (int i = 0; i < c.mapped; ++i)
            ar.MapObject(nullptr);
        CObject* q1 = read.Keep(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
        CHECK(ar.ReadObject(RUNTIME_CLASS(CTestPoint)) == q1);
        CTestPoint* q2 = (CTestPoint*)read.Keep(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
        REQUIRE(q2 != nullptr);
        CHECK(q2->m_x == 8);
    });
}

TEST_CASE("archive schemas: versionable classes take any stored schema, others must match")
{
    ReadObjects read;
    // Schema 5 is above the 1 the class was declared with; the body is the number 9.
    Bytes schema5 = Concat({ { 0xFF, 0xFF, 0x05, 0x00, 0x0A, 0x00 }, TextBytes("CTestPoint"), { 0x09, 0, 0, 0 } });
    LoadBytes(schema5, [&](CArchive& ar) {
        CTestPoint* p = (CTestPoint*)read.Keep(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
        CHECK(p->m_nLoadedSchema == 5);
        CHECK(p->m_x == 9);
        CHECK(ar.GetObjectSchema() == (UINT)-1);
    });

    // The four zero bytes are a valid body, word 0 and a null target, so schema 3 against the
    // declared 2 is what makes the read fail.
    Bytes linkSchema3 = Concat({ { 0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00 }, TextBytes("CTestLink"), { 0, 0, 0, 0 } });
    CHECK(ArchiveCause(linkSchema3, [](CArchive& ar) { delete ar.ReadObject(NULL); }) == CArchiveException::badSchema);
}

TEST_CASE("archive object reading rejects malformed tags and unexpected classes")
{
    struct Case { const char* what; Bytes bytes; int cause; };
    // The last two cases begin with a good record, which makes the class index 1 and the object
    // index 2, and then refer to the one as if it were the other. 0x8005 and 0x0009 name indices
    // not yet given out.
    Case c = GENERATE(values<Case>({
        { "unknown class name", Concat({ { 0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00 }, TextBytes("CNope") }), CArchiveException::badClass },
        { "class that cannot be created", Concat({ { 0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00 }, TextBytes("CObject") }), CArchiveException::badClass },
        { "class of another kind", Concat({ { 0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00 }, TextBytes("CTestLink"), { 0, 0, 0, 0 } }), CArchiveException::badClass },
        { "reference to an unknown class", { 0x05, 0x80 }, CArchiveException::badIndex },
        { "reference to an unknown object", { 0x09, 0x00 }, CArchiveException::badIndex },
        { "escaped class reference 0", { 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80 }, CArchiveException::badIndex },
        { "object reference to a class", Concat({ kPointRecord7, { 0x01, 0x00 } }), CArchiveException::badIndex },
        { "class reference to an object", Concat({ kPointRecord7, { 0x02, 0x80, 0, 0, 0, 0 } }), CArchiveException::badIndex },
    }));
    INFO(c.what);
    CHECK(ArchiveCause(c.bytes, [](CArchive& ar) {
        // Two reads, because the cases with a good record in front go wrong in the second one. The
        // keeper lives inside the lambda, so the point from the first read is freed as the
        // exception passes.
        ReadObjects read;
        for (int i = 0; i < 2; ++i)
            read.Keep(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
    }) == c.cause);
}

TEST_CASE("archive reading of any cut stream raises end of file")
{
    std::unique_ptr<CTestPoint> p1(MakePoint(7));
    CTestLink link;
    link.m_pTarget = p1.get();
    Bytes full = StoreBytes([&](CArchive& ar) {
        ar << &link << CString("name") << 70000.0;
        ar.WriteCount(70000);
    });
    // Reads in the order of the store. The target is kept separately because the link does not own
    // it; objects[0] is the link, being the first one kept.
    auto readAll = [](CArchive& ar) {
        ReadObjects read;
        read.Keep(ar.ReadObject(RUNTIME_CLASS(CTestLink)));
        if (!read.objects.empty())
            read.Keep(((CTestLink*)read.objects[0])->m_pTarget);
        CString s;
        double d;
        ar >> s >> d;
        ar.ReadCount();
    };
    // The whole stream has to load without an exception, reported as -1, or the cuts below would
    // prove nothing.
    REQUIRE(ArchiveCause(full, readAll) == -1);
    // Runs from 0, the empty stream, to one byte short of the full one.
    for (size_t n = 0; n < full.size(); ++n) {
        INFO("cut after " << n << " bytes");
        CHECK(ArchiveCause(Bytes(full.begin(), full.begin() + n), readAll) == CArchiveException::endOfFile);
    }
}

TEST_CASE("archive raw reads, direction errors and the loading position")
{
    Bytes bytes{ 1, 2, 3 };
    LoadBytes(bytes, [](CArchive& ar) {
        BYTE buffer[10];
        // Read returns what there is, 3 of 10 and then 0, where the >> operators throw endOfFile.
        CHECK(ar.Read(buffer, sizeof buffer) == 3);
        CHECK(ar.Read(buffer, sizeof buffer) == 0);
    });
    CHECK(ArchiveCause(bytes, [](CArchive& ar) { ar << (BYTE)1; }) == CArchiveException::readOnly);
    CHECK(ArchiveCause(bytes, [](CArchive& ar) { ar.WriteObject(nullptr); }) == CArchiveException::readOnly);

    CMemFile file;
    CArchive store(&file, CArchive::store);
    BYTE by;
    // The matcher gets the exception as a pointer, so it notes the answer before Delete frees the
    // object.
    CHECK_THROWS_MATCHES(store >> by, CArchiveException*, Catch::Predicate<CArchiveException*>([](CArchiveException* e) {
        bool ok = e->m_cause == CArchiveException::writeOnly;
        e->Delete();
        return ok;
    }));
    // The refused read leaves the archive usable. Six bytes are stored and four read back below,
    // so the position after closing must be 4, not the end of the file at 6.
    store << (DWORD)0x01020304 << (WORD)5;
    store.Close();

    // Closing a loading archive leaves the file just after what was read.
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    DWORD dw;
    load >> dw;
    load.Close();
    CHECK(dw == 0x01020304);
    CHECK(file.GetPosition() == 4);
}

TEST_CASE("archive reading limits how deep objects nest")
{
    struct Case { int depth; int cause; };
    // 256 nested objects load and 257 raise generic. The limit applies to reading: the longer
    // chain is stored without complaint.
    Case c = GENERATE(values<Case>({ { 256, -1 }, { 257, CArchiveException::generic } }));
    // Sized once, so the addresses taken in the loop stay valid. The last link keeps its null
    // target and ends the chain.
    std::vector<CTestLink> chain(c.depth);
    for (int i = 0; i + 1 < c.depth; ++i)
        chain[i].m_pTarget = &chain[i + 1];
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar << &chain[0]; });

    CHECK(ArchiveCause(bytes, [](CArchive& ar) {
        ReadObjects read;
        // The one ReadObject call brings in the whole chain by recursion; the loop then walks it
        // to hand the links to Keep.
        for (CObject* p = ar.ReadObject(RUNTIME_CLASS(CTestLink)); p != nullptr; p = ((CTestLink*)p)->m_pTarget)
            read.Keep(p);
    }) == c.cause);
}

namespace {

// A memory file that keeps the size of each call the archive makes on it.
class CCallCountingFile : public CMemFile
{
public:
    // Sizes as requested, not as delivered: a read at the end of the file is still entered with
    // its full nCount.
    std::vector<UINT> m_writes, m_reads;
    UINT Read(void* lpBuf, UINT nCount) override
    {
        m_reads.push_back(nCount);
        return CMemFile::Read(lpBuf, nCount);
    }
    void Write(const void* lpBuf, UINT nCount) override
    {
        m_writes.push_back(nCount);
        CMemFile::Write(lpBuf, nCount);
    }
};

BYTE PatternByte(size_t i)
{
    // 131 is odd, so neighbours differ, but the product repeats in its low byte after 256 steps.
    // The second term moves the pattern on by one per 512 bytes: byte 0 is 0 and byte 512 is 1.
    return (BYTE)(i * 131 + (i >> 9));
}

// File calls of a buffer that starts at 64 KB and doubles up to largest, to pass n bytes.
size_t BufferFills(size_t n, size_t largest)
{
    size_t calls = 0;
    // With n = 0x30001 and largest = 0x100000 this takes 64 KB, then 128 KB, then the last byte: 3
    // calls. The inner min keeps the unsigned n from wrapping below zero.
    for (size_t size = 0x10000; n > 0; size = std::min<size_t>(2 * size, largest)) {
        n -= std::min(n, size);
        ++calls;
    }
    return calls;
}

} // namespace

TEST_CASE("archive buffers grow from 64 KB to 1 MB, 256 KB when loading, and keep every byte across their edges")
{
    const UINT kLargest = 0x100000;
    const UINT kLargestLoad = 0x40000;
    struct Case {
        size_t total;
        UINT writeChunk;    // 1: one BYTE operator at a time
        UINT readChunk;
    };
    const Case cases[] = {
        { 0xFFFF, 1, 1 },              // just short of the first buffer
        { 0x10001, 7, 4096 },          // one byte over it
        { 0x30000, 1600, 0x10000 },    // the first two buffers exactly
        { 0x30001, 0x10000, 1 },       // a write as large as the first buffer goes straight through
        { 0x100000 + 5, 65535, 333 },  // across the third and fourth buffers
        { 3 * 0x100000 + 17, 1600, 0x20001 },
        { 2 * 0x100000, 0x180000, 0x180000 },  // larger than the largest buffer
    };
    for (const Case& c : cases) {
        INFO("total " << c.total << ", writes of " << c.writeChunk << ", reads of " << c.readChunk);
        Bytes pattern(c.total);
        for (size_t i = 0; i < c.total; ++i)
            pattern[i] = PatternByte(i);

        CCallCountingFile file;
        {
            CArchive ar(&file, CArchive::store);
            for (size_t done = 0; done < c.total;) {
                UINT n = (UINT)std::min<size_t>(c.writeChunk, c.total - done);
                // Also taken by a last piece of one byte, as with 0x30001 bytes in writes of
                // 0x10000.
                if (n == 1)
                    ar << pattern[done];
                else
                    ar.Write(&pattern[done], n);
                done += n;
            }
            ar.Close();
        }
        Bytes stored(file.GetLength());
        file.SeekToBegin();
        file.CMemFile::Read(stored.data(), (UINT)stored.size());
        CHECK(stored == pattern);
        // Buffered writes fill 64, 128, 256, 512 KB and then 1 MB at a time.
        CHECK(file.m_writes.size() <= BufferFills(c.total, kLargest) + 1);
        // A call may exceed the largest buffer when the caller's own piece does, since such a
        // piece is passed on whole.
        for (UINT n : file.m_writes)
            CHECK(n <= std::max(kLargest, c.writeChunk));

        // Reading back in other pieces, then stopping midway: the file is left where the archive was.
        file.SeekToBegin();
        file.m_reads.clear();
        Bytes read(c.total);
        // Falls inside buffered data: for 0xFFFF bytes it is 0x8000, while the first buffer has
        // room for all of them. Closing must therefore give back what was read ahead.
        size_t stop = c.total / 2 + 1;
        {
            CArchive ar(&file, CArchive::load);
            for (size_t done = 0; done < stop;) {
                UINT n = (UINT)std::min<size_t>(c.readChunk, stop - done);
                if (n == 1)
                    ar >> read[done];
                else
                    REQUIRE(ar.Read(&read[done], n) == n);
                done += n;
            }
            ar.Close();
        }
        CHECK(file.GetPosition() == stop);
        // Reads as large as the buffer go straight to the caller.
        if (c.readChunk < 0x10000)
            CHECK(file.m_reads.size() <= BufferFills(stop, kLargestLoad) + 1);
        for (UINT n : file.m_reads)
            CHECK(n <= std::max(kLargestLoad, c.readChunk));
        {
            CArchive ar(&file, CArchive::load);
            // A second archive goes on from stop, so the final comparison also shows that no byte
            // was skipped or repeated between the two.
            CHECK(ar.Read(&read[stop], (UINT)(c.total - stop)) == c.total - stop);
            BYTE past;
            CHECK(ar.Read(&past, 1) == 0);
        }
        CHECK(read == pattern);
    }
}

TEST_CASE("pointer index map: numbers by address across its growth")
{
    // Keys a byte apart and further apart, as heap addresses are.
    std::vector<char> block(50000);
    // Keys 0 to 4999 are neighbouring bytes; later ones lie four bytes apart from offset 25000 on.
    // The highest, for i = 9999, is at 44996, still inside the block.
    auto key = [&](size_t i) { return (const void*)&block[i < 5000 ? i : 5000 + 4 * i]; };
    for (size_t count : { 0, 1, 8, 9, 16, 17, 10000 }) {
        for (bool reserved : { false, true }) {
            INFO(count << " keys" << (reserved ? ", room reserved" : ""));
            CPtrIndexMap map;
            if (reserved)
                map.Reserve(count);
            // Set returns true for a new key and false for one already present, so entered must
            // reach count and again must stay 0.
            size_t entered = 0, again = 0;
            for (size_t i = 0; i < count; ++i)
                entered += map.Set(key(i), (DWORD)i) ? 1 : 0;
            // Setting a key again changes its number only; NULL is not kept.
            for (size_t i = 0; i < count; i += 3)
                again += map.Set(key(i), (DWORD)(i + 1000000)) ? 1 : 0;
            CHECK_FALSE(map.Set(NULL, 7));
            CHECK(entered == count);
            CHECK(again == 0);
            CHECK(map.GetCount() == count);
            size_t wrong = 0;
            for (size_t i = 0; i < count; ++i) {
                // Preset to a number that no key has, so a Lookup that succeeds without filling it
                // in is noticed.
                DWORD value = 0xFFFFFFFF;
                // Multiples of 3 were set twice: key 6 must give 1000006, key 7 still 7.
                if (!map.Lookup(key(i), &value) || value != (i % 3 ? i : i + 1000000))
                    ++wrong;
            }
            CHECK(wrong == 0);
            DWORD value = 0;
            CHECK_FALSE(map.Lookup(NULL, &value));
            // Offset 49999 lies beyond the highest key, and &value below lies outside the block,
            // so neither was entered.
            CHECK_FALSE(map.Lookup(&block[block.size() - 1], &value));
            CHECK_FALSE(map.Lookup(&value, &value));
        }
    }
}
