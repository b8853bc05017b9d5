// 2-D affine and 4x4 matrices acting on row vectors: p x (A x B) = (p x A) x B, so A acts first.
// "Append" operations apply their step after the existing matrix, "Prepend" ones before it.
#pragma once

#include <windows.h>

#include "libs/zvgeom/GeomRecords.h"

namespace zvs {

inline bool operator==(const tagGMAT2& a, const tagGMAT2& b)
{
    return a.m11 == b.m11 && a.m12 == b.m12 && a.m21 == b.m21 && a.m22 == b.m22 && a.dx == b.dx &&
           a.dy == b.dy;
}

bool operator==(const tagGMAT3& a, const tagGMAT3& b);

} // namespace zvs

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy. Angles in radians.
struct GMAT2 : tagGMAT2 {
    GMAT2() {}
    GMAT2(const tagGMAT2& m) : tagGMAT2(m) {}
    GMAT2(double a11, double a12, double a21, double a22, double tx, double ty)
    {
        SetElements(a11, a12, a21, a22, tx, ty);
    }

    void SetElements(double a11, double a12, double a21, double a22, double tx, double ty);
    void SetIdentity();
    BOOL IsIdentity() const;

    void Translate(double tx, double ty);
    void PrependTranslate(double tx, double ty);
    void Scale(double sx, double sy);
    void PrependScale(double sx, double sy);
    void Rotate(double angle);
    void PrependRotate(double angle);

    // out = this x other.
    void Multiply(tagGMAT2* out, const tagGMAT2& other) const;
    void PostMultiply(const tagGMAT2& m);
    void PreMultiply(const tagGMAT2& m);

    // in and out may be the same array.
    void TransformPoints(const tagGPOINT* in, tagGPOINT* out, int n) const;
    void TransformToPoints(const tagGPOINT* in, POINT* out, int n) const;
    tagGPOINT TransformPoint(const tagGPOINT& p) const;
    void TransformPointInPlace(tagGPOINT& p) const;

    // FALSE, out untouched, when the determinant is negligible against its terms.
    BOOL Invert(tagGMAT2* out) const;
    double GetRotation() const;
    // The inverse of Compose; any pointer may be NULL. FALSE, nothing written, when singular.
    BOOL Decompose(tagGPOINT* translation, tagGPOINT* scale, double* angle, double* shear) const;
    // Scale, then shear x by y, then rotate, then translate.
    void Compose(const tagGPOINT& translation, const tagGPOINT& scale, double angle, double shear);
};

// The matrix mapping rectangle from onto rectangle to, corner to corner (both normalised first).
void GetRectToRectTransform(const tagGRECT& from, const tagGRECT& to, tagGMAT2* out);

// Row-major m[r][c]; (x, y, z, 1) maps to (X/W, Y/W, Z/W), column 3 giving W.
// A |W| below DBL_MIN, or a W that is not a number, is replaced by +DBL_MIN before dividing.
struct GMAT3 : tagGMAT3 {
    GMAT3() {}
    GMAT3(const tagGMAT3& m) : tagGMAT3(m) {}

    void SetIdentity();
    BOOL IsIdentity() const;
    void SetFromGMAT2(const tagGMAT2& m);

    void Translate(double tx, double ty, double tz);
    void PrependTranslate(double tx, double ty, double tz);
    void Scale(double sx, double sy, double sz);
    void PrependScale(double sx, double sy, double sz);
    void RotateX(double angle);
    void RotateY(double angle);
    void RotateZ(double angle);

    // out = this x other; returns out.
    tagGMAT3* Multiply(tagGMAT3* out, const tagGMAT3& other) const;
    // this = m x this: m acts first.
    void Concat(const tagGMAT3& m);
    void PrependView(double a, double b, double d);
    // W = z / d.
    void PrependPerspective(double d);

    // Inverts the affine part; the perspective column is ignored. FALSE, out untouched, when singular.
    BOOL InvertAffine(tagGMAT3* out) const;

    // 2-D points are taken with z = 0; in may equal out.
    void Transform(const tagGPOINT* in, tagGPOINT* out, int n) const;
    void TransformToPoints(const tagGPOINT* in, POINT* out, int n) const;
    void TransformFromPoints(const POINT* in, tagGPOINT* out, int n) const;
    void TransformPoint3To2(const tagGPOINT3* in, tagGPOINT* out, int n) const;
    void TransformPoint3(const tagGPOINT3* in, tagGPOINT3* out, int n) const;
    void TransformPoint3ToPoints(const tagGPOINT3* in, POINT* out, int n) const;
    tagGPOINT3 TransformPoint3Copy(const tagGPOINT3& p) const;
    void TransformPoint3InPlace(tagGPOINT3& p) const;

private:
    tagGPOINT3 Apply(double x, double y, double z) const;
};

// Rotation of integer page points about a shared centre: SetPointRotation stores the angle
// (tenths of a degree) and centre for the following RotatePoints calls. A positive angle turns
// points counter-clockwise as seen on the y-down page.
void SetPointRotation(int tenthsOfDegree, int cx, int cy);
void RotatePoints(POINT* pts, int n);
