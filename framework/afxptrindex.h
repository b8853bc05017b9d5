// CPtrIndexMap: numbers keyed by address, for the archive's object tags and the numbering of a
// stored object list. Open addressing with linear probing over a power-of-two table kept at most
// half full: one probe sequence in a flat array per look-up, no allocation per entry.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

class CPtrIndexMap
{
public:
    // Room for n keys without growing.
    void Reserve(size_t n)
    {
        size_t capacity = kMinCapacity;
        while (capacity < 2 * n)
            capacity *= 2;
        if (capacity > m_slots.size())
            Rehash(capacity);
    }

    // Sets the number of a key; TRUE when the key was new. NULL is never kept.
    BOOL Set(const void* key, DWORD value)
    {
        if (key == NULL)
            return FALSE;
        if (2 * (m_nCount + 1) > m_slots.size())
            Rehash(m_slots.empty() ? kMinCapacity : 2 * m_slots.size());
        Slot& slot = m_slots[Probe(key)];
        BOOL bNew = slot.key == NULL;
        if (bNew) {
            slot.key = key;
            ++m_nCount;
        }
        slot.value = value;
        return bNew;
    }

    // The number of a key; FALSE when it was never set.
    BOOL Lookup(const void* key, DWORD* value) const
    {
        if (m_slots.empty() || key == NULL)
            return FALSE;
        const Slot& slot = m_slots[Probe(key)];
        if (slot.key == NULL)
            return FALSE;
        *value = slot.value;
        return TRUE;
    }

    size_t GetCount() const { return m_nCount; }

private:
    struct Slot {
        const void* key;
        DWORD value;
    };
    static const size_t kMinCapacity = 16;

    // The slot holding key, or the empty slot where it would go.
    size_t Probe(const void* key) const
    {
        const size_t mask = m_slots.size() - 1;
        // Fibonacci hashing: heap addresses differ mostly in their middle bits.
        size_t i = (size_t)(((uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (m_slots[i].key != NULL && m_slots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }

    void Rehash(size_t capacity)
    {
        std::vector<Slot> old(capacity, Slot{ NULL, 0 });
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.key != NULL)
                m_slots[Probe(slot.key)] = slot;
    }

    std::vector<Slot> m_slots;
    size_t m_nCount = 0;
};
