// The worksheet engine's table with its cell reads, cell writes and row moves counted, put in for
// the holder's lifetime: the cost of a search or a sort, seen through the calls it makes.
#pragma once

#include "worksheet/WksLibraryState.h"

class CountedEngine
{
public:
    CountedEngine() : m_table(*WksLibrary().engine)
    {
        Real() = WksLibrary().engine;
        m_table.formattedText = Reading;
        m_table.setContent = Writing;
        m_table.reorderRows = Moving;
        Reads() = Writes() = Moves() = 0;
        WksLibrary().engine = &m_table;
    }
    ~CountedEngine() { WksLibrary().engine = Real(); }
    CountedEngine(const CountedEngine&) = delete;
    CountedEngine& operator=(const CountedEngine&) = delete;

    static int& Reads() { return Counter<0>(); }
    static int& Writes() { return Counter<1>(); }
    static int& Moves() { return Counter<2>(); }

private:
    template <int N>
    static int& Counter()
    {
        static int count;
        return count;
    }
    static const WksFunctionTable*& Real()
    {
        static const WksFunctionTable* real;
        return real;
    }
    static int Reading(HWND s, int r, int c, char* buffer, int size)
    {
        Reads()++;
        return Real()->formattedText(s, r, c, buffer, size);
    }
    static int Writing(HWND s, int r, int c, const void* v, int k)
    {
        Writes()++;
        return Real()->setContent(s, r, c, v, k);
    }
    static int Moving(HWND s, int r1, int c1, int r2, int c2, const int32_t* order)
    {
        Moves()++;
        return Real()->reorderRows(s, r1, c1, r2, c2, order);
    }

    WksFunctionTable m_table;
};
