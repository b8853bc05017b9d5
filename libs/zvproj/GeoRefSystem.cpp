// Georeference systems: least-squares fits of a plane transform from control points.
// Helmert (scale, rotation, shift) from 2 points, affine from 3, first order polynomial (bilinear)
// from 4, second order from 6, third order from 10. Source coordinates are centred and scaled to
// about [-1, 1] before fitting, so high orders stay well conditioned. The residual of a point is
// the distance between its transformed source and its destination; the total is the RMS,
// sqrt(mean of the squared residuals).
#include "zvproj.h"
#include <cmath>
#include <cstring>
#include <vector>

namespace ZVProj {

namespace {
// Indexed by method code. A point gives two equations, so Helmert's four joint unknowns need 2
// points; the other methods solve x and y apart and need as many points as terms.
const int kMinimumPoints[GEOREF_METHOD_COUNT] = {2, 3, 4, 6, 10};
const int kTerms[GEOREF_METHOD_COUNT] = {0, 3, 4, 6, 10};   // per coordinate; Helmert is joint

// The polynomial terms of a normalised point, as many as the method uses.
void Terms(int method, double u, double v, double* t)
{
    // Ordered by degree, so that affine, second and third order are the first 3, 6 and 10 entries.
    // Bilinear skips the squares and is picked by hand: u = 0.5, v = -1 gives 1, 0.5, -1, -0.5.
    const double all[10] = {1, u, v, u * u, u * v, v * v, u * u * u, u * u * v, u * v * v, v * v * v};
    if (method == GEOREF_POLY1) {
        t[0] = 1, t[1] = u, t[2] = v, t[3] = u * v;
        return;
    }
    std::memcpy(t, all, sizeof(double) * kTerms[method]);
}

// Least squares of an m-column system by Householder QR; false when the columns are dependent.
bool SolveLeastSquares(std::vector<double> a, int rows, int cols, std::vector<double> b, double* x)
{
    // a and b are taken by value because the factorisation overwrites them; Fit passes the same
    // matrix twice and depends on that.
    auto A = [&](int r, int c) -> double& { return a[size_t(r) * cols + c]; };
    std::vector<double> diag(cols);
    double largest = 0;
    for (int k = 0; k < cols; ++k) {
        double norm = 0;
        for (int r = k; r < rows; ++r)
            norm += A(r, k) * A(r, k);
        norm = std::sqrt(norm);
        if (norm == 0)
            return false;
        // Taking the sign opposite to the pivot avoids cancellation in the subtraction below. For
        // a column (3, 4) the norm is 5, alpha is -5 and the pivot becomes 8.
        double alpha = A(k, k) > 0 ? -norm : norm;
        A(k, k) -= alpha;
        double vnorm2 = 0;
        for (int r = k; r < rows; ++r)
            vnorm2 += A(r, k) * A(r, k);
        // Reflects the remaining columns. Column k itself now holds the reflection vector from row
        // k down, so its true diagonal value, alpha, is kept in diag.
        for (int c = k + 1; c < cols; ++c) {
            double s = 0;
            for (int r = k; r < rows; ++r)
                s += A(r, k) * A(r, c);
            s = 2 * s / vnorm2;
            for (int r = k; r < rows; ++r)
                A(r, c) -= s * A(r, k);
        }
        // b gets the same reflection at once, so the orthogonal factor is never stored.
        double s = 0;
        for (int r = k; r < rows; ++r)
            s += A(r, k) * b[r];
        s = 2 * s / vnorm2;
        for (int r = k; r < rows; ++r)
            b[r] -= s * A(r, k);
        diag[k] = alpha;
        largest = std::fmax(largest, std::fabs(alpha));
    }
    // Dependent columns seldom cancel to exactly zero, so the test is relative: with a largest
    // diagonal of 3, anything up to 3e-10 is refused.
    for (int k = 0; k < cols; ++k)
        if (std::fabs(diag[k]) <= 1e-10 * largest)
            return false;
    // Back substitution from the last unknown up. Rows of b past cols hold only the misfit and are
    // not read.
    for (int k = cols - 1; k >= 0; --k) {
        double s = b[k];
        for (int c = k + 1; c < cols; ++c)
            s -= A(k, c) * x[c];
        x[k] = s / diag[k];
    }
    return true;
}
} // namespace

// Holds its own copies of the control points. The coefficients apply to normalised source
// coordinates, so they mean nothing without centreX, centreY and unit.
struct GeoRefSystem {
    int method = 0;
    std::vector<GEOREFPOINT> source, destination;
    double centreX = 0, centreY = 0, unit = 1;
    double cx[10] = {}, cy[10] = {};      // per-coordinate coefficients; Helmert a, b, c, d in cx

