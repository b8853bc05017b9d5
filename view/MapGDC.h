// CMapGDC: the program's drawing context. Display objects draw through its entry points,
// which call the imaging library's function table.
#pragma once
#include "libs/RuZodOdi3/ZvcDC.h"

class CMapGDC : public zvc::ZvcDC {
public:
    CMapGDC() = default;
    ~CMapGDC() override;

    bool DrawPolyline(const tagGPOINT* points, int count);
    bool DrawPolygon(const tagGPOINT* points, int count);
    bool DrawPolyPolygon(const tagGPOINT* points, const UINT* counts, int contours);
    bool DrawTextAt(const tagGPOINT& point, const char* text, int countFlag = 1);
    bool DrawMultilineText(const tagGPOINT& anchor, const char* text, const tagGRECT* box, int countFlag = 1);
    // One marker at each point in the current marker attributes.
    bool DrawMarkers(const tagGPOINT* points, int count);
    bool DrawEllipse(const tagGRECT& rect);

    // Export metadata of the object or layer drawn next.
    bool MetaPrimaryId(const char* pid);
    bool MetaSecondaryId(const char* sid);
    bool MetaLayerName(const char* name);
    bool MetaLayer(int layerIndex, const char* layerName);

    // Each marker turned by the angle (degrees) and squeezed horizontally by 1/scale about its
    // point; false when the transform stack refuses.
    bool DrawRotatedMarkers(const tagGPOINT* points, int count, double angle, double scale);
    // The text placed by the current alignment around the anchor, turned by the angle and
    // squeezed by 1/scale. With `box`, only its page rectangle is computed. An alignment
    // without a horizontal part or with the baseline is an internal error (thrown).
    bool DrawAlignedText(const tagGPOINT& anchor, const char* text, double angle, double scale,
                         tagGRECT* box = nullptr);

private:
    bool Meta(int code, int value, const char* text);
};
