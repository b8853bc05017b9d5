// The objects an import creates that other operations share: a point, and the PID and SID
// labels of an imported object.
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"
#include "libs/zvgeom/GeomRecords.h"

class DisplayList;
class DisplayObject;
class DL_Point;

// A NULL symbol takes the current document's default symbol; NULL when none was made.
DL_Point* CreateImportedPoint(DisplayList* list, const tagGPOINT* position, const SymbolSpec* symbol, double angle,
                              BYTE kind, double dataRow);
// The PID above and the SID below the object's label point (each centred when alone): ID labels
// linked to objects that carry thematic data, plain texts for every other object. FALSE for an
// object without a label point.
BOOL CreateIdLabelObjects(DisplayList* list, DisplayObject* object, const char* pid, const char* sid);
