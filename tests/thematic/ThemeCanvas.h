// The thematic tests' canvas: kSize pixels square unless told otherwise.
#pragma once
#include "tests/support/ZvcCanvas.h"

inline const int kSize = 300;

class ThemeCanvas : public ZvcCanvas
{
public:
    explicit ThemeCanvas(int width = kSize, int height = kSize, int deviceType = IMA_GDC_MEMORY)
        : ZvcCanvas(width, height, deviceType)
    {
    }
};
