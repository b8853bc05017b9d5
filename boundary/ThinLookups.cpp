/*
 * Narrows the thinning's searches with hash tables and a grid of cells, so that a look-up need not
 * walk a whole run or list. PointFirstIndex and ObjectRectIndex must be built before they are
 * searched, and their answers hold only while the run, the objects and their rectangles stay as
 * they were at Build. Rectangle and chain searches give candidates, which the caller still has to
 * compare.
 */
#include "ThinLookups.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "document/DisplayList.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Runs of up to this many points are searched from their start.
const size_t kLinearSearch = 48;
// An object whose rectangle meets more cells is offered to every search.
const long kWideCells = 64;

// Both the shifted xor and the multiplication by an odd number can be undone, so different inputs
// never give the same result.
uint64_t Mix(uint64_t a)
{
    a ^= a >> 33;
    a *= 0xFF51AFD7ED558CCDull;
    a ^= a >> 33;
    return a;
}

} // namespace

size_t HashPoint(const tagGPOINT& p)
{
    // The hash reads the bits, and -0.0 has another sign bit than 0.0 though the two compare
    // equal; without this the map could miss an equal point.
    const double x = p.x == 0 ? 0.0 : p.x, y = p.y == 0 ? 0.0 : p.y;
    uint64_t a, b;
    memcpy(&a, &x, sizeof a);
    memcpy(&b, &y, sizeof b);
    // Mixing x before y is xored in keeps points with x equal to y, such as (3, 3) and (5, 5),
    // from all cancelling to zero.
    return (size_t)Mix(Mix(a) ^ b);
}

void PointFirstIndex::Build(const std::vector<tagGPOINT>& points)
{
    m_table.clear();
    if (points.size() <= kLinearSearch)
        return;
    // emplace leaves an existing key alone, so with i ascending a repeated point keeps its lowest
    // index, the one the linear search would give.
    m_table.reserve(points.size());
    // A point unequal to itself (not a number) matches nothing.
    for (size_t i = 0; i < points.size(); ++i)
        if (SamePoint(points[i], points[i]))
            m_table.emplace(points[i], (int)i);
}

int PointFirstIndex::Find(const std::vector<tagGPOINT>& points, const tagGPOINT& p) const
{
    // Must be the same test as in Build: a longer run has to find its table filled.
    if (points.size() <= kLinearSearch) {
        for (size_t i = 0; i < points.size(); ++i)
            if (SamePoint(points[i], p))
                return (int)i;
        return -1;
    }
    const auto it = m_table.find(p);
    return it == m_table.end() ? -1 : it->second;
}

void ObjectRectIndex::Build(DisplayList* list, BOOL (*take)(DisplayObject*))
{
    m_list = list;
    m_objects.clear();
    m_cells.clear();
    m_wide.clear();
    RECT all;
    ResetBoundsRect(&all);
    double width = 0, height = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!take(object))
            continue;
        m_objects.push_back(object);
        const RECT& r = object->m_rect;
        if (r.left > r.right || r.top > r.bottom)
            continue;
        IncludeRect(&all, &r);
        width += (double)r.right - r.left;
        height += (double)r.bottom - r.top;
    }
    m_columns = m_rows = 0;
    // With no normalized rectangle there is no grid: m_columns stays 0, which CellRange refuses,
    // and every search is served from m_wide.
    if (all.left > all.right || all.top > all.bottom) {
        m_wide.resize(m_objects.size());
        for (size_t i = 0; i < m_objects.size(); ++i)
            m_wide[i] = (int)i;
        return;
    }
    const double n = (double)m_objects.size();
    m_left = all.left;
    m_top = all.top;
    // The larger of the mean width and mean height, at least 1 so that objects without extent
    // don't lead to a division by zero.
    m_cell = std::max(1.0, std::max(width, height) / n);
    const double spanX = (double)all.right - all.left + 1, spanY = (double)all.bottom - all.top + 1;
    // Doubling holds the grid to about four cells an object. For 100 objects with cell 10 and
    // spans of 1000, the estimate falls from 10201 through 2601 and 676 to 182.25 at cell 80,
    // which is within 400.
    while ((spanX / m_cell + 1) * (spanY / m_cell + 1) > 4 * n)
        m_cell *= 2;
    m_columns = (long)(spanX / m_cell) + 1;
    m_rows = (long)(spanY / m_cell) + 1;
    m_cells.assign((size_t)(m_columns * m_rows), std::vector<int>());
    for (size_t i = 0; i < m_objects.size(); ++i) {
        long c0, c1, r0, r1;
        // A rectangle over 8 by 8 cells is still entered in each; one over 9 by 8 goes to m_wide
        // instead.
        if (!CellRange(m_objects[i]->m_rect, &c0, &c1, &r0, &r1) || (c1 - c0 + 1) * (r1 - r0 + 1) > kWideCells) {
            m_wide.push_back((int)i);
            continue;
        }
        for (long y = r0; y <= r1; ++y)
            for (long x = c0; x <= c1; ++x)
                m_cells[(size_t)(y * m_columns + x)].push_back((int)i);
    }
}

void ObjectRectIndex::Find(const RECT& r, std::vector<DisplayObject*>& out) const
{
    out.clear();
    if (r.left > r.right || r.top > r.bottom) {
        out = m_objects;
        return;
    }
    std::vector<int> found = m_wide;
    long c0, c1, r0, r1;
    if (CellRange(r, &c0, &c1, &r0, &r1))
        for (long y = r0; y <= r1; ++y)
            for (long x = c0; x <= c1; ++x) {
                const std::vector<int>& cell = m_cells[(size_t)(y * m_columns + x)];
                found.insert(found.end(), cell.begin(), cell.end());
            }
    // Indices follow list order, so sorting restores that order and brings together the repeats of
    // an object met in several cells.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.reserve(found.size());
    for (int i : found)
        out.push_back(m_objects[(size_t)i]);
}

// The cells r meets, clipped to the grid; FALSE when it meets none or is not normalized.
BOOL ObjectRectIndex::CellRange(const RECT& r, long* c0, long* c1, long* r0, long* r1) const
{
    if (r.left > r.right || r.top > r.bottom || m_columns == 0)
        return FALSE;
    *c0 = std::max(0L, (long)std::floor((r.left - (double)m_left) / m_cell));
    *c1 = std::min(m_columns - 1, (long)std::floor((r.right - (double)m_left) / m_cell));
    *r0 = std::max(0L, (long)std::floor((r.top - (double)m_top) / m_cell));
    *r1 = std::min(m_rows - 1, (long)std::floor((r.bottom - (double)m_top) / m_cell));
    // floor matters left of the grid: with m_left 0 and cell 80, a right edge of -1 gives column
    // -1, below *c0, where truncation would give column 0.
    return *c0 <= *c1 && *r0 <= *r1;
}

size_t ChainEndTable::Key(const tagGPOINT* points, int n)
{
    // The ends' hashes summed: the same either way round.
    return (size_t)Mix((uint64_t)n + HashPoint(points[0]) + HashPoint(points[n - 1]));
}

// n must be at least 1, as Key reads both ends. The result points into the table, so Clear ends it
// and an Add under the same key changes it.
const std::vector<int>* ChainEndTable::Find(const tagGPOINT* points, int n) const
{
    const auto it = m_table.find(Key(points, n));
    return it == m_table.end() ? NULL : &it->second;
}
