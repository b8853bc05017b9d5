// The prisms drawn through OpenGL: lighting, each area's tessellated top, walls and edges, the
// label point and rectangle moved onto the prism, and the mask of covered pixels.
#include "PrismRender.h"
#include "PrismMap.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/objects/AreaContours.h"
#include "core/objects/IdLabel.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/area.h"
#include "core/objects/mapobj.h"
#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "libs/dozizur2/GDC.h"
#include "view/PackedDib.h"

namespace {

// What one rendering hands to each prism.
struct PrismScene {
    CGDC* gdc;
    PlotLayer* layer;
    ThematicBlock* block;
    PrismBlock* b;
    // Borrowed from the TessScope in RenderPrisms, which frees it; a scene must not outlive that
    // scope.
    GLUtesselator* tess;
    double mirror;   // map y becomes GL y as mirror - y
};

// GL ignores or fails calls made without a current context, so the lack of one on this thread is
// raised as internal error 5000 before any drawing.
void RequireContext()
{
    if (!wglGetCurrentContext())
        THROW_ERROR(5000);
}

// The mirror is the sum of the box's two y limits, so the box maps onto itself and the view centre
// still fits. With limits 100 and 300 the mirror is 400 and y = 120 becomes 280. The flip also
// reverses the winding of every contour.
tagGPOINT3 Vertex(const PrismScene& s, const tagGPOINT& p, double z)
{
    return tagGPOINT3{p.x, s.mirror - p.y, z};
}

// The vector goes to GL at its raw length; GL_NORMALIZE, switched on in SetupPrismLighting, brings
// it to unit length.
void Normal(const tagGPOINT3& a, const tagGPOINT3& b, const tagGPOINT3& c)
{
    double n[3];
    FaceNormal(a, b, c, n);
    glNormal3dv(n);
}

void Emit(const tagGPOINT3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

// Reads points[0] to points[2] for the normal, so n must be at least 3, which RenderAreaPrism
// checks. Contours are taken as closed, the last point repeating the first, so the last one is
// left out. Points are emitted backwards because FaceNormal gives the normal that suits the
// reverse of the order it is given; changing one without the other would turn the face away from
// its normal.
BOOL DrawPrismTop(const PrismScene& s, DL_Area* area, const tagGPOINT* points, UINT n,
                  const std::vector<UINT>& counts)
{
    const double z = area->m_prismHeight;
    if (area->m_nContours >= 1) {
        // The tessellator keeps pointers to the vertices until gluTessEndPolygon, so the buffer
        // gets its full size here and must not grow or go away before then.
        std::vector<tagGPOINT3> buffer(n);
        for (UINT i = 0; i < n; ++i)
            buffer[i] = Vertex(s, points[i], z);
        Normal(buffer[0], buffer[1], buffer[2]);
        gluTessBeginPolygon(s.tess, NULL);
        UINT start = 0;
        for (UINT count : counts) {
            // A contour that is too short or would run past the vertices is skipped, but start
            // still advances by its count so that later contours stay aligned.
            if (count >= 2 && start + count <= n) {
                gluTessBeginContour(s.tess);
                for (int i = (int)count - 2; i >= 0; --i) {
                    // The same pointer is both the position to tessellate and the data handed to
                    // the vertex callback, glVertex3dv. It relies on x, y and z lying next to each
                    // other as doubles.
                    GLdouble* c = &buffer[start + i].x;
                    gluTessVertex(s.tess, c, c);
                }
                gluTessEndContour(s.tess);
            }
            start += count;
        }
        gluTessEndPolygon(s.tess);
        return TRUE;
    }
    // An area without contour records: its top and base as single polygons.
    glBegin(GL_POLYGON);
    Normal(Vertex(s, points[0], z), Vertex(s, points[1], z), Vertex(s, points[2], z));
    // For a closed square with n = 5 the top emits points 3, 2, 1, 0 and the base below emits 0,
    // 1, 2, 3, so the two faces look in opposite directions; the base normal swaps its first and
    // third points to match.
    for (int i = (int)n - 2; i >= 0; --i)
        Emit(Vertex(s, points[i], z));
    glEnd();
    glBegin(GL_POLYGON);
    Normal(Vertex(s, points[2], 0), Vertex(s, points[1], 0), Vertex(s, points[0], 0));
    for (UINT i = 0; i + 1 < n; ++i)
        Emit(Vertex(s, points[i], 0));
    glEnd();
    return TRUE;
}

// The current colour reaches the material through GL_COLOR_MATERIAL, which does not cover
// emission, so emission is set on its own. The array needs four floats, since glMaterialfv reads
// alpha too.
void SetFaceColor(const PrismBlock* b, const float* color)
{
    glColor3fv(color);
    if (b->materialFlags & PRISM_EMISSIVE)
        glMaterialfv(GL_FRONT, GL_EMISSION, color);
}

// Draws one four-cornered wall for each pair of neighbouring points in a contour, from the prism's
// height down to 0. No wall joins the last point to the first, which again relies on closed
// contours.
void DrawPrismWalls(const PrismScene& s, DL_Area* area, const tagGPOINT* points, UINT n,
                    const std::vector<UINT>& counts, float* top, float* side)
{
    const PrismBlock* b = s.b;
    const BOOL whiteWash = (b->materialFlags & PRISM_WHITE_WASH) != 0;
    const BOOL interpolated = b->colorMethod == PRISM_COLOR_INTERPOLATED;
    static const float kWhite[4] = {1, 1, 1, 1};
    // White wash overwrites the caller's two colours. The top is already drawn by then and keeps
    // its own colour, and RenderAreaPrism fetches fresh colours for the next area.
    if (whiteWash) {
        std::copy(kWhite, kWhite + 4, top);
        std::copy(kWhite, kWhite + 4, side);
    }
    const double z = area->m_prismHeight;
    UINT start = 0;
    for (UINT count : counts) {
        // Pairs never cross from one contour into the next: with counts {5, 4} the second contour
        // starts at 5 and gives the walls 5-6, 6-7 and 7-8. The test against n stops counts that
        // exceed the vertices.
        for (UINT i = start; count >= 2 && i + 1 < start + count && i + 1 < n; ++i) {
            const tagGPOINT3 a = Vertex(s, points[i], z), base = Vertex(s, points[i], 0);
            const tagGPOINT3 c = Vertex(s, points[i + 1], 0);
            glBegin(GL_POLYGON);
            // For an edge running along +x this normal points to +y, the same side from which the
            // corners emitted below run counterclockwise.
            Normal(a, base, c);
            // Without white wash or interpolation the current colour stays the one RenderAreaPrism
            // set, and only the emission differs between the upper and lower corners.
            if (whiteWash || interpolated)
                SetFaceColor(b, top);
            else if (b->materialFlags & PRISM_EMISSIVE)
                glMaterialfv(GL_FRONT, GL_EMISSION, top);
            Emit(a);
            Emit(Vertex(s, points[i + 1], z));
            if (whiteWash || interpolated)
                SetFaceColor(b, side);
            else if (b->materialFlags & PRISM_EMISSIVE)
                glMaterialfv(GL_FRONT, GL_EMISSION, side);
            Emit(c);
            Emit(base);
            glEnd();
        }
        start += count;
    }
}

// Outlines each wall as a closed strip of lines. The lines lie exactly on the faces; they show
// because SetupPrismLighting pushes filled polygons back in depth when PRISM_EDGES is set.
void DrawPrismEdges(const PrismScene& s, DL_Area* area, const tagGPOINT* points, UINT n,
                    const std::vector<UINT>& counts)
{
    glPolygonMode(GL_FRONT, GL_LINE);
    // Edges take their plain colour, so lighting goes off here and comes back below only if it was
    // on; otherwise a map drawn without lighting would have it from the second prism on.
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    float color[4];
    ColorRefToGLColor((s.b->materialFlags & PRISM_AREA_EDGE_COLOR) ? area->m_line.color : PrismEdgeColor(s.b), color);
    glColor3fv(color);
    const double z = area->m_prismHeight;
    UINT start = 0;
    for (UINT count : counts) {
        for (UINT i = start; count >= 2 && i + 1 < start + count && i + 1 < n; ++i) {
            glBegin(GL_LINE_STRIP);
            Emit(Vertex(s, points[i + 1], z));
            Emit(Vertex(s, points[i + 1], 0));
            Emit(Vertex(s, points[i], 0));
            Emit(Vertex(s, points[i], z));
            Emit(Vertex(s, points[i + 1], z));
            glEnd();
        }
        start += count;
    }
    if (lit)
        glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT, GL_FILL);
}

// Device pixel offsets as page distances.
POINT PixelsToPage(CGDC* gdc, LONG dx, LONG dy)
{
    // Subtracting the mapped origin leaves a pure distance, whatever the page's offset. If a pixel
    // is 15 page units, dx = 10 gives 150. The sign is dropped, so callers choose the direction,
    // and fractions are cut off.
    tagGPOINT origin, to;
    if (!gdc->DevToLog(tagGPOINT{0, 0}, origin) || !gdc->DevToLog(tagGPOINT{(double)dx, (double)dy}, to))
        THROW_ERROR(5000);
    return POINT{(LONG)std::fabs(to.x - origin.x), (LONG)std::fabs(to.y - origin.y)};
}

// Pixel y rises from the image's lower edge while page y falls, so vertical offsets are subtracted
// from the image's page bottom. With left 1000, bottom 5000 and page offsets (150, 300) and (450,
// 900) the rectangle is 1150 to 1450 across and 4100 to 4700 down.
void SetAreaBoundsFromPixels(CGDC* gdc, const PrismBlock* b, DL_Area* area, const tagGRECT& g)
{
    const POINT lt = PixelsToPage(gdc, (LONG)g.left, (LONG)g.top);
    const POINT rb = PixelsToPage(gdc, (LONG)g.right, (LONG)g.bottom);
    const LONG left = (LONG)b->grect.left, bottom = (LONG)b->grect.bottom;
    RECT& r = area->m_rect;
    r.left = lt.x + left;
    r.right = rb.x + left;
    r.top = bottom - rb.y;
    r.bottom = bottom - lt.y;
    // Keeps top at or above bottom whichever way round the incoming rectangle holds its y values.
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
}

// The window points (pixels from the image's lower left) of the points at the height.
void ProjectPoints(const PrismScene& s, const tagGPOINT* points, UINT n, double z, std::vector<tagGPOINT>& out)
{
    // These are the matrices and viewport the prisms are drawn with, so this must run before the
    // view or viewport changes; otherwise labels would drift away from the picture.
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    out.resize(n);
    for (UINT i = 0; i < n; ++i) {
        const tagGPOINT3 v = Vertex(s, points[i], z);
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(v.x, v.y, v.z, modelView, projection, viewport, &wx, &wy, &wz);
        out[i] = tagGPOINT{wx, wy};
    }
}

// The label is the centroid of the projected top face, not the projection of the map centroid, so
// it sits in the middle of the face as seen. It is first computed in pixels and then turned into
// page coordinates.
BOOL PlacePrismLabel(const PrismScene& s, DL_Area* area, const tagGPOINT* points, UINT n)
{
    std::vector<tagGPOINT> window;
    ProjectPoints(s, points, n, area->m_prismHeight, window);
    GRECT bounds;
    bounds.SetBounds(window.data(), (int)n);
    DL_Area::ComputeCentroidFromPoints(area, window.data(), &bounds);
    if (!s.gdc->GetAssociatedDC())
        return FALSE;
    const POINT d = PixelsToPage(s.gdc, (LONG)area->m_labelPoint.x, (LONG)area->m_labelPoint.y);
    area->m_labelPoint.x = (double)((LONG)s.b->grect.left + d.x);
    area->m_labelPoint.y = (double)((LONG)s.b->grect.bottom - d.y);
    SetAreaBoundsFromPixels(s.gdc, s.b, area, bounds);
    // The area's rectangle has to cover the foot of the prism as well, so the points at height 0
    // widen the bounds; the label depends on the top alone.
    std::vector<tagGPOINT> base;
    ProjectPoints(s, points, n, 0, base);
    for (const tagGPOINT& p : base)
        bounds.Include(p);
    SetAreaBoundsFromPixels(s.gdc, s.b, area, bounds);
    return TRUE;
}

// Draws one prism and then moves the area's label and rectangle onto it. An area without vertices
// or with fewer than three is skipped and counts as success.
BOOL RenderAreaPrism(const PrismScene& s, DL_Area* area)
{
    RequireContext();
    const UINT n = area->m_nVertices;
    if (!area->m_pVertices || n < 3)
        return TRUE;
    COLORREF topColor, sideColor;
    GetPrismColors(s.layer, s.block, area, &topColor, &sideColor);
    float top[4], side[4];
    ColorRefToGLColor(topColor, top);
    ColorRefToGLColor(sideColor, side);
    SetFaceColor(s.b, top);

    // Declared outside the if because points may refer to its storage until the end of the method.
    // The area's own vertices stay as they are.
    std::vector<tagGPOINT> transformed;
    const tagGPOINT* points = area->m_pVertices;
    if (area->m_pTransform) {
        transformed.resize(n);
        MapPointsToPage(transformed.data(), area->m_pVertices, area->m_pTransform, n);
        points = transformed.data();
    }
    const std::vector<UINT> counts = ContourCounts(area);
    if (!DrawPrismTop(s, area, points, n, counts))
        return FALSE;
    DrawPrismWalls(s, area, points, n, counts, top, side);
    if (s.b->materialFlags & PRISM_EDGES)
        DrawPrismEdges(s, area, points, n, counts);
    PlacePrismLabel(s, area, points, n);
    return TRUE;
}

// The tessellator freed however the loop ends.
struct TessScope {
    GLUtesselator* tess = gluNewTess();
    // gluNewTess can return NULL; RenderPrisms then throws, and this destructor runs with nothing
    // to free.
    ~TessScope()
    {
        if (tess)
            gluDeleteTess(tess);
    }
};

} // namespace

