// The view of the prism box: a bounding sphere seen from the eye distance, orthographic or in
// perspective, and the image size and GL viewport that make the projected box fill the image.
#include "PrismRender.h"
#include "PrismMap.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

#include "core/geom/GeomMatrix.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "libs/dozizur2/GDC.h"
#include "view/DibSection.h"

// Works out how the prism box is seen and how large its picture has to be. ComputeViewSizes
// derives the measures of a sphere around the box, and SetupPrismView turns them into GL matrices
// or, needing no context, into one matrix of its own. ComputePrismImageRect projects the corners
// of the box through that matrix and stores the page rectangle in the block;
// ComputePrismImageLayout maps it to device pixels and has FitPrismViewport choose the viewport.
// The block is shared state: it also keeps the corrected eye distance and the viewport maxima.
const char kPrismSettings[] = "4\\Settings";
const char kTransBltValue[] = "TransBlt";
const char kMaxPrismMapValue[] = "MaxPrismMapSize";

namespace {

// The matrix class takes radians, whereas glRotated takes degrees.
const double kDegree = M_PI / 180.0;

// The view's sizes: sphere radius R, eye to sphere distance E, frustum half width h.
struct ViewSizes {
    double cx, cy, zTop;
    double R, E, h;
    BOOL perspective;
};

ViewSizes ComputeViewSizes(PrismBlock* b)
{
    ViewSizes v;
    const double dx = (double)b->rect[2] - b->rect[0], dy = (double)b->rect[3] - b->rect[1];
    // Turns zMax, in thousandths of an inch, into page units: at 1440 units per inch a zMax of 500
    // gives 720.
    v.zTop = CAppSettings::GetLogPerInch() * (double)b->zMax / 1000.0;
    v.cx = ((double)b->rect[0] + b->rect[2]) / 2;
    v.cy = ((double)b->rect[1] + b->rect[3]) / 2;
    // Half the diagonal of the box, so the sphere encloses it at any rotation. Sides of 30, 40 and
    // 120 give 130 / 2 = 65.
    v.R = std::sqrt(v.zTop * v.zTop + dy * dy + dx * dx) / 2;
    // Written as a negated test so that a NaN is refused along with zero.
    if (!(v.R > 0))
        THROW_ERROR(5000);
    if (b->distance < 1)
        b->distance = 1;
    // The distance grows with the square of the setting: 100 puts the eye about 10 R from the
    // sphere, 1 about 0.001 R. The cast comes first so that the product is not computed in
    // integers, and the small addend keeps the near plane off zero.
    v.E = (double)b->distance * b->distance * v.R * 0.001 + 0.0005;
    if (!(v.E > 0))
        THROW_ERROR(5000);
    v.perspective = (b->prismFlags & PRISM_PERSPECTIVE) != 0;
    // In perspective this is the half width, at distance E, of the cone that just touches the
    // sphere. R = 3 and E = 2 give 6 / sqrt(16) = 1.5.
    v.h = v.perspective ? v.R * v.E / std::sqrt(2 * v.R * v.E + v.E * v.E) : v.R;
    return v;
}

int ProfileInt(const char* value, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? (int)app->GetProfileInt(kPrismSettings, value, fallback) : fallback;
}

// GL's largest viewport, capped by MaxPrismMapSize; asked once and kept in the block.
void QueryMaxViewport(PrismBlock* b)
{
    if (PrismMaxViewportWidth(b) != 0 && PrismMaxViewportHeight(b) != 0)
        return;
    // Zeros remain if the query writes nothing, and the check below then throws instead of storing
    // a useless limit.
    GLint dims[2] = {0, 0};
    {
        CGLDib probe;
        probe.Create(1, 1, 24, 0);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    }
    if (dims[0] < 1 || dims[1] < 1)
        THROW_ERROR(5000);
    const int cap = ProfileInt(kMaxPrismMapValue, PRISM_DEFAULT_MAX_MAP_SIZE);
    PrismMaxViewportWidth(b) = std::min<int>(dims[0], cap);
    PrismMaxViewportHeight(b) = std::min<int>(dims[1], cap);
}

} // namespace

double SetupPrismView(PrismBlock* b, tagGMAT3* out)
{
    const ViewSizes v = ComputeViewSizes(b);
    // Half the visible width at the sphere's centre, R + E from the eye, by similar triangles: R =
    // 3, E = 2 and h = 1.5 give 3.75. It converts normalised device coordinates back to page
    // units.
    const double halfSize = v.perspective ? (v.R + v.E) * v.h / v.E : v.R;
    if (out) {
        GMAT3 m;
        m.SetIdentity();
        // The steps run in the order in which they act on a point, while the GL calls further down
        // list them backwards, because GL applies the last one first. A change to one list must be
        // mirrored in the other, or image rectangle and picture no longer agree.
        m.Translate(-v.cx, -v.cy, -v.zTop / 2);
        m.Scale(0.75, 0.75, 1.0);
        m.RotateZ(b->rotation * kDegree);
        m.RotateX((b->tilt - 90) * kDegree);
        // Tilt 90 leaves the map seen from straight above; tilt 0 shows it from the side.
        m.Translate(0, 0, -(v.E + v.R));
        GMAT3 projection;
        projection.SetIdentity();
        if (v.perspective) {
            // Only x/w and y/w are used later, so the depth terms stay plain; the -1 makes w the
            // distance in front of the eye.
            projection.m[0][0] = projection.m[1][1] = v.E / v.h;
            projection.m[2][3] = -1;
            projection.m[3][3] = 0;
        } else {
            projection.m[0][0] = projection.m[1][1] = 1 / v.R;
        }
        m.Multiply(out, projection);
        return halfSize;
    }
    if (!wglGetCurrentContext())
        THROW_ERROR(5000);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near and far planes touch the sphere front and back, so nothing inside it is clipped by
    // depth.
    if (v.perspective)
        glFrustum(-v.h, v.h, -v.h, v.h, v.E, 2 * v.R + v.E);
    else
        glOrtho(-v.R, v.R, -v.R, v.R, v.E, 2 * v.R + v.E);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -(v.E + v.R));
    glRotated(b->tilt - 90, 1, 0, 0);
    glRotated(b->rotation, 0, 0, 1);
    glScaled(0.75, 0.75, 1.0);
    glTranslated(-v.cx, -v.cy, -v.zTop / 2);
    // This viewport maps normalised device coordinates onto themselves: (x + 1) * 2 / 2 - 1 = x.
    // The real viewport has to be set after this call.
    glViewport(-1, -1, 2, 2);
    return halfSize;
}

