// A chart-fixture layer taken through its map file: stored, its worksheet link dropped, the layers
// and the undo history cleared, then loaded again so that the silent create must link it anew.
#pragma once
#include "ChartFixture.h"
#include "document/LayerList.h"
#include "tests/document/IdentityLoadContext.h"
#include "tests/document/LayerTestSupport.h"
#include <vector>

// The layer's theme block as stored bytes.
inline std::vector<BYTE> ThemeBytes(PlotLayer* layer)
{
    return std::vector<BYTE>(layer->m_pThematic->GetData(), layer->m_pThematic->GetData() + layer->m_pThematic->GetSize());
}

// The log then holds only what the load did; the fixture's layer is the loaded last layer.
inline void ReloadLayers(ChartFixture& f)
{
    IdentityLoadContext context;
    LayerList& layers = f.doc->m_layers;
    const Bytes bytes = StoreForDoc(f.doc, [&](CArchive& ar) { layers.Serialize(ar); });
    f.layer->m_pWorksheet = NULL;
    f.sheet->Release();
    f.sheet = NULL;
    FreeUndoHistory(f.doc);
    layers.DeleteAllLayers();
    f.log.clear();
    LoadForDoc(f.doc, bytes, [&](CArchive& ar) { layers.Serialize(ar); });
    f.layer = layers.GetLastLayer();
}
