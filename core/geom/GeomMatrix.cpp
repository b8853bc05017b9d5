/*
 * Builds and applies 2-D affine matrices (GMAT2) and 4x4 matrices (GMAT3). Each append or prepend
 * step edits only the elements that the full matrix product would change, while general products
 * go through Multiply, which finishes its result in a local before storing it. Point loops run
 * through TransformPoint or Apply, and the integer variants round each coordinate with
 * RoundToCoord. Both inversions judge singularity by the same relative test. The integer point
 * rotation at the end is separate: SetPointRotation fills a shared record that RotatePoints then
 * reads.
 */
#include "GeomMatrix.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/services/utility.h"
#include "GeomRect.h"

namespace zvs {

// Exact comparison without tolerance, so a matrix turned by a full circle in floating point need
// not equal the identity, and an element that is not a number makes the result false.
bool operator==(const tagGMAT3& a, const tagGMAT3& b)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

} // namespace zvs

namespace {

const GMAT2& Identity2()
{
    // A function-local static is built on first use, so it is ready even when called from another
    // static initialiser.
    static const GMAT2 identity(1, 0, 0, 1, 0, 0);
    return identity;
}

// The relative singularity test: the determinant against the size of its terms. Terms that
// are all 0 give a quotient that is not a number, which also counts as singular.
bool IsNegligibleDeterminant(double pos, double neg)
{
    // For example, the terms 1.0000001 and -1 give about 1e-7 / 2 = 5e-8, which is singular, while
    // 1e-10 and 0 give 1: a tiny but well-formed matrix still inverts.
    return !(std::fabs((pos + neg) / (pos - neg)) >= 1e-6);
}

// Keeps positive and negative terms apart, so that pos + neg is the determinant and pos - neg is
// the sum of the terms' absolute values.
void AddTerm(double t, double& pos, double& neg)
{
    if (t >= 0)
        pos += t;
    else
        neg += t;
}

} // namespace

void GMAT2::SetElements(double a11, double a12, double a21, double a22, double tx, double ty)
{
    m11 = a11;
    m12 = a12;
    m21 = a21;
    m22 = a22;
    dx = tx;
    dy = ty;
}

void GMAT2::SetIdentity()
{
    *this = Identity2();
}

BOOL GMAT2::IsIdentity() const
{
    return *this == Identity2();
}

void GMAT2::Translate(double tx, double ty)
{
    dx += tx;
    dy += ty;
}

void GMAT2::PrependTranslate(double tx, double ty)
{
    // The offset passes through the linear part because it acts before the matrix: with a scale of
    // 2, prepending a shift of 3 adds 6 to dx.
    dx += tx * m11 + ty * m21;
    dy += tx * m12 + ty * m22;
}

void GMAT2::Scale(double sx, double sy)
{
    m11 *= sx;
    m21 *= sx;
    // The translation is scaled too, since the new step acts on already translated points;
    // PrependScale leaves dx and dy alone for the opposite reason.
    dx *= sx;
    m12 *= sy;
    m22 *= sy;
    dy *= sy;
}

void GMAT2::PrependScale(double sx, double sy)
{
    m11 *= sx;
    m12 *= sx;
    m21 *= sy;
    m22 *= sy;
}

void GMAT2::Rotate(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Appending a rotation turns each row as if it were a point, the translation row included.
    double* rows[3][2] = {{&m11, &m12}, {&m21, &m22}, {&dx, &dy}};
    for (auto& row : rows) {
        const double x = *row[0], y = *row[1];
        *row[0] = x * c - y * s;
        *row[1] = x * s + y * c;
    }
}

void GMAT2::PrependRotate(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The old rows are copied first because each new row mixes both of them.
    const double a11 = m11, a12 = m12, a21 = m21, a22 = m22;
    m11 = c * a11 + s * a21;
    m12 = c * a12 + s * a22;
    m21 = c * a21 - s * a11;
    m22 = c * a22 - s * a12;
}

void GMAT2::Multiply(tagGMAT2* out, const tagGMAT2& o) const
{
    // The product is complete in r before *out is written, so out may be this matrix or o;
    // PostMultiply and PreMultiply depend on that.
    const GMAT2 r(m11 * o.m11 + m12 * o.m21, m11 * o.m12 + m12 * o.m22, m21 * o.m11 + m22 * o.m21,
                  m21 * o.m12 + m22 * o.m22, dx * o.m11 + dy * o.m21 + o.dx,
                  dx * o.m12 + dy * o.m22 + o.dy);
    *out = r;
}

void GMAT2::PostMultiply(const tagGMAT2& m)
{
    Multiply(this, m);
}