    bool Fit();
    GEOREFPOINT Apply(const GEOREFPOINT& p) const;
};

bool GeoRefSystem::Fit()
{
    const int n = int(source.size());
    for (const GEOREFPOINT& p : source) {
        // Adds onto the initial zeros, so Fit may run only once on an object.
        centreX += p.x / n;
        centreY += p.y / n;
    }
    double extent = 0;
    for (const GEOREFPOINT& p : source)
        extent = std::fmax(extent, std::fmax(std::fabs(p.x - centreX), std::fabs(p.y - centreY)));
    // Points that all coincide have extent 0 and leave nothing to divide by.
    if (!(extent > 0) || !std::isfinite(extent))
        return false;
    // One unit serves both axes, so a Helmert fit remains a pure rotation and scale. Points (1000,
    // 0) and (1200, 50) have centre (1100, 25) and unit 100, so u is -1 and 1, v is -0.25 and
    // 0.25.
    unit = extent;
    if (method == GEOREF_HELMERT) {
        // Zero filled, because each row below leaves out the other coordinate's shift.
        std::vector<double> a(size_t(2) * n * 4, 0.0), b(size_t(2) * n);
        for (int i = 0; i < n; ++i) {
            double u = (source[i].x - centreX) / unit, v = (source[i].y - centreY) / unit;
            double* rx = &a[size_t(2 * i) * 4];
            double* ry = rx + 4;
            // The two rows state x = a*u - b*v + c and y = b*u + a*v + d. Sharing a and b is what
            // ties the coordinates together, and Apply must use the same form.
            rx[0] = u, rx[1] = -v, rx[2] = 1;
            ry[0] = v, ry[1] = u, ry[3] = 1;
            b[2 * i] = destination[i].x;
            b[2 * i + 1] = destination[i].y;
        }
        return SolveLeastSquares(a, 2 * n, 4, b, cx);
    }
    const int m = kTerms[method];
    std::vector<double> a(size_t(n) * m), bx(n), by(n);
    for (int i = 0; i < n; ++i) {
        Terms(method, (source[i].x - centreX) / unit, (source[i].y - centreY) / unit, &a[size_t(i) * m]);
        bx[i] = destination[i].x;
        by[i] = destination[i].y;
    }
    return SolveLeastSquares(a, n, m, bx, cx) && SolveLeastSquares(a, n, m, by, cy);
}

GEOREFPOINT GeoRefSystem::Apply(const GEOREFPOINT& p) const
{
    double u = (p.x - centreX) / unit, v = (p.y - centreY) / unit;
    if (method == GEOREF_HELMERT)
        return {cx[0] * u - cx[1] * v + cx[2], cx[1] * u + cx[0] * v + cx[3]};
    double t[10];
    Terms(method, u, v, t);
    GEOREFPOINT r = {0, 0};
    for (int k = 0; k < kTerms[method]; ++k) {
        r.x += cx[k] * t[k];
        r.y += cy[k] * t[k];
    }
    return r;
}

GEOREFHANDLE RefCreateSystem(const GEOREF* request)
{
    // The method's range is tested before it indexes the table of minimum counts.
    if (!request || request->method < 0 || request->method >= GEOREF_METHOD_COUNT || !request->source ||
        !request->destination || request->count < kMinimumPoints[request->method])
        return nullptr;
    GeoRefSystem* h = new GeoRefSystem;
    h->method = request->method;
    h->source.assign(request->source, request->source + request->count);
    h->destination.assign(request->destination, request->destination + request->count);
    for (int i = 0; i < request->count; ++i) {
        if (!std::isfinite(h->source[i].x) || !std::isfinite(h->source[i].y) ||
            !std::isfinite(h->destination[i].x) || !std::isfinite(h->destination[i].y)) {
            delete h;
            return nullptr;
        }
    }
    // Enough points by count may still not determine the transform: three points on one line pass
    // the check for affine, but their columns are dependent and the fit is refused.
    if (!h->Fit()) {
        delete h;
        return nullptr;
    }
    return h;
}

bool RefForward(GEOREFHANDLE handle, GEOREFPOINT* points, int count)
{
    if (!handle || count < 0 || (count > 0 && !points))
        return false;
    for (int i = 0; i < count; ++i)
        points[i] = handle->Apply(points[i]);
    return true;
}

bool RefGetHandleInfo(GEOREFHANDLE handle, GEOREF* request)
{
    if (!handle || !request)
        return false;
    std::memset(request, 0, sizeof *request);
    request->method = handle->method;
    // These point into the handle's own storage and last only until RefDeleteSystem; the caller
    // must not free them.
    request->source = handle->source.data();
    request->destination = handle->destination.data();
    request->count = int32_t(handle->source.size());
    return true;
}

// errors may be NULL, otherwise it needs room for one value per control point. With just the
// minimum number of points the fit passes through them all, so errors near 0 say nothing about
// accuracy.
bool RefComputeError(GEOREFHANDLE handle, double* total, double* errors)
{
    if (!handle || !total)
        return false;
    double sum = 0;
    const size_t n = handle->source.size();
    for (size_t i = 0; i < n; ++i) {
        GEOREFPOINT p = handle->Apply(handle->source[i]);
        double r = std::hypot(p.x - handle->destination[i].x, p.y - handle->destination[i].y);
        if (errors)
            errors[i] = r;
        // Residuals of 3 and 4 give a total of sqrt(25 / 2), about 3.54. n is at least 2, since
        // RefCreateSystem refuses fewer points.
        sum += r * r;
    }
    *total = std::sqrt(sum / double(n));
    return true;
}

void RefDeleteSystem(GEOREFHANDLE handle)
{
    delete handle;
}

} // namespace ZVProj
