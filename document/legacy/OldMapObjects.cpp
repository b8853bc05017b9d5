// The objects and blocks of a layer of an earlier-version map file.
#include "OldMapObjects.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/RelinkTable.h"
#include "document/Layer.h"

namespace {

// The number of objects is not stored: the gauge runs on a scale of 10000.
class LoadingGauge
{
public:
    explicit LoadingGauge(PlotLayer* layer)
    {
        CString text = "Loading layer";
        if (!layer->GetName().IsEmpty())
            text += ": " + layer->GetName();
        if (GetProgressReport().beginProgress)
            GetProgressReport().beginProgress(text);
    }
    ~LoadingGauge()
    {
        if (GetProgressReport().endProgress)
            GetProgressReport().endProgress();
    }
    // The user's stop ends the conversion quietly.
    void Step()
    {
        ++m_count;
        if (GetProgressReport().stepProgress && !GetProgressReport().stepProgress(m_count, 10000, 100))
            AfxThrowUserException();
    }

private:
    int m_count = 0;
};

void ReadGen2Nested(OldMapImport& import, PlotLayer* layer)
{
    LoadingGauge gauge(layer);
    for (BYTE code; (code = import.stream.ReadU8()) != OLD_END_OF_OBJECTS; gauge.Step())
        ReadGen2Object(import, code, layer, layer->GetObjectList());
}

void ReadGen2Linked(OldMapImport& import, PlotLayer* layer)
{
    LoadingGauge gauge(layer);
    RelinkTable table;
    try {
        for (BYTE code; (code = import.stream.ReadU8()) != OLD_END_OF_OBJECTS; gauge.Step())
            ReadGen2ObjectLinked(import, code, layer, layer->GetObjectList(), table);
    } catch (...) {
        // The owners' old addresses become pointers or NULL before the objects are deleted.
        table.RelinkAll();
        throw;
    }
    table.RelinkAll();
    table.DemoteOrphanLabels();
}

} // namespace

void ReadOldLayerObjects(OldMapImport& import, PlotLayer* layer, OldLayerContent& content)
{
    if (import.IsFirstGeneration()) {
        LoadingGauge gauge(layer);
        ReadGen1LayerObjects(import, layer, content);
        ConvertGen1LayerBlocks(import, layer, content);
        return;
    }
    if (import.version == OLD_MAP_2991)
        ReadGen2Linked(import, layer);
    else
        ReadGen2Nested(import, layer);
    ConvertGen2LayerBlocks(import, layer, content);
}
