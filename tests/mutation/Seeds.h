// Seed files of each reader, made with the program's own writers.
#pragma once
#include "Mutator.h"
#include <functional>
#include <string>

class CPlotDoc;

// Sets up what every reader needs: the application object, the imaging library, start-up
// settings, the objects' host.
void PrepareMutationProcess();

// Map streams: several layers, every object class with labels and transforms, a legend and
// scale bar, every thematic kind's block and posted data, and a new empty map.
std::vector<SeedFile> MapStreamSeeds();
// The seed map of several layers (areas with lakes and islands, texts, shapes and pictures,
// curves, points, each with its labels), current while visit runs.
void VisitLayersSeedMap(const std::function<void(CPlotDoc*)>& visit);
// Single layer records and object list records of the same maps.
std::vector<SeedFile> LayerRecordSeeds();
std::vector<SeedFile> ListRecordSeeds();
// The native clipboard streams of each seed map layer's objects, all selected.
std::vector<SeedFile> ClipboardStreamSeeds();
// Map files of the two earlier program generations.
std::vector<SeedFile> OldMapSeeds();
// The font, line style and fill pattern tables of a map header.
std::vector<SeedFile> AttributeTableSeeds();
// A shipped file of resources/files, as it is and with other line ends; map.set also with
// a '*' line longer than 255 characters.
std::vector<SeedFile> ShippedFileSeeds(const char* name);
FileBytes ShippedFile(const char* name);
// The .prj texts the Shapefile export writes: longitude/latitude, UTM north and south, transverse
// Mercator in feet and Lambert conformal conic, each on its datum.
std::vector<SeedFile> PrjSeeds();

// The map stream of a document, through the document's own writer (a CException on failure).
FileBytes SaveMapStream(CPlotDoc* doc);
// Reads a map stream into the document; FALSE on a CException.
bool LoadMapStream(CPlotDoc* doc, const FileBytes& bytes);
