// CGDC: the drawing context. Page coordinates pass through the current transform (CTM)
// and then the mapping mode to device pixels. Drawing members return FALSE on failure,
// also when the context has no handle.
#pragma once
#include <windows.h>
#include "libs/zvgeom/GeomRecords.h"
#include "ImaPolygon.h"
#include "ImaTypes.h"

class CGDC {
public:
    CGDC();
    explicit CGDC(_GDC* handle);
    virtual ~CGDC();
    CGDC(const CGDC&) = delete;
    CGDC& operator=(const CGDC&) = delete;

    // The context owns its handle and frees it on destruction; SetHGDC does not free the old one.
    _GDC* GetHGDC() const { return m_hGDC; }
    void SetHGDC(_GDC* handle) { m_hGDC = handle; }

    virtual int GetGDCType() const;
    virtual int GetOutputCaps(int capability) const;
    // The device context; a pen or brush a batch left selected is put back first.
    virtual HDC GetAssociatedDC() const;
    // Between BeginBatch and the matching EndBatch (batches nest), primitives on screen and memory
    // devices leave their pen and brush selected for the next primitive.
    void BeginBatch();
    void EndBatch();

    // Mapping of page units to device pixels.
    virtual int SetMapMode(int mode);
    virtual int GetMapMode() const;
    virtual void SetWindow(const POINT* origin, const POINT* extent);
    virtual void GetWindow(POINT* origin, POINT* extent) const;
    virtual void SetViewport(const POINT* origin, const POINT* extent);
    virtual void GetViewport(POINT* origin, POINT* extent) const;
    virtual BOOL Eval(const tagGPOINT& page, tagGPOINT& device) const;
    virtual BOOL Eval(const tagGRECT& page, tagGRECT& device) const;
    virtual BOOL LogToDev(POINT* points, int count) const;
    virtual BOOL DevToLog(POINT* points, int count) const;
    virtual BOOL DevToLog(const tagGPOINT& device, tagGPOINT& page) const;

    // Transform stack. SetCTM mode 1 applies the matrix before the current transform;
    // mode 0 replaces it.
    virtual BOOL PushCTM();
    virtual BOOL SetCTM(const tagGMAT2& matrix, int mode);
    virtual void GetCTM(tagGMAT2& matrix) const;
    virtual BOOL PopCTM();
    // Saves and restores every attribute, the mapping, the transform and the clip polygon.
    virtual BOOL PushGDC();
    virtual BOOL PopGDC();

    // Clipping in page units; a null rectangle or an empty polygon removes it.
    virtual BOOL SetClipRect(const tagGRECT* rect);
    virtual BOOL SetClipPolygon(const CImaPolygon& polygon);
    virtual void GetClipPolygon(CImaPolygon& polygon) const;

    // Lines.
    virtual void SetLineColor(COLORREF color);
    virtual COLORREF GetLineColor() const;
    virtual void SetLineWidth(double width);
    virtual double GetLineWidth() const;
    virtual void SetLineStyle(int style);
    virtual int GetLineStyle() const;
    // Dash and gap lengths (page units) of drawn lines; no lengths return to the line style.
    virtual void SetLineDashes(const double* lengths, int count);
    virtual int GetLineDashes(double* lengths, int size) const;
    virtual void SetLineEndStyle(int end, int style);
    virtual int GetLineEndStyle(int end) const;
    virtual void SetLineEndScale(double scale);
    virtual double GetLineEndScale() const;

    // Fills.
    virtual void SetFillColor(COLORREF color);
    virtual COLORREF GetFillColor() const;
    virtual void SetFillBackColor(COLORREF color);
    virtual COLORREF GetFillBackColor() const;
    virtual void SetFillBkMode(int mode);
    virtual int GetFillBkMode() const;
    virtual void SetFillStyle(int style);
    virtual int GetFillStyle() const;
    virtual void SetFillHatch(int hatch);
    virtual int GetFillHatch() const;
    virtual void SetFillPattern(const BYTE bits[8]);
    virtual void SetFillPatternOrg(const tagGPOINT& origin);
    virtual void GetFillPatternOrg(tagGPOINT& origin) const;

