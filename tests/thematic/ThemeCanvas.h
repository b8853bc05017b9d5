// The thematic tests' canvas: kSize pixels square unless told otherwise.
#pragma once
#include "tests/support/ZvcCanvas.h"

inline const int kSize = 300;

class ThemeCanvas : public ZvcCanvas
{
public:
    explicit ThemeCanvas(int width = kSize, int height = kSize) : ZvcCanvas(width, height) {}
};