// With a = (0,0,0), b = (0,1,0) and c = (1,0,0), which run clockwise seen from +z, the result is
// (0,0,1). Three points on one line give a zero vector.
void FaceNormal(const tagGPOINT3& a, const tagGPOINT3& b, const tagGPOINT3& c, double out[3])
{
    const double u[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double v[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
}

// Scales each channel from 0..255 to 0..1 and makes the colour opaque: RGB(255, 128, 0) becomes 1,
// 0.502, 0, 1.
void ColorRefToGLColor(COLORREF color, float out[4])
{
    out[0] = GetRValue(color) / 255.0f;
    out[1] = GetGValue(color) / 255.0f;
    out[2] = GetBValue(color) / 255.0f;
    out[3] = 1.0f;
}

// Needs the model-view matrix of SetupPrismView loaded and still the current matrix mode, because
// the light is turned by it and the push and pop act on it.
void SetupPrismLighting(const PrismBlock* b)
{
    glShadeModel(GL_FLAT);
    const double h = b->lightH * M_PI / 180.0, v = b->lightV * M_PI / 180.0;
    // lightV is measured from the vertical: 0 gives (0, 0, 1), light from straight above, and 90
    // with lightH 0 gives (1, 0, 0). The fourth value 0 makes it a direction instead of a
    // position.
    const GLfloat direction[4] = {(GLfloat)(std::cos(h) * std::sin(v)), (GLfloat)(std::sin(h) * std::sin(v)),
                                  (GLfloat)std::cos(v), 0.0f};
    // The light turns with the map: its direction goes through the model-view without the shift.
    GLdouble modelView[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    // glLightfv transforms the direction by the matrix current at the call, so the reduced matrix
    // is needed only for that moment; the pop returns the full view to the prisms.
    glPushMatrix();
    modelView[12] = modelView[13] = modelView[14] = 0;
    glLoadMatrixd(modelView);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glPopMatrix();

    static const GLfloat kWhite[4] = {1, 1, 1, 1}, kBlack[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, kWhite);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhite);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kWhite);
    // With no global ambient light, the brightness comes from light 0 and emission alone.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kBlack);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    if (b->materialFlags & PRISM_LIGHTING) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    if (b->colorMethod == PRISM_COLOR_INTERPOLATED) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    } else {
        glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
        glMaterialfv(GL_FRONT, GL_SPECULAR, kWhite);
    }
    glEnable(GL_COLOR_MATERIAL);
    glMaterialf(GL_FRONT, GL_SHININESS, 80.0f);
    glClearColor(1, 1, 1, 0);
    // The cleared depth, 1.0 by default, is what BuildPrismMask later takes as an uncovered pixel.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Face normals arrive with any length, and the view scales x and y but not z; without this the
    // shading would depend on the size of the face.
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    if (b->materialFlags & PRISM_EDGES) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
    }
}

