/*
 * Carries the show flags and ruler words between a document and its views through two installed
 * callbacks, so this code needs no knowledge of the view class. Reading stops at the first view
 * that answers, while applying goes to all views and lets the others decline.
 */
#include "MapViewWords.h"
#include "PlotDoc.h"

namespace {

const MapViewWordsAccess* s_access;

} // namespace

void SetMapViewWordsAccess(const MapViewWordsAccess* access)
{
    s_access = access;
}

MapViewWords DefaultMapViewWords(WORD pageUnits)
{
    WORD divisions = pageUnits == 1 ? 16 : 10;
    return {0, {2, divisions, 1}, {2, divisions, 1}};
}

BOOL GetFirstMapViewWords(CPlotDoc* doc, MapViewWords* out)
{
    if (!s_access)
        return FALSE;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (s_access->get(doc->GetNextView(pos), out))
            return TRUE;
    return FALSE;
}

void ApplyMapViewWords(CPlotDoc* doc, const MapViewWords& words)
{
    if (!s_access)
        return;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        s_access->apply(doc->GetNextView(pos), words);
}

const MapViewWordsAccess& GetMapViewWordsAccess()
{
    // A zeroed table stands in when nothing is installed, so callers can test the function
    // pointers without first testing for a table.
    static const MapViewWordsAccess none = {};
    return s_access ? *s_access : none;
}
