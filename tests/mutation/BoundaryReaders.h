// The boundary-file readers of the mutation pass.
#pragma once
#include "Readers.h"

class CPlotDoc;

std::vector<MutationReader> BoundaryFileReaders();
// Of the map readers: whether the map holds together, and its save, read again and drawing.
bool DocumentIsSoundMap(CPlotDoc* doc);
TryOutcome SaveReadAgainAndDraw(CPlotDoc* doc);
