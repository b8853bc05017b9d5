// The operations of the ten map types, installed as the document's theme table at start-up.
#pragma once
#include <afx.h>
#include <vector>

class PlotLayer;

struct MapTypeOps;

// The operations of a map type 1080..1089; NULL for any other value.
const MapTypeOps* GetThematicMapOps(WORD mapType);
// Makes this engine the one the layers' dispatchers and the map elements ask.
void InstallThematicMaps();
// The class limits a classed theme's legend prints (hatch ranges, pin classes, prism colour
// classes); empty for the other kinds and for a layer without a theme.
std::vector<double> GetThemeClassLimits(PlotLayer* layer);
