// The row-index quicksort and selection.
#include "WksRowOrdering.h"
#include "WksErrors.h"

namespace {

// Ranges of at most this many elements are finished by selection sort.
const int kShortRun = 8;

// Largest to the end, repeatedly.
BOOL SelectionSort(CRowComparator& c, int first, int last)
{
    int32_t* a = c.Rows();
    for (; last > first; last--) {
        int largest = first;
        for (int i = first + 1; i <= last; i++)
            if (c.Compare(a[i], a[largest]) > 0)
                largest = i;
        if (largest != last && !c.Swap(largest, last))
            return FALSE;
    }
    return TRUE;
}

// Partitions pivotAt + 1 .. last around the pivot standing at pivotAt and swaps the pivot into
// its final place, given back in *pivotAt: smaller elements before it, greater after it. The
// scans are bounded by the range, so an inconsistent comparator cannot move them outside it.
BOOL Partition(CRowComparator& c, int* pivotAt, int last)
{
    int32_t* a = c.Rows();
    int p = *pivotAt;
    int32_t pivot = a[p];
    int i = p + 1, j = last;
    for (;;) {
        while (i <= last && c.Compare(a[i], pivot) < 0)
            i++;
        while (j > p && c.Compare(a[j], pivot) > 0)
            j--;
        if (i >= j)
            break;
        if (!c.Swap(i, j))
            return FALSE;
        i++;
        j--;
    }
    if (j != p && !c.Swap(p, j))
        return FALSE;
    *pivotAt = j;
    return TRUE;
}

BOOL OrderThree(CRowComparator& c, int first, int mid, int last)
{
    int32_t* a = c.Rows();
    if (c.Compare(a[first], a[mid]) > 0 && !c.Swap(first, mid))
        return FALSE;
    if (c.Compare(a[first], a[last]) > 0 && !c.Swap(first, last))
        return FALSE;
    if (c.Compare(a[mid], a[last]) > 0 && !c.Swap(mid, last))
        return FALSE;
    return TRUE;
}

bool InOrder(CRowComparator& c, int begin, int end)
{
    int32_t* a = c.Rows();
    for (int i = begin + 1; i < end; i++)
        if (c.Compare(a[i - 1], a[i]) > 0)
            return false;
    return true;
}

} // namespace

BOOL SortRowIndex(CRowComparator& c, int begin, int end)
{
    if (end - begin < 2 || InOrder(c, begin, end))
        return TRUE;
    // The smaller part is sorted first and the larger waits, so fewer than 64 ranges ever wait.
    struct Range {
        int first, last;
    } pending[64];
    int depth = 0;
    int first = begin, last = end - 1;
    for (;;) {
        int count = last - first + 1;
        if (count <= kShortRun) {
            c.Work() += count;
            if (!SelectionSort(c, first, last))
                return FALSE;
            if (depth == 0)
                return TRUE;
            first = pending[--depth].first;
            last = pending[depth].last;
            continue;
        }
        int mid = first + count / 2;
        if (!OrderThree(c, first, mid, last) || !c.Swap(mid, first + 1))
            return FALSE;
        int pivotAt = first + 1;
        if (!Partition(c, &pivotAt, last))
            return FALSE;
        c.Work() += 1;
        Range left = { first, pivotAt - 1 }, right = { pivotAt + 1, last };
        bool leftLive = left.last - left.first + 1 >= 2, rightLive = right.last - right.first + 1 >= 2;
        if (leftLive && rightLive) {
            bool leftLarger = left.last - left.first > right.last - right.first;
            pending[depth++] = leftLarger ? left : right;
            first = leftLarger ? right.first : left.first;
            last = leftLarger ? right.last : left.last;
        } else if (leftLive || rightLive) {
            first = leftLive ? left.first : right.first;
            last = leftLive ? left.last : right.last;
        } else {
            if (depth == 0)
                return TRUE;
            first = pending[--depth].first;
            last = pending[depth].last;
        }
    }
}

BOOL SelectRowIndex(CRowComparator& c, int begin, int end, int k)
{
    if (k < begin || k >= end) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return FALSE;
    }
    int first = begin, last = end - 1;
    while (last > first) {
        int count = last - first + 1;
        // The middle element to the front as pivot.
        int mid = first + count / 2;
        if (!c.Swap(mid, first))
            return FALSE;
        int pivotAt = first;
        if (!Partition(c, &pivotAt, last))
            return FALSE;
        if (pivotAt == k)
            return TRUE;
        if (pivotAt > k)
            last = pivotAt - 1;
        else
            first = pivotAt + 1;
    }
    return TRUE;
}
