// The objects and blocks of a layer of an earlier-version map file.
#include "OldMapObjects.h"

namespace {

const BYTE END_OF_OBJECTS = 0xFF;

void ReadGen2LayerObjects(OldMapImport& import)
{
    for (;;) {
        const BYTE type = import.stream.ReadU8();
        if (type == END_OF_OBJECTS)
            return;
        // No object record is read yet.
        ThrowOldFileCorrupt();
    }
}

} // namespace

void ReadOldLayerObjects(OldMapImport& import, PlotLayer*, OldLayerContent&)
{
    if (!import.IsFirstGeneration())
        ReadGen2LayerObjects(import);
}
