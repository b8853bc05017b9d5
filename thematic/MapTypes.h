// The operations of the ten map types, installed as the document's theme table at start-up.
#pragma once
#include <afx.h>

struct MapTypeOps;

// The operations of a map type 1080..1089; NULL for any other value.
const MapTypeOps* GetThematicMapOps(WORD mapType);
// Makes this engine the one the layers' dispatchers and the map elements ask.
void InstallThematicMaps();