// Walks the layer's list and draws each visible area whose height is not negative. The view and
// viewport must be set first, as the labels are projected through them.
BOOL RenderPrisms(CGDC* gdc, PlotLayer* layer, ThematicBlock* block, BOOL selectedOnly)
{
    RequireContext();
    PrismBlock* b = GetPrismRecord(block);
    DisplayList* list = layer->GetObjectList();
    const CProgressScope progress("Rendering prisms...");
    TessScope tess;
    if (!tess.tess)
        THROW_ERROR(5000);
    // The tessellator passes its primitives straight to GL; the vertex callback receives the
    // pointer DrawPrismTop gave with each vertex.
    gluTessCallback(tess.tess, GLU_TESS_BEGIN, (_GLUfuncptr)glBegin);
    gluTessCallback(tess.tess, GLU_TESS_VERTEX, (_GLUfuncptr)glVertex3dv);
    gluTessCallback(tess.tess, GLU_TESS_END, (_GLUfuncptr)glEnd);
    const PrismScene scene = {gdc, layer, block, b, tess.tess, (double)b->rect[1] + b->rect[3]};
    // At least 1, so the gauge is not given a total of zero.
    const int total = std::max(1, (int)PrismCount(b));
    int done = 0;
    // Where the prisms put the areas' label points and extents; a stop puts the old ones back.
    struct Placement {
        DL_Area* area;
        tagGPOINT label;
        RECT rect;
    };
    std::vector<Placement> placed;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsArea() || object->IsHidden() || (selectedOnly && !object->IsSelected()))
            continue;
        DL_Area* area = static_cast<DL_Area*>(object);
        if (area->m_prismHeight < 0)
            continue;
        // Saved before the prism is drawn, since drawing overwrites both values.
        placed.push_back({area, *area->GetLabelPoint(), area->m_rect});
        if (!RenderAreaPrism(scene, area))
            return FALSE;
        // The interval is a hundredth of the total but at least 1: 2500 prisms give 25, 40 prisms
        // give 1.
        if (!progress.Step(++done, total, std::max(1, total / 100))) {
            for (const Placement& p : placed) {
                *p.area->GetLabelPoint() = p.label;
                p.area->m_rect = p.rect;
            }
            return FALSE;
        }
    }
    glFinish();
    // ID labels are re-anchored only after the areas have their new places, and not at all after a
    // stop, which returns earlier with the old places restored.
    ReanchorIDLabels(list);
    return TRUE;
}

// Needs the context of the finished rendering still current, as it reads that depth buffer one row
// at a time.
BITMAPINFOHEADER* BuildPrismMask(int width, int height)
{
    BITMAPINFOHEADER* mask = CreatePackedDib(width, height, 1, 0);
    BYTE* bits = DibBits(mask);
    const DWORD stride = DibRowSize(width, 1);
    RGBQUAD* table = (RGBQUAD*)((BYTE*)mask + mask->biSize);
    table[0] = RGBQUAD{0, 0, 0, 0};
    table[1] = RGBQUAD{255, 255, 255, 0};
    std::vector<GLfloat> depth(width);
    // Makes GL write the floats of a row without padding, to match the depth vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so the lowest pixel row lands first in the bitmap's memory.
    for (int row = 0; row < height; ++row) {
        glReadPixels(0, row, width, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        BYTE* line = bits + (size_t)row * stride;
        // Clears the padding at the end of the row too; the loop below only sets bits.
        std::fill(line, line + stride, 0);
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            if (depth[x] < 1.0f)
                line[x >> 3] |= (BYTE)(0x80 >> (x & 7));
    }
    return mask;
}
