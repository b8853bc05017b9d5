/*
 * Stores rectangles and matrices through a CArchive into a memory file, compares the raw bytes
 * with an independently built little-endian image, and loads them back. Checking bytes as well as
 * values pins the stored layout, since a matching mistake in storing and loading would still
 * round-trip. The last case cuts a record short and expects the archive's own exception.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include <catch2/catch.hpp>

#include "core/geom/geometry.h"

namespace {

// Rewinds again after reading, so a load archive opened next starts at the first byte.
std::vector<BYTE> Contents(CMemFile& file)
{
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    return bytes;
}

std::vector<BYTE> LittleEndian(const std::vector<double>& values)
{
    std::vector<BYTE> bytes;
    for (double v : values) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        // Shifting gives the low byte first on any host: 1.0 becomes six zero bytes, then F0 and
        // 3F.
        for (int i = 0; i < 8; i++)
            bytes.push_back((BYTE)(bits >> (8 * i)));
    }
    return bytes;
}

} // namespace

TEST_CASE("double rectangles round-trip bit for bit")
{
    GRECT empty, emptyYUp, plain;
    empty.SetEmpty();
    emptyYUp.SetEmptyYUp();
    // Negative zero equals zero under ==, so only the byte comparisons below can notice a lost
    // sign.
    plain.SetRect(-0.0, 1.5e-300, 12345.678, -DBL_MIN);
    for (const GRECT& r : {empty, emptyYUp, plain}) {
        CMemFile file;
        {
            // The block matters: the archive buffers its output and flushes it when destroyed,
            // before the file is read.
            CArchive ar(&file, CArchive::store);
            StoreGRect(ar, r);
        }
        CHECK(Contents(file) == LittleEndian({r.left, r.top, r.right, r.bottom}));
        CArchive ar(&file, CArchive::load);
        tagGRECT back;
        CHECK(&LoadGRect(ar, back) == &ar);
        CHECK(std::memcmp(&back, &r, sizeof back) == 0);
    }
}

TEST_CASE("matrices round-trip in member and row order")
{
    const GMAT2 m2(1.25, -2, 3e10, 4, -5.5, 6);
    GMAT3 m3;
    std::vector<double> rows;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            // Every cell differs, for instance 23.5 at row 2, column 3, so swapped rows and
            // columns would show.
            m3.m[r][c] = r * 10 + c + 0.5;
            rows.push_back(m3.m[r][c]);
        }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        StoreGMat3(StoreGMat2(ar, m2), m3);
    }
    std::vector<double> expected = {1.25, -2, 3e10, 4, -5.5, 6};
    expected.insert(expected.end(), rows.begin(), rows.end());
    CHECK(Contents(file) == LittleEndian(expected));

    CArchive ar(&file, CArchive::load);
    tagGMAT2 back2;
    tagGMAT3 back3;
    LoadGMat3(LoadGMat2(ar, back2), back3);
    CHECK(back2 == m2);
    CHECK(back3 == m3);
}

TEST_CASE("a cut rectangle record raises the archive exception")
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Three doubles are 24 of the 32 bytes a rectangle needs.
        ar << 1.0 << 2.0 << 3.0;
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    tagGRECT r;
    bool thrown = false;
    try {
        LoadGRect(ar, r);
    } catch (CArchiveException* e) {
        thrown = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    CHECK(thrown);
}
