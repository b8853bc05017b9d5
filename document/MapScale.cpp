// Rescaling a whole map to a new scale or onto its page.
#include "MapScale.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "PlotDoc.h"
#include "ThemeTable.h"
#include "ThematicBlock.h"
#include "undo.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/utility.h"
#include "afxprompt.h"
#include <afxwin.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Decides whether RescaleMap has to ask about legends. The search stops at the first layer that
// has one, so a map without legends is rescaled with no question.
BOOL AnyLayerHasLegend(CPlotDoc* doc)
{
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
        if (doc->m_layers.GetNextLayer(pos)->m_pLegend)
            return TRUE;
    return FALSE;
}

// Without a main window the box gets NULL as its owner. An answer other than Yes leaves the
// legends as they are.
BOOL AskToScaleLegends()
{
    return AfxPromptMessageBox(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : NULL,
                               "Scaling legends may result in incorrect legend symbol\nsizes for some map types.  "
                               "Do you want to scale legends?",
                               "Warning", MB_ICONQUESTION | MB_YESNO, 0) == IDYES;
}

// A scale bar keeps its size: its transform is put back and it is moved from the middle of its
// old rectangle to the middle of the scaled one.
void MoveScaleBar(DisplayObject* bar, const GMAT2& m, RECT* oldArea, RECT* newArea, int* count)
{
    // Copied before the matrix is applied, because m_rect is read again afterwards and the move is
    // the difference between the two rectangles.
    RECT before = bar->m_rect;
    // A bar that has no transform yet counts as having the identity, so the matrix put back below
    // is defined in both cases.
    GMAT2 kept;
    kept.SetIdentity();
    if (bar->m_pTransform)
        kept = *bar->m_pTransform;
    bar->ApplyMatrixRecursive(NULL, oldArea, newArea, count, &m, 1.0, TRUE, FALSE);
    RECT after = bar->m_rect;
    *(tagGMAT2*)bar->m_pTransform = kept;
    GMAT2 move;
    move.SetIdentity();
    // Only the distance between the two middles is kept. If the bar spanned x 0 to 100 and its
    // scaled rectangle spans 0 to 200, the middles are 50 and 100, so the bar moves 50 to the
    // right at its old size.
    move.Translate((double)(MidpointInt(after.left, after.right) - MidpointInt(before.left, before.right)),
                   (double)(MidpointInt(after.top, after.bottom) - MidpointInt(before.top, before.bottom)));
    bar->Transform(&move, DOT_AFTER, 1.0, FALSE, TRUE);
    IncludeRect(newArea, &bar->m_rect);
}

} // namespace

int RescaleMap(double sx, double sy, const RECT* from, const tagGPOINT* to)
{
    // The work is done on the current document, so a caller holding another document has to make
    // it current first, as FitMapToPage does with its pin.
    CPlotDoc* doc = GetCurrentPlotDoc();
    // A factor of 0 would flatten the objects onto a line and leave m_ptScale at 0, from which no
    // later factor could bring it back.
    if (sx == 0.0)
        sx = 1.0;
    if (sy == 0.0)
        sy = 1.0;
    // The order of the three steps matters: to the origin, scale, then to the target. With from at
    // (100, 100), a factor of 2 and to at (0, 50), the point (150, 100) becomes (50, 0), then
    // (100, 0), then (100, 50).
    GMAT2 m;
    m.SetIdentity();
    m.Translate(-from->left, -from->top);
    m.Scale(sx, sy);
    m.Translate(to->x, to->y);

    MapSettings& settings = doc->m_mapSettings;
    tagGRECT pageRef;
    // The page reference goes through the same matrix as the objects while the world rectangle
    // stays, so the map-to-page relation still fits the moved objects.
    MapGRectToPage(&pageRef, &settings.pageRef, &m);
    settings.pageRef = pageRef;
    doc->m_ptPageOrigin = {pageRef.left, pageRef.top};
    doc->m_ptWorldOrigin = {settings.world.left, settings.world.top};
    // The factors accumulate over successive rescalings: 2 followed by 0.5 brings the scale back
    // to where it was.
    doc->m_ptScale.x *= sx;
    doc->m_ptScale.y *= sy;

    // Asked before the progress display begins, and before an object has been changed. The answer
    // applies to the legends of the whole map.
    const BOOL scaleLegends = !AnyLayerHasLegend(doc) || AskToScaleLegends();
    const ProgressReport& shell = GetProgressReport();
    if (shell.beginProgress)
        shell.beginProgress("Scaling coordinates...");
    // Legends that will be skipped are counted too, since the loop below also steps the progress
    // for them. That way done ends at total.
    int total = 0;
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
        total += (int)doc->m_layers.GetNextLayer(pos)->GetObjectList()->GetCount();
    RECT oldArea, newArea;
    ResetBoundsRect(&oldArea);
    ResetBoundsRect(&newArea);
    int count = 0, done = 0;
    for (POSITION lpos = doc->m_layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(lpos);
        CCurrentLayerGuard current(&doc->m_layers, layer);
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            // A scale bar takes its own path even inside a scaled map. Other objects get the full
            // matrix and sy as a separate size factor, and a legend is passed over when the user
            // declined.
            if (object->IsScaleBar())
                MoveScaleBar(object, m, &oldArea, &newArea, &count);
            else if (!object->IsLegend() || scaleLegends)
                object->ApplyMatrixRecursive(layer, &oldArea, &newArea, &count, &m, sy, TRUE, FALSE);
            if (shell.stepProgress)
                shell.stepProgress(++done, total, total / 100);
        }
    }
    if (shell.endProgress)
        shell.endProgress();
    if (GetDocumentEvents().onDocumentChanged)
        GetDocumentEvents().onDocumentChanged(doc);
    return count;
}

