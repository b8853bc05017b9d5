// The program's drawing contexts: CMapGDC, its variants for each kind of output, and the
// interruption test of drawing.
#pragma once
#include "DrawingInterruption.h"
#include "GdcVariants.h"
#include "MapGDC.h"
