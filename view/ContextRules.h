// What the drawing of layers and objects does with each kind of drawing context.
#pragma once

class CGDC;

// FALSE for vector and export contexts (types 3, 5 and 7), which are drawn over the whole
// coordinate space; the others clip layer drawing to the rectangle it is given.
bool ClipsToDrawRect(const CGDC& gdc);
// Export contexts (type 5) take PID, SID and layer metadata before each object.
bool TakesExportMetadata(const CGDC& gdc);
