// CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with arithmetic.
#pragma once
#include <windows.h>

// Needed because CPoint declares an operator that returns a CSize; the body has to wait until
// CSize is complete.
class CSize;
class CRect;

// Adds no data members, so the layout stays that of POINT. CRect's corner accessors depend on
// this.
class CPoint : public tagPOINT
{
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT pt) { x = pt.x; y = pt.y; }
    // Explicit, so that a size does not silently turn into a point.
    explicit CPoint(SIZE size) { x = size.cx; y = size.cy; }

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }

    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
    CPoint& operator+=(SIZE size) { Offset(size); return *this; }
    CPoint& operator-=(SIZE size) { Offset(-size.cx, -size.cy); return *this; }
    CPoint& operator+=(POINT pt) { Offset(pt); return *this; }
    CPoint& operator-=(POINT pt) { Offset(-pt.x, -pt.y); return *this; }
    // A point moved by a size is again a point, whereas the difference of two points is a size.
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    // The distance from pt to this point: (10,8) - (4,3) gives 6 by 5. Components are negative
    // when pt lies further right or down.
    inline CSize operator-(POINT pt) const;
};

// Like CPoint, holds just the two members of its Win32 base, so its address can be passed where a
// SIZE pointer is wanted.
class CSize : public tagSIZE
{
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
    CSize(SIZE size) { cx = size.cx; cy = size.cy; }
    explicit CSize(POINT pt) { cx = pt.x; cy = pt.y; }

    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
    CSize& operator+=(SIZE size) { cx += size.cx; cy += size.cy; return *this; }
    CSize& operator-=(SIZE size) { cx -= size.cx; cy -= size.cy; return *this; }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

inline CSize CPoint::operator-(POINT pt) const { return CSize(x - pt.x, y - pt.y); }

// Rectangles include left and top and exclude right and bottom, as in Win32.
class CRect : public tagRECT
{
public:
    // Starts as all zeros, unlike a plain RECT, whose members would be undefined as a local
    // variable.
    CRect() { SetRectEmpty(); }
    CRect(int l, int t, int r, int b) { SetRect(l, t, r, b); }
    CRect(const RECT& rc) { SetRect(rc.left, rc.top, rc.right, rc.bottom); }
    CRect(POINT topLeft, SIZE size) { SetRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy); }
    CRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }

    // With left 2 and right 10 the width is 8, covering columns 2 to 9. The result is negative
    // while the sides are swapped; NormalizeRect puts that right.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Views two neighbouring members as a point, which works because RECT stores left, top, right,
    // bottom as consecutive LONGs, as POINT does x and y. The result is a reference: changing it
    // moves that corner and so resizes the rectangle.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division drops the fraction towards zero: sides 0 and 5 give 2, sides -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Lets a CRect be passed directly where Win32 wants a rectangle pointer. The pointer is to
    // this object, so the callee can change it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty: no area (width or height not positive). Null: all four members 0.
    BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    // (5,5,5,5) is empty but not null, since it still has a position.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // In (0,0,10,10) the point (9,9) is inside and (10,9) is not. An empty rectangle contains no
    // point.
    BOOL PtInRect(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
    BOOL EqualRect(LPCRECT prc) const
    {
        // Compares coordinates, not areas, so two empty rectangles at different places are
        // unequal.
        return left == prc->left && top == prc->top && right == prc->right && bottom == prc->bottom;
    }

    // Stores the sides as given, without putting them in order.
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT prc) { SetRect(prc->left, prc->top, prc->right, prc->bottom); }

    // Both opposite sides move, so the width grows by twice x: (10,10,20,20) inflated by 2 and 3
    // becomes (8,7,22,23), 14 by 16.
    void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // The four members serve here as margins, one per side, not as coordinates.
    void InflateRect(LPCRECT prc) { InflateRect(prc->left, prc->top, prc->right, prc->bottom); }
    // Nothing stops the sides from crossing: (0,0,10,10) deflated by 6 becomes (6,6,4,4), which
    // IsRectEmpty reports as empty.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(LPCRECT prc) { DeflateRect(prc->left, prc->top, prc->right, prc->bottom); }
    void OffsetRect(int x, int y) { left += x; top += y; right += x; bottom += y; }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Swaps the sides so that left <= right and top <= bottom.
    void NormalizeRect()
    {
        // The axes are handled separately: (10,2,4,8) becomes (4,2,10,8).
        if (left > right) { int t = left; left = right; right = t; }
        if (top > bottom) { int t = top; top = bottom; bottom = t; }
    }

    // The overlap; empty (all 0) and FALSE when there is none.
    BOOL IntersectRect(LPCRECT prc1, LPCRECT prc2)
    {
        // Built in a local because either argument may be this object, as in operator&=. The
        // larger left and top and the smaller right and bottom bound the overlap: (0,0,10,10) and
        // (5,5,20,20) give (5,5,10,10).
        CRect r(prc1->left > prc2->left ? prc1->left : prc2->left,
                prc1->top > prc2->top ? prc1->top : prc2->top,
                prc1->right < prc2->right ? prc1->right : prc2->right,
                prc1->bottom < prc2->bottom ? prc1->bottom : prc2->bottom);
        // Rectangles that merely touch do not overlap: (0,0,5,5) and (5,0,9,5) give left 5 and
        // right 5.
        if (r.IsRectEmpty() || CRect(*prc1).IsRectEmpty() || CRect(*prc2).IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // The smallest rectangle holding both, ignoring empty ones; FALSE when the result is empty.
    BOOL UnionRect(LPCRECT prc1, LPCRECT prc2)
    {
        // Copies, since operator|= passes this object as the first source.
        CRect a(*prc1), b(*prc2);
        // An empty rectangle must not take part, or an all-zero one would stretch the result to
        // the origin.
        if (a.IsRectEmpty()) {
            if (b.IsRectEmpty()) {
                SetRectEmpty();
                return FALSE;
            }
            *this = b;
            return TRUE;
        }
        // The result may cover area in neither source: (0,0,2,2) and (5,5,6,6) give (0,0,6,6).
        if (!b.IsRectEmpty())
            a.SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                      a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
        *this = a;
        return TRUE;
    }

    bool operator==(const RECT& rc) const { return EqualRect(&rc) != FALSE; }
    bool operator!=(const RECT& rc) const { return !(*this == rc); }
    CRect& operator+=(POINT pt) { OffsetRect(pt); return *this; }
    CRect& operator-=(POINT pt) { OffsetRect(-pt.x, -pt.y); return *this; }
    CRect& operator+=(SIZE size) { OffsetRect(size); return *this; }
    CRect& operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); return *this; }
    // Without an overlap the rectangle becomes all zeros and its former position is lost.
    CRect& operator&=(const RECT& rc) { IntersectRect(this, &rc); return *this; }
    // Can gather bounds in a loop from a default CRect, as the empty start is ignored.
    CRect& operator|=(const RECT& rc) { UnionRect(this, &rc); return *this; }
    CRect operator+(POINT pt) const { CRect r(*this); r.OffsetRect(pt); return r; }
    CRect operator-(POINT pt) const { CRect r(*this); r.OffsetRect(-pt.x, -pt.y); return r; }
    CRect operator+(SIZE size) const { CRect r(*this); r.OffsetRect(size); return r; }
    CRect operator-(SIZE size) const { CRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
    CRect operator&(const RECT& rc) const { CRect r; r.IntersectRect(this, &rc); return r; }
    CRect operator|(const RECT& rc) const { CRect r; r.UnionRect(this, &rc); return r; }
};
