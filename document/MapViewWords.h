// What the map file keeps of a document's map views: the show flags and each ruler's flag word
// and two division words. The map view installs the access; without it no view is a map view.
#pragma once
#include <afx.h>

class CPlotDoc;
class CView;

struct MapViewWords
{
    WORD showFlags;
    WORD hRuler[3];
    WORD vRuler[3];
};

struct MapViewWordsAccess
{
    // FALSE for a view that is not a map view.
    BOOL (*get)(CView* view, MapViewWords* out);
    // The words taken and the rulers shown or hidden by the show flags; FALSE for another view.
    BOOL (*apply)(CView* view, const MapViewWords& words);
};

void SetMapViewWordsAccess(const MapViewWordsAccess* access);
// The installed calls (all NULL when none is).
const MapViewWordsAccess& GetMapViewWordsAccess();

// No flags, rulers of 16 divisions per inch or 10 per centimetre.
MapViewWords DefaultMapViewWords(WORD pageUnits);
// From the first map view of the document; FALSE when it has none.
BOOL GetFirstMapViewWords(CPlotDoc* doc, MapViewWords* out);
// Given to every map view of the document.
void ApplyMapViewWords(CPlotDoc* doc, const MapViewWords& words);