    // Text.
    virtual void SetTextFace(const char* face);
    virtual int GetTextFaceA(char* face, int size) const;
    virtual void SetTextHeight(double height);
    virtual double GetTextHeight() const;
    virtual void SetTextPitchAndFamily(BYTE pitchAndFamily);
    virtual BYTE GetTextPitchAndFamily() const;
    virtual void SetTextAttributes(DWORD attributes);
    virtual DWORD GetTextAttributes() const;
    virtual void SetTextColor(COLORREF color);
    virtual COLORREF GetTextColor() const;
    virtual void SetTextAlignment(WORD alignment);
    virtual WORD GetTextAlignment() const;

    // Markers: a glyph of the marker face, or a round dot without one.
    virtual void SetMarkerFace(const char* face);
    virtual int GetMarkerFace(char* face, int size) const;
    virtual void SetMarkerCode(UINT code);
    virtual UINT GetMarkerCode() const;
    virtual void SetMarkerSize(double size);
    virtual double GetMarkerSize() const;
    virtual void SetMarkerColor(COLORREF color);
    virtual COLORREF GetMarkerColor() const;
    virtual void SetMarkerLineColor(COLORREF color);
    virtual COLORREF GetMarkerLineColor() const;

    // Primitives with the current line and fill.
    virtual BOOL Rectangle(const tagGRECT& rect);
    virtual BOOL RoundRect(const tagGRECT& rect, const tagGPOINT& cornerRadius);
    virtual BOOL Ellipse(const tagGRECT& rect);
    // The slice from the radius through start counter-clockwise on the page to the one through end.
    virtual BOOL Pie(const tagGRECT& box, const tagGPOINT& start, const tagGPOINT& end);
    virtual BOOL Polyline(const tagGPOINT* points, int count);
    virtual BOOL PolylineLog(const POINT* points, int count);
    virtual BOOL Polygon(const tagGPOINT* points, int count);
    virtual BOOL PolyPolygon(const tagGPOINT* points, const UINT* counts, int contours);
    virtual BOOL PolyMarker(const tagGPOINT* points, int count);
    // One line of text at the point with the current alignment; count -1 takes the whole text.
    virtual BOOL TextOutA(const tagGPOINT& point, const char* text, int count = -1);

    // Texts of several lines separated by newlines. Bounds are relative to the first
    // line's left baseline with y upwards: top = ascent, bottom = -(descent + further lines).
    virtual BOOL MTXTextOut(const tagGPOINT& point, const char* text, const tagGRECT* bounds = nullptr);
    virtual BOOL MTXGetTextExtent(const char* text, tagGPOINT& size) const;
    virtual BOOL MTXGetTextBounds(const char* text, tagGRECT& bounds, int* lineCount) const;
    // Both of the above from one measuring of the text.
    BOOL MTXGetTextExtentAndBounds(const char* text, tagGPOINT& size, tagGRECT& bounds) const;
    virtual BOOL GetTextExtent(const char* text, tagGPOINT& size) const;
    virtual BOOL GetTextMetricsA(_IMAMETRICS& metrics) const;

    // Images stretched into page rectangles.
    virtual BOOL DrawDIB(const tagGRECT& rect, const IMADIB& dib);
    virtual BOOL DrawZVBitmap(const tagGRECT& rect, const IMABITMAP& bitmap);
    virtual BOOL WinEnhMetafile(const tagGRECT& rect, HENHMETAFILE metafile);
    virtual BOOL WinMetafile(const tagGRECT& rect, HMETAFILE metafile);

    // Export metadata (IMA_META_ codes); recorded only by export contexts.
    virtual BOOL Metadata(int code, const void* record);

protected:
    _GDC* m_hGDC;
};

// A batch of primitives for the lifetime of the scope; none without a context.
class CGdcBatch {
public:
    explicit CGdcBatch(CGDC* dc) : m_dc(dc)
    {
        if (m_dc)
            m_dc->BeginBatch();
    }
    ~CGdcBatch()
    {
        if (m_dc)
            m_dc->EndBatch();
    }
    CGdcBatch(const CGdcBatch&) = delete;
    CGdcBatch& operator=(const CGdcBatch&) = delete;

private:
    CGDC* m_dc;
};