double ComputePrismImageRect(PrismBlock* b, tagGRECT* ndc)
{
    const double zTop = (double)(int)(CAppSettings::GetLogPerInch() * (int)b->zMax / 1000);
    // One unit of margin on each side gives even a box of zero height some thickness.
    const GBOX3 box(b->rect[0] - 1.0, b->rect[2] + 1.0, b->rect[1] - 1.0, b->rect[3] + 1.0, -1.0, zTop + 1);
    tagGPOINT3 corners[8];
    box.GetCorners(corners);
    GMAT3 m;
    m.SetIdentity();
    const double halfSize = SetupPrismView(b, &m);
    tagGPOINT projected[8];
    m.TransformPoint3To2(corners, projected, 8);
    ndc->left = ndc->right = projected[0].x;
    ndc->top = ndc->bottom = projected[0].y;
    for (const tagGPOINT& p : projected) {
        ndc->left = std::min(ndc->left, p.x);
        ndc->right = std::max(ndc->right, p.x);
        ndc->bottom = std::min(ndc->bottom, p.y);
        ndc->top = std::max(ndc->top, p.y);
    }
    // For example, -0.8 to 0.8 at a half size of 65 becomes 104 page units.
    const double W = (ndc->right - ndc->left) * halfSize, H = (ndc->top - ndc->bottom) * halfSize;
    const double cx = ((double)b->rect[0] + b->rect[2]) / 2, cy = ((double)b->rect[1] + b->rect[3]) / 2;
    b->grect.left = cx - W / 2;
    b->grect.top = cy - H / 2;
    b->grect.right = b->grect.left + W;
    b->grect.bottom = b->grect.top + H;
    return halfSize;
}

void FitPrismViewport(const tagGRECT& ndc, int width, int height, int maxWidth, int maxHeight, PrismImageLayout* out)
{
    // fx and fy are where the box begins as a fraction of the viewport, hx and hy how much of it
    // the box fills. With ndc from -0.5 to 0.5 and a width of 801, fx is 0.25, hx 0.5, w 1600 and
    // x -400, so the box covers pixels 0 to 800.
    const double fx = (ndc.left + 1) / 2, fy = (ndc.bottom + 1) / 2;
    const double hx = (ndc.right - ndc.left) / 2, hy = (ndc.top - ndc.bottom) / 2;
    if (!(hx > 0) || !(hy > 0))
        THROW_ERROR(5000);
    auto degenerate = [&] {
        // A single pixel: the box's centre lands on it.
        out->width = out->height = 1;
        out->w = out->h = 100;
        out->x = (int)(0.5 - out->w * (fx + hx / 2));
        out->y = (int)(0.5 - out->h * (fy + hy / 2));
    };
    if (width <= 1 || height <= 1)
        return degenerate();
    double w = std::trunc((width - 1) / hx), h = std::trunc((height - 1) / hy);
    // Both sides shrink by one factor to keep the proportions. With a maximum of 1000, w = 1600
    // and width 801 give the factor 0.625, width 500 and w 998. The loop repeats because
    // truncation may leave a side too large.
    while (w > maxWidth || h > maxHeight) {
        const double f = std::min(maxWidth / w, maxHeight / h);
        width = (int)(width * f);
        height = (int)(height * f);
        if (width <= 1 || height <= 1)
            return degenerate();
        w = std::trunc((width - 1) / hx);
        h = std::trunc((height - 1) / hy);
    }
    if (width < 1 || height < 1 || w > maxWidth || h > maxHeight || w < 1 || h < 1)
        THROW_ERROR(5000);
    out->width = width;
    out->height = height;
    out->w = (int)w;
    out->h = (int)h;
    out->x = (int)(-w * fx);
    out->y = (int)(-h * fy);
}

void ComputePrismImageLayout(CGDC* gdc, PrismBlock* b, PrismImageLayout* out)
{
    tagGRECT ndc;
    // Must come first: it fills the grect that is mapped to the device below.
    ComputePrismImageRect(b, &ndc);
    tagGRECT device;
    if (!gdc->Eval(b->grect, device))
        THROW_ERROR(5000);
    // A span of 100 gives 101 pixels, counting both end pixels, which is why the fitting works
    // with width - 1. The absolute value allows for axes that run either way.
    const double width = std::trunc(std::fabs(device.right - device.left) + 1.5);
    const double height = std::trunc(std::fabs(device.bottom - device.top) + 1.5);
    QueryMaxViewport(b);
    // Pixel sizes beyond any viewport shrink in the fitting loop; keep them in int range first.
    const double limit = 1.0e9;
    FitPrismViewport(ndc, (int)std::min(width, limit), (int)std::min(height, limit), PrismMaxViewportWidth(b),
                     PrismMaxViewportHeight(b), out);
}