void GMAT2::PreMultiply(const tagGMAT2& m)
{
    GMAT2(m).Multiply(this, *this);
}

void GMAT2::TransformPoints(const tagGPOINT* in, tagGPOINT* out, int n) const
{
    for (int i = 0; i < n; i++)
        out[i] = TransformPoint(in[i]);
}

void GMAT2::TransformToPoints(const tagGPOINT* in, POINT* out, int n) const
{
    for (int i = 0; i < n; i++) {
        const tagGPOINT p = TransformPoint(in[i]);
        out[i].x = RoundToCoord(p.x);
        out[i].y = RoundToCoord(p.y);
    }
}

tagGPOINT GMAT2::TransformPoint(const tagGPOINT& p) const
{
    return GPOINT(m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy);
}

void GMAT2::TransformPointInPlace(tagGPOINT& p) const
{
    p = TransformPoint(p);
}

// Divides the adjugate by the determinant; the new translation is the old one, negated and sent
// through the inverted linear part. Elements are still read while out is being filled, so out must
// not be this matrix.
BOOL GMAT2::Invert(tagGMAT2* out) const
{
    double pos = 0, neg = 0;
    AddTerm(m11 * m22, pos, neg);
    AddTerm(-(m12 * m21), pos, neg);
    if (IsNegligibleDeterminant(pos, neg))
        return FALSE;
    const double det = pos + neg;
    out->m11 = m22 / det;
    out->m12 = -m12 / det;
    out->m21 = -m21 / det;
    out->m22 = m11 / det;
    out->dx = (m21 * dy - m22 * dx) / det;
    out->dy = -(m11 * dy - m12 * dx) / det;
    return TRUE;
}

double GMAT2::GetRotation() const
{
    // When the image of the x axis is practically zero its direction means nothing, so the angle
    // is reported as 0.
    if (std::fabs(m11) <= 1e-6 && std::fabs(m12) <= 1e-6)
        return 0;
    return std::atan2(m12, m11);
}

BOOL GMAT2::Decompose(tagGPOINT* translation, tagGPOINT* scale, double* angle, double* shear) const
{
    // An exact zero test, unlike the relative one in Invert. It keeps sx and sy nonzero for the
    // divisions below, since the determinant's size is sx times sy.
    if (m11 * m22 - m12 * m21 == 0)
        return FALSE;
    const double sx = std::hypot(m11, m12);
    const double a = m11 / sx, b = m12 / sx;
    // k is the part of the second row that lies along the unit first row (a, b), and sy is the
    // length of what remains. For {2, 0, 3, 4}: sx = 2, k = 3, sy = 4, shear = 0.75 and angle = 0.
    const double k = b * m22 + a * m21;
    const double sy = std::hypot(m21 - k * a, m22 - k * b);
    if (translation)
        *translation = GPOINT(dx, dy);
    if (scale)
        *scale = GPOINT(sx, sy);
    if (shear)
        *shear = k / sy;
    if (angle)
        *angle = std::atan2(b, a);
    return TRUE;
}

void GMAT2::Compose(const tagGPOINT& translation, const tagGPOINT& scale, double angle, double shear)
{
    // Every step appends, so the calls stand in the order in which they act on a point, and
    // changing that order changes the matrix.
    SetIdentity();
    Scale(scale.x, scale.y);
    PostMultiply(GMAT2(1, 0, shear, 1, 0, 0));
    Rotate(angle);
    Translate(translation.x, translation.y);
}

void GetRectToRectTransform(const tagGRECT& from, const tagGRECT& to, tagGMAT2* out)
{
    GRECT f(from), t(to);
    f.Normalize();
    t.Normalize();
    const double maxCoord = CAppSettings::GetMaxCoord();
    // A target without width is widened by one unit, to the left when its edge has reached the
    // coordinate limit, so that a real source width is not scaled to 0. The height is treated
    // likewise.
    if (t.Width() == 0) {
        if (maxCoord > t.left)
            t.right += 1;
        else
            t.left -= 1;
    }
    if (t.Height() == 0) {
        if (maxCoord > t.top)
            t.bottom += 1;
        else
            t.top -= 1;
    }
    double fw = f.Width(), fh = f.Height(), tw = t.Width(), th = t.Height();
    // A source without width cannot set a scale, so the factor becomes 1 and that axis is only
    // shifted. A source 10 wide and 0 high, mapped to a target 20 wide, gets the factors 2 and 1.
    if (fw == 0)
        fw = tw = 1;
    if (fh == 0)
        fh = th = 1;
    GMAT2 m;
    m.SetIdentity();
    m.Translate(-f.left, -f.top);
    m.Scale(tw / fw, th / fh);
    m.Translate(t.left, t.top);
    *out = m;
}

