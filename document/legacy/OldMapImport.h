// Map files of the two earlier program generations converted into a map document: the import as
// a whole and the state its steps share.
#pragma once
#include "OldMapStream.h"

class CPlotDoc;
class PlotLayer;

// Format versions (word at offset 80 of the file).
enum {
    OLD_MAP_0317 = 0x0317,
    OLD_MAP_0930 = 0x0930,
    OLD_MAP_1027 = 0x1027,
    OLD_MAP_2990 = 0x2990,
    OLD_MAP_2991 = 0x2991,
    OLD_MAP_4139 = 0x4139
};

// The ends of the last fields read from the document records and the map-settings block.
const size_t OLD_GEN1_DOCUMENT_FIELDS_END = 417;
const size_t OLD_GEN2_DOCUMENT_SIZE = 1822;
const size_t OLD_GEN2_DOCUMENT_FIELDS_END = 1300;
const size_t OLD_GEN2_SETTINGS_SIZE = 420;

BOOL IsOldMapVersion(WORD version);
inline BOOL IsFirstGenerationVersion(WORD version)
{
    return version == OLD_MAP_0317 || version == OLD_MAP_0930 || version == OLD_MAP_1027;
}

// One import: the file, its version, the first generation's handle table, the page origin added
// to first-generation coordinates, and the layer links of the document record.
struct OldMapImport {
    OldMapImport(CPlotDoc* document, CBinaryReader& reader) : doc(document), stream(reader) {}

    CPlotDoc* doc;
    OldMapStream stream;
    WORD version = 0;
    OldHandleTable handles;
    POINT pageOrigin = {0, 0};
    DWORD firstLink = 0;
    DWORD currentLink = 0;
    DWORD graticuleLink = 0;
    BOOL hasGraticuleLink = FALSE;
    PlotLayer* currentLayer = NULL;
    PlotLayer* graticuleLayer = NULL;

    BOOL IsFirstGeneration() const { return IsFirstGenerationVersion(version); }
};

// The file converted into the document, which is empty and pinned as current. FALSE for a version
// that is not one of the six; a damaged file reports 5017 and throws the user exception. The
// pending rescale factors are left in the document for the caller to apply.
BOOL ConvertOldMapFile(CPlotDoc* document, CBinaryReader* reader);

// The document records: page, units, map settings, graticule, default bundles, fit, views and
// the layer links.
void ConvertGen1Document(OldMapImport& import, const OldRecord& record);
void ConvertGen2Document(OldMapImport& import, const OldRecord& record, OldRecord& settings);

// The second generation's attribute tables, replacing the document's.
void ReadGen2LineStyles(OldMapImport& import);
void ReadGen2FillPatterns(OldMapImport& import);
void ReadGen2Fonts(OldMapImport& import);

// One layer appended to the document; `link` names it and on return names the next one.
PlotLayer* ConvertOldLayer(OldMapImport& import, DWORD* link);
