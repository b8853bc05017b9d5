// The boundary-file readers of the mutation pass.
#pragma once
#include "Readers.h"
#include <memory>

class CPlotDoc;

std::vector<MutationReader> BoundaryFileReaders();
// The objects the last accepted try of a reader that imports into a new map left there; other
// readers leave it alone.
size_t& LastTryObjectCount();
size_t CountObjects(CPlotDoc* doc);
// The file imported into the current layer of a new map, as Import Boundary File runs it; 1 on
// success. A file without projection gets the question's first answer: the map's own projection.
int ImportIntoNewMap(const std::string& path, std::unique_ptr<CPlotDoc>& doc);
// An import that fails leaves a sound map; an accepted one is saved, read again and drawn.
TryOutcome ImportAndSave(const std::string& path);
// The utility library over a map.ini that lists the program's filters, the import system open.
void PrepareImportSystem();
// Of the map readers: whether the map holds together, and its save, read again and drawing.
bool DocumentIsSoundMap(CPlotDoc* doc);
TryOutcome SaveReadAgainAndDraw(CPlotDoc* doc);
