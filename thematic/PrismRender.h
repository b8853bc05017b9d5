// The prism map drawn in 3-D: the view of the layer's prism box, the image size and GL viewport,
// the prisms rendered through OpenGL into an off-screen DIB, the mask of covered pixels, the
// cached image placed on the page, and the areas' labels and rectangles moved onto the prisms.
#pragma once
#include <afxwin.h>
#include "core/geom/GeomRect.h"
#include "document/ThematicBlock.h"

class CGDC;
class DisplayList;
class DL_Area;
class PlotLayer;

// The registry section and values of the prism image.
extern const char kPrismSettings[];     // "4\Settings"
extern const char kTransBltValue[];     // "TransBlt": only covered pixels are copied (default 1)
extern const char kMaxPrismMapValue[];  // "MaxPrismMapSize": largest viewport side (default 4096)
const int PRISM_DEFAULT_MAX_MAP_SIZE = 4096;

// One rendering's image size and GL viewport (larger than the image, so that the projected prism
// box fills the image exactly).
struct PrismImageLayout {
    int width, height;
    int x, y, w, h;
};

// The view of the prism box: with out NULL the GL projection and model-view matrices are loaded
// into the current context; with a matrix the same transform (model-view, then a projection
// whose x/w and y/w are the normalised device coordinates). An eye distance below 1 becomes 1 in
// the block. Returns page units per unit of normalised device coordinates. An empty box or no
// current GL context is an internal error.
double SetupPrismView(PrismBlock* b, tagGMAT3* out);

// The prism box projected into normalised device coordinates (left, top the largest y, right,
// bottom the smallest y); the block's image rectangle centred on its extent. Returns the half size.
double ComputePrismImageRect(PrismBlock* b, tagGRECT* ndc);
// The viewport for an image of width x height pixels showing the projected box, the image shrunk
// while the viewport is larger than the maxima; an image of 1 pixel or less becomes 1 x 1 with a
// 100 x 100 viewport. A size that still does not fit is an internal error.
void FitPrismViewport(const tagGRECT& ndc, int width, int height, int maxWidth, int maxHeight, PrismImageLayout* out);
// Both on a drawing context: the pixel size is the image rectangle's device span + 1.5, the
// maxima GL's maximum viewport (queried once per block) and MaxPrismMapSize.
void ComputePrismImageLayout(CGDC* gdc, PrismBlock* b, PrismImageLayout* out);

// The cross product (c - a) x (b - a), not normalised.
void FaceNormal(const tagGPOINT3& a, const tagGPOINT3& b, const tagGPOINT3& c, double out[3]);
void ColorRefToGLColor(COLORREF color, float out[4]);

// The block's light and materials, the depth test, and the buffers cleared.
void SetupPrismLighting(const PrismBlock* b);
// The prisms of the layer drawn into the current GL context with the view and viewport set;
// every prism's label point and rectangle moved to where it stands in the image. FALSE when the
// user stops it at the gauge, with every label point and rectangle as it was.
BOOL RenderPrisms(CGDC* gdc, PlotLayer* layer, ThematicBlock* block, BOOL selectedOnly);
// A packed 1-bit DIB with a bit set where the current GL depth buffer is below 1.0.
BITMAPINFOHEADER* BuildPrismMask(int width, int height);

// Renders into the block's cache unless the cached image fits the context's pixel size and
// palette mode (and the re-render flag is clear). TRUE also when there is nothing to render.
BOOL RenderPrismMap(CGDC* gdc, PlotLayer* layer, const RECT* clip, ThematicBlock* block, BOOL selectedOnly);
// The cached image stretched into the page rectangle; with a mask only the covered pixels.
BOOL BlitPrismImage(CGDC* gdc, const tagGRECT* imageRect, const BITMAPINFOHEADER* image,
                    const BITMAPINFOHEADER* mask);
void FreePrismImage(ThematicBlock* block);
// The dispatcher's draw: solids, the prism image, then texts and ID labels.
BOOL DrawPrismMap(CGDC* gdc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly);

// The block's cached image and mask (packed DIBs; NULL for none).
inline BITMAPINFOHEADER*& PrismImage(ThematicBlock* block) { return (BITMAPINFOHEADER*&)block->m_pCache[0]; }
inline BITMAPINFOHEADER*& PrismMask(ThematicBlock* block) { return (BITMAPINFOHEADER*&)block->m_pCache[1]; }
// The maximum GL viewport, 0 until queried.
inline int32_t& PrismMaxViewportWidth(PrismBlock* b) { return b->value5; }
inline int32_t& PrismMaxViewportHeight(PrismBlock* b) { return b->value6; }