void GMAT3::SetIdentity()
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m[r][c] = r == c ? 1 : 0;
}

BOOL GMAT3::IsIdentity() const
{
    static const GMAT3 identity = [] {
        GMAT3 m;
        m.SetIdentity();
        return m;
    }();
    return *this == identity;
}

void GMAT3::SetFromGMAT2(const tagGMAT2& a)
{
    // The z row and column are those of the identity, so z passes through unchanged, and the 2-D
    // translation moves to the last row.
    const double rows[4][4] = {
        {a.m11, a.m12, 0, 0}, {a.m21, a.m22, 0, 0}, {0, 0, 1, 0}, {a.dx, a.dy, 0, 1}};
    std::memcpy(m, rows, sizeof m);
}

void GMAT3::Translate(double tx, double ty, double tz)
{
    for (auto& row : m) {
        // The shift is multiplied by the W column because the division by W comes later; in an
        // affine matrix this changes only the last row.
        row[0] += tx * row[3];
        row[1] += ty * row[3];
        row[2] += tz * row[3];
    }
}

void GMAT3::PrependTranslate(double tx, double ty, double tz)
{
    // Includes column 3, so a shift along z before a perspective also changes W.
    for (int c = 0; c < 4; c++)
        m[3][c] += tx * m[0][c] + ty * m[1][c] + tz * m[2][c];
}

void GMAT3::Scale(double sx, double sy, double sz)
{
    for (auto& row : m) {
        row[0] *= sx;
        row[1] *= sy;
        row[2] *= sz;
    }
}

void GMAT3::PrependScale(double sx, double sy, double sz)
{
    const double s[3] = {sx, sy, sz};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            m[r][c] *= s[r];
}

namespace {

// Rotates columns i and j of every row: (i, j) -> (i c - j s, i s + j c).
void RotateColumns(double (&m)[4][4], int i, int j, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (auto& row : m) {
        const double a = row[i], b = row[j];
        row[i] = a * c - b * s;
        row[j] = a * s + b * c;
    }
}

} // namespace

void GMAT3::RotateX(double angle)
{
    RotateColumns(m, 1, 2, angle);
}

void GMAT3::RotateY(double angle)
{
    // x' = x c + z s, z' = -x s + z c: the (z, x) pair turned by the angle.
    RotateColumns(m, 2, 0, angle);
}

void GMAT3::RotateZ(double angle)
{
    RotateColumns(m, 0, 1, angle);
}

// Sums into a local matrix, so out may be either operand; Concat relies on this.
tagGMAT3* GMAT3::Multiply(tagGMAT3* out, const tagGMAT3& o) const
{
    tagGMAT3 r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            double sum = 0;
            for (int k = 0; k < 4; k++)
                sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    *out = r;
    return out;
}

void GMAT3::Concat(const tagGMAT3& a)
{
    GMAT3(a).Multiply(this, *this);
}

// Places the viewer at distance d from the origin, in the direction (cos a sin b, sin a sin b, cos
// b). That point maps to (0, 0, 0) and the origin to (0, 0, d), so z grows away from the viewer.
void GMAT3::PrependView(double a, double b, double d)
{
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    GMAT3 v;
    const double rows[4][4] = {{-sa, -ca * cb, -ca * sb, 0},
                               {ca, -sa * cb, -sa * sb, 0},
                               {0, sb, -cb, 0},
                               {0, 0, d, 1}};
    std::memcpy(v.m, rows, sizeof rows);
    Concat(v);
}

// Points end up multiplied by d / z: with d = 10, a point at z = 20 is halved. d must not be 0. As
// the step is prepended, a PrependView called afterwards acts before it.
void GMAT3::PrependPerspective(double d)
{
    GMAT3 p;
    p.SetIdentity();
    p.m[2][3] = 1 / d;
    p.m[3][3] = 0;
    Concat(p);
}

BOOL GMAT3::InvertAffine(tagGMAT3* out) const
{
    double pos = 0, neg = 0;
    AddTerm(m[0][0] * m[1][1] * m[2][2], pos, neg);
    AddTerm(m[0][1] * m[1][2] * m[2][0], pos, neg);
    AddTerm(m[0][2] * m[1][0] * m[2][1], pos, neg);
    AddTerm(-m[0][2] * m[1][1] * m[2][0], pos, neg);
    AddTerm(-m[0][1] * m[1][0] * m[2][2], pos, neg);
    AddTerm(-m[0][0] * m[1][2] * m[2][1], pos, neg);
    if (IsNegligibleDeterminant(pos, neg))
        return FALSE;
    const double det = pos + neg;
    tagGMAT3 r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            // Cofactor (j, i), by the cyclic rule for 3x3 minors.
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            r.m[i][j] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    for (int c = 0; c < 3; c++)
        r.m[3][c] = -(m[3][0] * r.m[0][c] + m[3][1] * r.m[1][c] + m[3][2] * r.m[2][c]);
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0;
    r.m[3][3] = 1;
    *out = r;
    return TRUE;
}

