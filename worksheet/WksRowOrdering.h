// Ordering an array of row numbers through a row comparator: the quicksort and the selection of
// the k-th element. Every scan stays inside its range whatever the comparator answers.
#pragma once

#include "WksRowComparator.h"

// Sorts positions begin .. end - 1 of the comparator's array; an array already in order is left
// without a swap. FALSE when a swap was cancelled.
BOOL SortRowIndex(CRowComparator& comparator, int begin, int end);

// Moves the k-th smallest (zero-based position k) of begin .. end - 1 to position k. FALSE when
// cancelled, or (reported as an internal error) when k lies outside the range.
BOOL SelectRowIndex(CRowComparator& comparator, int begin, int end, int k);
