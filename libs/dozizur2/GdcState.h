// The state behind a drawing-context handle: the device context, the mapping, the
// transform and state stacks and the current attributes. Internal to the library.
#pragma once
#include <windows.h>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>
#include "GdcMatrix.h"
#include "ImaPolygon.h"
#include "ImaTypes.h"

struct GdcAttributes {
    COLORREF lineColor = RGB(0, 0, 0);
    double lineWidth = 0;           // page units; 0 is the thinnest line of the device
    int lineStyle = PS_SOLID;       // PS_SOLID .. PS_NULL
    std::vector<double> lineDashes; // dash and gap lengths in page units; empty: the style's own
    int lineEnd[2] = {IMA_END_NONE, IMA_END_NONE};
    double lineEndScale = 1.0;

    COLORREF fillColor = RGB(255, 255, 255);
    COLORREF fillBackColor = RGB(255, 255, 255);
    int fillBkMode = OPAQUE;
    int fillStyle = IMA_FILL_SOLID;
    int fillHatch = HS_HORIZONTAL;
    BYTE fillBits[8] = {0};         // set bits take the fill colour
    tagGPOINT fillOrg = {0, 0};

    char face[LF_FACESIZE] = "Arial";
    double textHeight = 12;         // page units
    BYTE pitchAndFamily = 0;
    DWORD textAttributes = 0;
    COLORREF textColor = RGB(0, 0, 0);
    WORD textAlign = IMA_ALIGN_LEFT | IMA_ALIGN_BASELINE;

    char markerFace[LF_FACESIZE] = "";  // empty: a round dot
    UINT markerCode = 0;
    double markerSize = 10;
    COLORREF markerColor = RGB(0, 0, 0);
    COLORREF markerLineColor = RGB(0, 0, 0);

    int mapMode = MM_TEXT;
    POINT winOrg = {0, 0}, winExt = {1, 1};
    POINT vpOrg = {0, 0}, vpExt = {1, 1};
    tagGMAT2 ctm = {1, 0, 0, 1, 0, 0};
    CImaPolygon clip;               // page units; empty means no clipping
};

enum class GdcRelease { None, ReleaseDC, DeleteDC, CloseWmf, CloseEmf };

// What a pen or brush was made from, in device units.
struct GdiPenKey {
    int style = PS_NULL;
    long width = 0;
    COLORREF color = 0;
    std::vector<DWORD> dashes;
    bool operator==(const GdiPenKey& o) const
    {
        return style == o.style && width == o.width && color == o.color && dashes == o.dashes;
    }
};

struct GdiBrushKey {
    int style = IMA_FILL_HOLLOW;
    COLORREF color = 0;
    int hatch = 0;
    BYTE bits[8] = {0};
    bool operator==(const GdiBrushKey& o) const
    {
        return style == o.style && color == o.color && hatch == o.hatch && memcmp(bits, o.bits, 8) == 0;
    }
};

// A brush made in a batch for an earlier fill, kept for the next primitive of that fill.
struct SpareBrush {
    GdiBrushKey key;
    HGDIOBJ brush;
};

// A font kept for the texts of a batch. A font stays realized only while some device context
// selects it, so it waits selected into a memory context of its own, on a one-pixel bitmap
// like the device's, until the batch ends.
struct KeptFont {
    HDC holder = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    bool metricsRead = false;  // metrics: the font's, once texts were measured with it
    TEXTMETRICA metrics = {};
};

struct _GDC {
    HDC hdc = nullptr;
    HWND hwnd = nullptr;
    GdcRelease release = GdcRelease::None;
    int type = IMA_GDC_WINDOW;
    bool worldTransform = false;    // the device takes GM_ADVANCED world transforms
    bool exportMeta = false;
    bool objectsOnly = false;
    int savedState = 0;             // SaveDC level of a borrowed device context
    HDC measureDC = nullptr;        // own memory DC for measuring when hdc cannot measure
    size_t depth = 32;              // capacity of the transform and state stacks
    GdcAttributes cur;
    std::vector<tagGMAT2> ctmStack;
    std::vector<GdcAttributes> stateStack;
    // Pen and brush of the last primitive, reused while their attributes stay the same.
    HGDIOBJ pen = nullptr, brush = nullptr;
    GdiPenKey penKey;
    GdiBrushKey brushKey;
    std::vector<POINT> devicePoints;  // the device points of the primitive being drawn
    // Open batches (see CGDC::BeginBatch). While kept, keptPen and keptBrush are selected into
    // hdc and the device's own objects wait in keptOldPen and keptOldBrush.
    int batchDepth = 0;
    bool kept = false;
    HGDIOBJ keptPen = nullptr, keptBrush = nullptr, keptOldPen = nullptr, keptOldBrush = nullptr;
    POINT keptBrushOrg = {0, 0};
    std::vector<SpareBrush> spareBrushes;  // no longer selected once the batch lets go
    // The DC brush colour the batch's solid fills set, and the device's own before it.
    COLORREF dcBrushColor = CLR_INVALID, oldDCBrushColor = 0;
    // The clip box while a batch keeps its selection (see ima::ClipBox).
    bool clipBoxKnown = false;
    RECT clipBox = {0, 0, 0, 0};
    // Fonts of the batch's texts by the bytes of their LOGFONTA (see ima::FontSelection).
    mutable std::unordered_map<std::string, KeptFont> keptFonts;
    HGDIOBJ keptOldFont = nullptr;  // the device's own font while a kept one is selected
    // The font texts were last measured with, kept selected into a measuring context the object
    // owns (see ima::MeasuringFont), with its metrics once read; measureOldFont is the context's own.
    mutable HGDIOBJ measureFont = nullptr, measureOldFont = nullptr;
    mutable LOGFONTA measureLogFont = {};
    mutable bool measureMetricsRead = false;
    mutable TEXTMETRICA measureMetrics = {};
    // FullMatrix's last inputs of a mapping mode that needs no device caps, and its result.
    struct FullMatrixInputs {
        tagGMAT2 ctm;
        POINT winOrg, winExt, vpOrg, vpExt;
        int mapMode, zero;  // no padding bytes to compare
    };
    mutable bool fullMatrixKnown = false;
    mutable FullMatrixInputs fullMatrixInputs = {};
    mutable tagGMAT2 fullMatrix = {};
};

namespace ima {

// Page-to-device matrix of the mapping mode alone, and with the current transform first.
tagGMAT2 DeviceMatrix(const _GDC& g);
tagGMAT2 FullMatrix(const _GDC& g);
// Selects the clip polygon into the device context with the current mapping.
void ApplyClip(_GDC& g);
// The device context on which texts are measured.
HDC MeasureDC(const _GDC& g);
// Reads the device context's mapping into the state and resets the device to plain pixels.
void AdoptDeviceMapping(_GDC& g);
// Puts the context's own font back in place of the measuring font, which it deletes.
void ReleaseMeasureFont(const _GDC& g);
// Puts the device's own pen and brush back when a batch kept the context's selected, and frees
// the fonts and spare brushes the batch kept.
void ReleaseKeptSelection(_GDC& g);
// Within a batch on a screen or memory device: pens, brushes and fonts stay for later primitives.
bool KeepsSelection(const _GDC& g);

} // namespace ima