tagGPOINT3 GMAT3::Apply(double x, double y, double z) const
{
    double X[4];
    for (int c = 0; c < 4; c++)
        X[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
    double w = X[3];
    // Written as a negated comparison so that a W that is not a number is caught as well.
    if (!(std::fabs(w) >= DBL_MIN))
        w = DBL_MIN;
    return tagGPOINT3{X[0] / w, X[1] / w, X[2] / w};
}

void GMAT3::Transform(const tagGPOINT* in, tagGPOINT* out, int n) const
{
    // Affine: Apply's w is exactly 1 (or its results are not finite either way), so the same
    // sums without the division give the same values.
    if (m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1) {
        for (int i = 0; i < n; i++) {
            const double x = in[i].x, y = in[i].y;
            // The products with 0 are kept because an infinite element in the z row must spoil the
            // result just as it does in Apply.
            out[i] = GPOINT(x * m[0][0] + y * m[1][0] + 0 * m[2][0] + m[3][0],
                            x * m[0][1] + y * m[1][1] + 0 * m[2][1] + m[3][1]);
        }
        return;
    }
    for (int i = 0; i < n; i++) {
        const tagGPOINT3 p = Apply(in[i].x, in[i].y, 0);
        out[i] = GPOINT(p.x, p.y);
    }
}

void GMAT3::TransformToPoints(const tagGPOINT* in, POINT* out, int n) const
{
    for (int i = 0; i < n; i++) {
        const tagGPOINT3 p = Apply(in[i].x, in[i].y, 0);
        out[i].x = RoundToCoord(p.x);
        out[i].y = RoundToCoord(p.y);
    }
}

void GMAT3::TransformFromPoints(const POINT* in, tagGPOINT* out, int n) const
{
    for (int i = 0; i < n; i++) {
        const tagGPOINT3 p = Apply(in[i].x, in[i].y, 0);
        out[i] = GPOINT(p.x, p.y);
    }
}

void GMAT3::TransformPoint3To2(const tagGPOINT3* in, tagGPOINT* out, int n) const
{
    for (int i = 0; i < n; i++) {
        const tagGPOINT3 p = Apply(in[i].x, in[i].y, in[i].z);
        out[i] = GPOINT(p.x, p.y);
    }
}

void GMAT3::TransformPoint3(const tagGPOINT3* in, tagGPOINT3* out, int n) const
{
    for (int i = 0; i < n; i++)
        out[i] = Apply(in[i].x, in[i].y, in[i].z);
}

void GMAT3::TransformPoint3ToPoints(const tagGPOINT3* in, POINT* out, int n) const
{
    for (int i = 0; i < n; i++) {
        const tagGPOINT3 p = Apply(in[i].x, in[i].y, in[i].z);
        out[i].x = RoundToCoord(p.x);
        out[i].y = RoundToCoord(p.y);
    }
}

tagGPOINT3 GMAT3::TransformPoint3Copy(const tagGPOINT3& p) const
{
    return Apply(p.x, p.y, p.z);
}

void GMAT3::TransformPoint3InPlace(tagGPOINT3& p) const
{
    p = Apply(p.x, p.y, p.z);
}

namespace {

// Shared by all callers and initially a rotation by 0. Another SetPointRotation between a caller's
// set and its RotatePoints would change that caller's result.
struct PointRotation {
    double cosine, sine;
    int cx, cy;
} g_rotation = {1, 0, 0, 0};

} // namespace

void SetPointRotation(int tenthsOfDegree, int cx, int cy)
{
    const double a = DegreesToRadians(tenthsOfDegree / 10.0);
    g_rotation = {std::cos(a), std::sin(a), cx, cy};
}

void RotatePoints(POINT* pts, int n)
{
    const PointRotation& r = g_rotation;
    for (int i = 0; i < n; i++) {
        // Both offsets are taken before either coordinate is overwritten. At 900 tenths about (0,
        // 0), the point (10, 0) goes to (0, -10), which is up on the page.
        const double dx = pts[i].x - r.cx, dy = pts[i].y - r.cy;
        pts[i].x = r.cx + RoundToCoord(dy * r.sine + dx * r.cosine);
        pts[i].y = r.cy + RoundToCoord(dy * r.cosine - dx * r.sine);
    }
}
