// The import of an earlier-version map file as a whole: header, document record, tables, then
// the circular chain of layers.
#include "OldMapImport.h"
#include "document/BinaryReader.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include <set>

namespace {

const size_t HEADER_SIZE = 92;

void ReadGen1Start(OldMapImport& import, const OldRecord& header)
{
    import.handles.Load(import.stream, header.I16(86), header.U32(88));
    const OldRecord record =
        import.handles.Fetch(import.stream, import.handles.FirstId(), OldHandleTable::FIXED);
    ConvertGen1Document(import, record);
}

void ReadGen2Start(OldMapImport& import)
{
    const OldRecord record = import.stream.ReadShortRecord(OLD_GEN2_DOCUMENT_SIZE, OLD_GEN2_DOCUMENT_FIELDS_END);
    // The document cannot be converted without its map settings.
    if (record.U32(948) == 0)
        ThrowOldFileCorrupt();
    OldRecord settings = import.stream.ReadSizedBlock();
    ReadGen2LineStyles(import);
    ReadGen2FillPatterns(import);
    ReadGen2Fonts(import);
    ConvertGen2Document(import, record, settings);
}

// Follows the links from the first layer until they come back to it. A link seen before, or
// more layers than the file can hold, is a chain that never closes.
void ReadLayers(OldMapImport& import)
{
    std::set<DWORD> seen;
    DWORD link = import.firstLink;
    do {
        if (!seen.insert(link).second || seen.size() > import.stream.Length())
            ThrowOldFileCorrupt();
        ConvertOldLayer(import, &link);
    } while (link != import.firstLink);
}

void AssignLayerRoles(OldMapImport& import)
{
    LayerList& layers = import.doc->m_layers;
    // A current-layer link that names no layer leaves the top layer current.
    layers.m_pCurrent = import.currentLayer ? import.currentLayer : layers.GetLastLayer();
    layers.m_pGraticule = import.graticuleLayer;
    const WORD flags = import.doc->m_mapSettings.graticule.flags;
    if ((flags & (GRAT_LON_LINES | GRAT_LAT_LINES)) && !layers.m_pGraticule && !layers.IsEmpty())
        layers.m_pGraticule = (flags & GRAT_ABOVE_MAP) ? layers.GetLastLayer() : (PlotLayer*)layers.GetHead();
}

} // namespace

BOOL IsOldMapVersion(WORD version)
{
    return IsFirstGenerationVersion(version) || version == OLD_MAP_2990 || version == OLD_MAP_2991 ||
           version == OLD_MAP_4139;
}

BOOL ConvertOldMapFile(CPlotDoc* document, CBinaryReader* reader)
{
    OldMapImport import(document, *reader);
    const OldRecord header(import.stream.Read(HEADER_SIZE));
    import.version = header.U16(80);
    if (!IsOldMapVersion(import.version))
        return FALSE;
    reader->SetFileVersion(import.version);
    if (import.IsFirstGeneration())
        ReadGen1Start(import, header);
    else
        ReadGen2Start(import);
    document->m_strFilePath = reader->GetPath();
    if (import.IsFirstGeneration())
        import.pageOrigin = {document->m_rcPage.left, document->m_rcPage.top};
    ReadLayers(import);
    AssignLayerRoles(import);
    return TRUE;
}
