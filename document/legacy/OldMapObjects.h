// What a layer of an earlier-version map file holds besides its record: its objects and its
// thematic and posted-data blocks, read into the layer once the layer exists.
#pragma once
#include "OldMapAttributes.h"
#include "OldMapImport.h"

class DisplayList;
class DisplayObject;
class RelinkTable;

// The type codes of object records, the same in both generations (the first has no scale bar).
enum {
    CODE_AREA = 1,
    CODE_CURVE = 2,
    CODE_POINT = 3,
    CODE_TEXT = 4,
    CODE_RECTANGLE = 5,
    CODE_CIRCLE = 9,
    CODE_LEGEND = 10,
    CODE_PID = 11,
    CODE_SID = 12,
    CODE_BITMAP = 13,
    CODE_METAFILE = 14,
    CODE_SCALEBAR = 15
};

// The type byte that ends a layer's or a legend's objects in the second generation.
const BYTE OLD_END_OF_OBJECTS = 0xFF;

// Second generation: the blocks as the stream holds them. First generation: the blocks the layer
// record names, the record itself (objects) and its font-name table.
struct OldLayerContent {
    OldRecord layerRecord;      // the 939-byte form
    OldRecord gen1Record;       // first generation: the record in the 1185-byte layout
    OldFontNames fontNames;     // first generation
    OldRecord thematic;         // the block bytes
    OldRecord postData;
    BOOL hasThematic = FALSE;
    BOOL hasPostData = FALSE;
    BYTE pinParameters[76] = {};
};

// The layer's objects up to the end of its list (second generation: the type byte 0xFF), then
// its blocks converted into the layer. The layer is the list's current layer.
void ReadOldLayerObjects(OldMapImport& import, PlotLayer* layer, OldLayerContent& content);

// One second-generation object of that type code read into the target list, with its nested
// labels (versions 0x2990 and 0x4139) and its transform; NULL when the record makes no object
// (an area of fewer than 3 vertices, a curve of none, a label code on its own). A record that does
// not fit the file is corrupt.
DisplayObject* ReadGen2Object(OldMapImport& import, BYTE code, PlotLayer* layer, DisplayList* target);
// Version 0x2991: labels stand alone after their old address, owners name them by it; labelled
// objects and labels are entered in the table, which relinks them after the layer.
DisplayObject* ReadGen2ObjectLinked(OldMapImport& import, BYTE code, PlotLayer* layer, DisplayList* target,
                                    RelinkTable& table);

// The first generation's objects: the chain of records in the layer's segments; the layer's
// font-name table is left in the content for its posted data.
void ReadGen1LayerObjects(OldMapImport& import, PlotLayer* layer, OldLayerContent& content);

// The layer's thematic and posted-data blocks in the current forms of the layer's map kind.
void ConvertGen2LayerBlocks(OldMapImport& import, PlotLayer* layer, OldLayerContent& content);
void ConvertGen1LayerBlocks(OldMapImport& import, PlotLayer* layer, OldLayerContent& content);
