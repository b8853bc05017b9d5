// The boundary-file readers of the mutation pass.
#pragma once
#include "Readers.h"

class CPlotDoc;

std::vector<MutationReader> BoundaryFileReaders();
// The objects the last accepted try of a reader that imports into a new map left there; other
// readers leave it alone.
size_t& LastTryObjectCount();
size_t CountObjects(CPlotDoc* doc);
// The utility library over a map.ini that lists the program's filters, the import system open.
void PrepareImportSystem();
// Of the map readers: whether the map holds together, and its save, read again and drawing.
bool DocumentIsSoundMap(CPlotDoc* doc);
TryOutcome SaveReadAgainAndDraw(CPlotDoc* doc);
