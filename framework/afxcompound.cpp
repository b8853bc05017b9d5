/*
 * Checks the structure of an OLE compound file held in memory, or read whole from a path, before
 * other code relies on it. CompoundCheck::Run tests the header, loads the FAT, the directory and
 * the mini FAT, then walks the directory tree and follows the chain of each non-empty stream it
 * reaches. That order is fixed, because the later stages use tables and sizes which the earlier
 * ones left in the members. The first failed test ends the run with false.
 */
#include "afxcompound.h"

#include <cstring>
#include <vector>

namespace {

const DWORD kFreeSector = 0xFFFFFFFF;
const DWORD kEndOfChain = 0xFFFFFFFE;
const DWORD kNoStream = 0xFFFFFFFF;
const size_t kHeaderDifat = 109;
const size_t kEntrySize = 128;

class CompoundCheck
{
public:
    CompoundCheck(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Run()
    {
        static const BYTE kSignature[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
        // The size test has to come first, as the header fields are read without bounds checks.
        // The last one, DIFAT slot 108, ends at 0x4C + 109 * 4 = 512.
        if (m_size < 512 || memcmp(m_data, kSignature, 8) != 0 || Word(0x1C) != 0xFFFE)
            return false;
        // The mini sector shift must be 6 and the stream cutoff 4096 because CheckEntries works
        // with fixed sizes of 64 and 4096.
        const WORD major = Word(0x1A), shift = Word(0x1E);
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || Word(0x20) != 6 || Dword(0x38) != 4096)
            return false;
        m_sectorSize = (size_t)1 << shift;
        // The header takes the first sector's space and a partial last sector counts. With
        // 512-byte sectors, 1536 bytes give 1535 / 512 = 2 sectors and 1537 bytes give 3.
        m_sectors = m_size > m_sectorSize ? (m_size - 1) / m_sectorSize : 0;
        return ReadFat() && ReadDirectory() && ReadMiniFat() && CheckEntries();
    }

private:
    // Copying with memcpy allows any alignment. Neither reader checks bounds, so callers must know
    // that the offset is inside the data.
    WORD Word(size_t at) const { WORD v; memcpy(&v, m_data + at, 2); return v; }
    DWORD Dword(size_t at) const { DWORD v; memcpy(&v, m_data + at, 4); return v; }
    size_t SectorOffset(DWORD sector) const { return (size_t)(sector + 1) * m_sectorSize; }
    // Whether the sector lies wholly or partly in the file (the last one may be short).
    bool InFile(DWORD sector) const { return sector < m_sectors; }
    // An entry cut off by the end of the file reads as free. Chain refuses that value as a link,
    // since it is not the end mark and lies past the sector limit.
    DWORD SectorEntry(DWORD sector, size_t index) const
    {
        size_t at = SectorOffset(sector) + index * 4;
        return at + 4 <= m_size ? Dword(at) : kFreeSector;
    }

    bool ReadFat()
    {
        const DWORD fatSectors = Dword(0x2C), difatSectors = Dword(0x48);
        // Bounding both counts by the sectors present keeps a forged header from causing huge
        // allocations below.
        if (fatSectors > m_sectors || difatSectors > m_sectors)
            return false;
        std::vector<DWORD> fatIds;
        for (size_t i = 0; i < kHeaderDifat && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(Dword(0x4C + i * 4));
        // The last slot of a DIFAT sector links to the next one, so a 512-byte sector carries 127
        // FAT sector numbers.
        const size_t perDifat = m_sectorSize / 4 - 1;
        DWORD difat = Dword(0x44);
        std::vector<bool> seen(m_sectors, false);
        for (DWORD n = 0; n < difatSectors && fatIds.size() < fatSectors; ++n) {
            // The range test guards the index into seen, and seen stops a DIFAT chain that loops.
            if (!InFile(difat) || seen[difat])
                return false;
            seen[difat] = true;
            for (size_t i = 0; i < perDifat && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(SectorEntry(difat, i));
            difat = SectorEntry(difat, perDifat);
        }
        if (fatIds.size() != fatSectors)
            return false;
        m_fat.reserve(fatSectors * (m_sectorSize / 4));
        for (DWORD id : fatIds) {
            if (!InFile(id))
                return false;
            for (size_t i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(SectorEntry(id, i));
        }
        return true;
    }

    // The sectors of a chain through the table; false when one lies outside the file, the chain
    // repeats a sector, or it runs past most.
    static bool Chain(const std::vector<DWORD>& table, DWORD start, size_t limit, size_t most, std::vector<DWORD>& out)
    {
        out.clear();
        std::vector<bool> seen(limit, false);
        for (DWORD s = start; s != kEndOfChain; s = table[s]) {
            // The two range tests must precede seen[s] and the later table[s]. A free mark inside
            // a chain fails here too.
            if (s >= limit || s >= table.size() || seen[s] || out.size() >= most)
                return false;
            seen[s] = true;
            out.push_back(s);
        }
        return true;
    }

    bool ReadDirectory()
    {
        std::vector<DWORD> sectors;
        if (!Chain(m_fat, Dword(0x30), m_sectors, m_sectors, sectors) || sectors.empty())
            return false;
        // Offsets are stored in chain order, so a position in m_entries is the entry number that
        // directory links use. An offset may lie past the end of a short last sector; Entry tests
        // that on use.
        for (DWORD s : sectors)
            for (size_t at = 0; at + kEntrySize <= m_sectorSize; at += kEntrySize)
                m_entries.push_back(SectorOffset(s) + at);
        return true;
    }

    bool Entry(size_t index, size_t& at) const
    {
        if (index >= m_entries.size() || m_entries[index] + kEntrySize > m_size)
            return false;
        at = m_entries[index];
        return true;
    }

    unsigned long long StreamSize(size_t at) const
    {
        unsigned long long size = Dword(at + 0x78);
        // Only files with 4096-byte sectors use the high half of the size; with 512-byte sectors
        // it is ignored.
        if (m_sectorSize == 4096)
            size |= (unsigned long long)Dword(at + 0x7C) << 32;
        return size;
    }

    bool ReadMiniFat()
    {
        size_t root;
        // Entry 0 must be the root storage, whose stream holds the mini sectors of all small
        // streams.
        if (!Entry(0, root) || m_data[root + 0x42] != 5)
            return false;
        m_miniStreamSize = StreamSize(root);
        // Besides refusing impossible sizes, this keeps the rounding up below from overflowing.
        if (m_miniStreamSize > m_size)
            return false;
        std::vector<DWORD> sectors;
        const size_t need = (size_t)((m_miniStreamSize + m_sectorSize - 1) / m_sectorSize);
        if (m_miniStreamSize > 0 && (!Chain(m_fat, Dword(root + 0x74), m_sectors, m_sectors, sectors) ||
                                     sectors.size() < need))
            return false;
        const DWORD miniFatSectors = Dword(0x40);
        if (miniFatSectors > m_sectors)
            return false;
        // With no mini FAT the table stays empty, and CheckEntries then refuses any non-empty
        // stream below 4096 bytes.
        if (miniFatSectors == 0)
            return true;
        if (!Chain(m_fat, Dword(0x3C), m_sectors, m_sectors, sectors) || sectors.size() < miniFatSectors)
            return false;
        for (size_t n = 0; n < miniFatSectors; ++n)
            for (size_t i = 0; i < m_sectorSize / 4; ++i)
                m_miniFat.push_back(SectorEntry(sectors[n], i));
        return true;
    }

    bool CheckEntries()
    {
        const size_t miniSectors = (size_t)(m_miniStreamSize / 64);
        std::vector<DWORD> sectors;
        std::vector<bool> reached(m_entries.size(), false);
        // An explicit stack replaces recursion, so a long run of sibling links cannot exhaust the
        // call stack.
        std::vector<DWORD> pending{ 0 };
        reached[0] = true;
        while (!pending.empty()) {
            const DWORD index = pending.back();
            pending.pop_back();
            size_t at;
            if (!Entry(index, at))
                return false;
            const BYTE type = m_data[at + 0x42];
            const WORD nameBytes = Word(at + 0x40);
            if (type > 5 || nameBytes > 64 || (nameBytes & 1))
                return false;
            for (size_t link : { (size_t)0x44, (size_t)0x48, (size_t)0x4C }) {
                const DWORD next = Dword(at + link);
                if (next == kNoStream)
                    continue;
                // One set of marks serves the whole walk, so an entry reached twice, through a
                // loop or from two parents, is refused.
                if (next >= m_entries.size() || reached[next])
                    return false;
                reached[next] = true;
                pending.push_back(next);
            }
            if (type != 2)
                continue;
            const unsigned long long size = StreamSize(at);
            if (size > m_size)
                return false;
            if (size == 0)
                continue;
            const DWORD start = Dword(at + 0x74);
            // Small streams are chained through the mini FAT in 64-byte units: 100 bytes need (100
            // + 63) / 64 = 2. Larger ones use the FAT: 5000 bytes in 512-byte sectors need 10. A
            // chain may be longer than needed, but not shorter.
            if (size < 4096) {
                const size_t need = (size_t)((size + 63) / 64);
                if (!Chain(m_miniFat, start, miniSectors, miniSectors, sectors) || sectors.size() < need)
                    return false;
            } else {
                const size_t need = (size_t)((size + m_sectorSize - 1) / m_sectorSize);
                if (!Chain(m_fat, start, m_sectors, m_sectors, sectors) || sectors.size() < need)
                    return false;
            }
        }
        return true;
    }

    // Borrowed from the caller, and must stay valid while Run works.
    const BYTE* m_data;
    size_t m_size;
    size_t m_sectorSize = 512;
    size_t m_sectors = 0;
    unsigned long long m_miniStreamSize = 0;
    std::vector<DWORD> m_fat, m_miniFat;
    std::vector<size_t> m_entries;
};

} // namespace

BOOL AfxIsSoundCompoundFile(const BYTE* data, size_t size)
{
    return data && CompoundCheck(data, size).Run();
}

BOOL AfxIsSoundCompoundFileAt(LPCSTR lpszPathName, DWORD limit)
{
    HANDLE h = CreateFileA(lpszPathName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    std::vector<BYTE> bytes;
    // The limit is a DWORD, so a size that passes also fits the DWORD count given to ReadFile.
    BOOL ok = GetFileSizeEx(h, &size) && size.QuadPart <= (LONGLONG)limit;
    if (ok) {
        bytes.resize((size_t)size.QuadPart);
        DWORD got = 0;
        // An empty file skips the read and is refused later by the size test in Run; a short read
        // counts as failure.
        ok = bytes.empty() || (ReadFile(h, bytes.data(), (DWORD)bytes.size(), &got, NULL) && got == bytes.size());
    }
    CloseHandle(h);
    return ok && AfxIsSoundCompoundFile(bytes.data(), bytes.size());
}
