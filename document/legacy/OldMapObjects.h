// What a layer of an earlier-version map file holds besides its record: its objects and its
// thematic and posted-data blocks, read into the layer once the layer exists.
#pragma once
#include "OldMapImport.h"

// Second generation: the blocks as the stream holds them. First generation: the handle ids
// named by the layer record, and the original layer record (objects, font names).
struct OldLayerContent {
    OldRecord layerRecord;      // the 939-byte form
    OldRecord gen1Record;       // first generation: the record as stored
    OldRecord thematic;         // second generation: the block bytes
    OldRecord postData;
    BOOL hasThematic = FALSE;
    BOOL hasPostData = FALSE;
    BYTE pinParameters[76] = {};
};

// The layer's objects up to the end of its list (second generation: the type byte 0xFF), then
// its blocks converted into the layer. The layer is the list's current layer.
void ReadOldLayerObjects(OldMapImport& import, PlotLayer* layer, OldLayerContent& content);
