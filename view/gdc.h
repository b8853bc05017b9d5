// The program's drawing contexts: CMapGDC, its variants for each kind of output, what the
// context type decides, and the interruption test of drawing.
#pragma once
#include "ContextRules.h"
#include "DrawingInterruption.h"
#include "GdcVariants.h"
#include "MapGDC.h"
