// The document queries of the object shell, answered by the open map documents.
#include "DocumentShell.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "PlotDoc.h"
#include "core/objects/ObjectShell.h"
#include "afxapp.h"
#include "afxdoctempl.h"

namespace {

// Walks every document template of the application and every document under it, and skips
// documents of other classes, so fn can take its argument as a map document.
void ForEachMapDocument(void (*fn)(CPlotDoc* doc))
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
            // GetNextDoc moves the position on before fn is called, so the loop doesn't depend on
            // doc afterwards.
            CDocument* doc = tmpl->GetNextDoc(d);
            if (doc && doc->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
                fn((CPlotDoc*)doc);
        }
    }
}

PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// NULL when there is no current document or it has no current layer.
DisplayList* CurrentLayerList()
{
    PlotLayer* layer = CurrentLayer();
    return layer ? layer->GetObjectList() : NULL;
}

CPlotDoc* LayerDocument(PlotLayer* layer)
{
    return layer ? layer->GetDocument() : NULL;
}

const char* LayerName(PlotLayer* layer)
{
    return layer ? (const char*)layer->GetName() : "";
}

// A themed layer without a legend takes the first legend read into its list.
BOOL AdoptLegend(PlotLayer* layer, DisplayObject* legend)
{
    // A later legend finds the slot taken and gets FALSE, so the first one stays.
    if (!layer || layer->m_pLegend || layer->m_wMapType == MAP_BASE)
        return FALSE;
    layer->m_pLegend = legend;
    return TRUE;
}

// The address of the field itself, so a caller can replace the legend through it; valid while the
// layer lives.
DisplayObject** LayerLegendSlot(PlotLayer* layer)
{
    return layer ? &layer->m_pLegend : NULL;
}

BOOL RefreshPrismLayer(PlotLayer* layer, BOOL clean)
{
    // FALSE also stands for a layer that is no prism map and was left alone.
    if (!layer || layer->m_wMapType != MAP_PRISM)
        return FALSE;
    return layer->m_dispatcher.RefreshThematicMap(MAP_PRISM, layer, layer->m_pThematic, clean);
}

} // namespace

void InstallDocumentShell()
{
    // Static because SetObjectShell is given its address; the empty initializer leaves entries not
    // assigned below null.
    static ObjectShell shell = {};
    shell.forEachMapDocument = &ForEachMapDocument;
    shell.getCurrentLayerList = &CurrentLayerList;
    shell.getCurrentLayer = &CurrentLayer;
    shell.getLayerDocument = &LayerDocument;
    shell.getLayerName = &LayerName;
    shell.adoptLegend = &AdoptLegend;
    shell.getLayerLegendSlot = &LayerLegendSlot;
    // IsGraticuleShown takes a const document, so its own address has another function type than
    // one taking CPlotDoc*; the lambda bridges the two.
    shell.isGraticuleShown = [](CPlotDoc* doc) { return IsGraticuleShown(doc); };
    shell.refreshPrismMap = &RefreshPrismLayer;
    SetObjectShell(&shell);
}