BOOL ApplyMapScale(const MapScaleInfo* before, const MapScaleInfo* after, const tagGPOINT* target)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    CSelectionHandlesGuard handles(TRUE);
    // A copy, so that the corner the map scales from stays fixed while the objects and settings
    // change.
    const RECT extent = doc->m_mapSettings.extent;
    // An axis without a scale stays as it is.
    const double sx = before->xScale != 0 ? after->xScale / before->xScale : 1.0;
    // Going from a scale of 50 to one of 100 gives a factor of 2.
    const double sy = before->yScale != 0 ? after->yScale / before->yScale : 1.0;
    RescaleMap(sx, sy, &extent, target);
    // RescaleMap moved the bars without resizing them, so they have to be recomputed for the new
    // scale afterwards.
    if (GetThemeTable().updateScaleBars)
        GetThemeTable().updateScaleBars(doc, NULL);
    // The flags are set before the redraw is requested, so that the redraw finds them.
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        if (layer->m_wMapType == MAP_PRISM && layer->m_pThematic)
            layer->m_pThematic->Prism()->rerender = 1;
    }
    SuspendUndo();
    if (GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(NULL);
    ResumeUndo();
    doc->SetModifiedFlag(TRUE);
    if (GetProgressReport().updateSelectionText)
        GetProgressReport().updateSelectionText();
    return TRUE;
}

BOOL FitMapToPage(CPlotDoc* doc)
{
    // RescaleMap looks up the current document itself; the pin makes this one current for the
    // call.
    CPlotDocPin pin(doc);
    const RECT extent = doc->m_mapSettings.extent;
    const RECT& page = doc->m_rcPage;
    const double l = CAppSettings::GetLogPerInch();
    const double ew = extent.right - extent.left, eh = extent.bottom - extent.top;
    // The smaller factor wins so that both directions fit. With 100 units per inch, a page of 850
    // by 1100 and an extent of 1500 by 500, the candidates are 750 / 1500 = 0.5 and 1000 / 500 =
    // 2, so s is 0.5. An extent of no width or height offers 1.0 for that direction, which avoids
    // a division by zero.
    double s = std::min(ew ? (page.right - page.left - l) / ew : 1.0, eh ? (page.bottom - page.top - l) / eh : 1.0);
    const double w = std::fabs(s * ew), h = std::fabs(s * eh);
    // Half the scaled size is taken off the page's middle. In the same example the scaled map is
    // 750 by 250, so on a page centred on 0 the corner is (-375, -125).
    tagGPOINT corner = {MidpointInt(page.left, page.right) - w / 2, MidpointInt(page.top, page.bottom) - h / 2};
    RescaleMap(s, s, &extent, &corner);
    return TRUE;
}
