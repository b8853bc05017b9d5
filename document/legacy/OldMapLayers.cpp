// The layers of earlier-version map files: the first generation's records rewritten into the
// second's 939-byte form, each layer created, filled and its theme rebuilt silently.
#include "OldMapImport.h"
#include "OldMapObjects.h"
#include "core/objects/IdLabel.h"
#include "core/services/utility.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/undo.h"
#include "core/services/Memory.h"
#include <cstring>

namespace {

const size_t GEN2_LAYER_SIZE = 939;
// The end of the last field read from a second-generation layer record (its data source).
const size_t GEN2_LAYER_FIELDS_END = 711;
// Version 0x0317 stores the longer layout; 0x0930 and 0x1027 both store the shorter one.
const size_t GEN1_0317_LAYER_SIZE = 1185;
const size_t GEN1_0930_LAYER_SIZE = 577;

// Field moves of the 577-byte layout to the 1185-byte one: {from, to, bytes}.
struct FieldMove {
    size_t from, to, size;
};
const FieldMove k0930To0317[] = {
    {2, 2, 2},        // map type code
    {4, 4, 20},       // name
    {24, 24, 1},      // flags
    {25, 27, 2},      // show mask
    {27, 33, 8},      // bounds
    {35, 41, 2},      // thematic block id
    {37, 43, 128},    // worksheet path
    {171, 177, 2},    // font-name entries
    {173, 179, 2},    // font-name table id
    {235, 243, 4},    // first object link
    {243, 251, 2},    // object segments
    {245, 253, 200},  // segment table
    {449, 1057, 2},   // word list count
    {451, 1059, 20},  // word list
    {471, 1079, 2},   // next layer id
    {473, 1081, 2},   // posted-data block id
};

// The length is required up front so that every move stays inside the source. Bytes that no move
// covers stay zero in the longer layout, so another field taken from the short record needs its
// own entry in the table. The name stays at offset 4, for instance, while the worksheet path goes
// from 37 to 43.
OldRecord UpgradeLayerRecord0930(const OldRecord& r)
{
    r.Require(GEN1_0930_LAYER_SIZE);
    OldBytes out(GEN1_0317_LAYER_SIZE, 0);
    for (const FieldMove& m : k0930To0317)
        r.Copy(m.from, &out[m.to], m.size);
    return OldRecord(std::move(out));
}

// Offsets not written here stay zero, so CreateLayerFromOldRecord later reads zero PID and
// location columns, an empty data source and zero pin parameters for a first-generation layer.
OldRecord ConvertLayerRecord0317(const OldRecord& r)
{
    r.Require(GEN1_0317_LAYER_SIZE);
    OldBytes out(GEN2_LAYER_SIZE, 0);
    BYTE* p = out.data();
    // The stored codes lie 10 below the second generation's: 0x821 becomes 0x82B, which
    // MapTypeOfOldCode turns into MAP_HATCH.
    PutU16(p + 6, (uint16_t)(r.U16(2) + 10));
    r.Copy(4, p + 8, 20);
    // The last of the 20 name bytes becomes the terminator, so at most 19 characters survive.
    p[27] = 0;
    p[28] = r.U8(24);
    PutU16(p + 29, (uint16_t)(r.U16(27) | 0x4000));
    // The 16-bit bounds are widened with their sign: 0xFFFB is stored as 0xFFFFFFFB and read back
    // by I32 as -5. Zero extension would give 65531 instead.
    for (int i = 0; i < 4; ++i)
        PutU32(p + 35 + 4 * i, (uint32_t)(int32_t)r.I16(33 + 2 * i));
    PutU32(p + 51, r.U16(41));
    r.Copy(43, p + 327, 128);
    p[327 + 127] = 0;
    r.Copy(1057, p + 165, 2);
    r.Copy(1059, p + 167, 20);
    PutU32(p, r.U16(1079));
    PutU32(p + 187, r.U16(1081));
    return OldRecord(std::move(out));
}

// A code outside the seven listed gives a base map, not an error.
WORD MapTypeOfOldCode(WORD code)
{
    switch (code) {
    case 0x82B: return MAP_HATCH;
    case 0x82C: return MAP_DENSITY;
    case 0x82D: return MAP_PIE;
    case 0x82E: return MAP_SYMBOL;   // these two codes map crosswise
    case 0x82F: return MAP_BAR;
    case 0x830: return MAP_PRISM;
    case 0x831: return MAP_PIN;
    default: return MAP_BASE;
    }
}

// Works on the 939-byte form whichever generation it came from. The variable count is checked
// before the layer is created, so a bad one adds nothing to the document. pinParameters must have
// room for 76 bytes and is written for pin maps only.
PlotLayer* CreateLayerFromOldRecord(CPlotDoc* doc, const OldRecord& r, BYTE* pinParameters)
{
    const WORD count = r.U16(165);
    if (count > LAYER_MAX_VARIABLES)
        ThrowOldFileCorrupt();
    PlotLayer* layer = new PlotLayer;
    doc->m_layers.AppendLayer(layer);
    layer->m_wMapType = MapTypeOfOldCode(r.U16(6));
    if (layer->m_wMapType == MAP_PIN)
        r.Copy(203, pinParameters, 76);
    char name[21];
    r.CopyString(8, 20, name, sizeof name);
    layer->m_strName = name;
    layer->m_wFlags = (r.U8(28) & 1) ? LF_VISIBLE : 0;
    layer->m_rcBounds = {r.I32(35), r.I32(39), r.I32(43), r.I32(47)};
    layer->m_nVariables = count;
    for (int i = 0; i < LAYER_MAX_VARIABLES; ++i)
        layer->m_variableColumns[i] = r.U16(167 + 2 * i);
    layer->m_nPIDColumn = r.U32(199);
    layer->m_nLocationKeyColumn = r.U32(267);
    layer->m_nLocationXColumn = r.U32(271);
    layer->m_nLocationYColumn = r.U32(275);
    r.CopyString(327, 256, layer->m_szDataPath, sizeof layer->m_szDataPath);
    r.CopyString(583, 128, layer->m_szDataSource, sizeof layer->m_szDataSource);
    layer->GetObjectList()->m_dwShowMask = r.U16(29);
    layer->m_dUserLimitMin = 0.0;
    layer->m_dUserLimitMax = 1000000.0;
    return layer;
}

// The layer's theme rebuilt from its data silently; a theme that cannot be rebuilt leaves a base
// map, posted data that cannot be linked is dropped.
void RebuildOldLayerTheme(CPlotDoc* doc, PlotLayer* layer)
{
    // The folder is the part of the path before the file name, found by pointer distance within
    // the same string. The document's path must therefore be set before any layer is converted, as
    // ConvertOldMapFile does.
    const CString path = doc->m_strFilePath;
    const CString folder = path.Left((int)(GetFileNamePart(path) - (LPCSTR)path));
    if (!layer->m_dispatcher.CreateThematicMap(layer->m_wMapType, TRUE, layer, folder)) {
        // Undo stays suspended just for the removal below, and the destructor resumes it even if
        // one of the calls throws.
        struct UndoPause {
            UndoPause() { SuspendUndo(); }
            ~UndoPause() { ResumeUndo(); }
        } pause;
        RemoveThematicMap(layer);
        DeleteLayerLegend(layer);
        layer->m_wMapType = MAP_BASE;
    }
    const ThemeTable& themes = GetThemeTable();
    if (layer->m_wMapType == MAP_PIN && themes.rebuildPinLabels)
        themes.rebuildPinLabels(layer);
    // A missing relink handler counts as a failed relink, so the posted data is dropped in that
    // case too.
    if (layer->m_pPostData && !(themes.relinkPostData && themes.relinkPostData(layer, folder))) {
        MemFree(layer->m_pPostData);
        layer->m_pPostData = NULL;
    }
}

} // namespace

// Both generations are first brought to the 939-byte record, from which the layer is created. Its
// blocks and objects follow, then the extent and label layout, and the theme comes last because it
// is rebuilt on the filled layer.
PlotLayer* ConvertOldLayer(OldMapImport& import, DWORD* link)
{
    CPlotDoc* doc = import.doc;
    // Kept because the link is overwritten with the next layer's before this one is finished.
    const DWORD own = *link;
    OldLayerContent content;
    if (import.IsFirstGeneration()) {
        const OldRecord stored = import.handles.Fetch(import.stream, (WORD)own, OldHandleTable::FIXED);
        content.gen1Record = import.version == OLD_MAP_0317 ? stored : UpgradeLayerRecord0930(stored);
        content.layerRecord = ConvertLayerRecord0317(content.gen1Record);
    } else {
        // The second generation is read in stream order: record, thematic block, posted-data
        // block, objects. Swapping or skipping a read would leave the stream at the wrong place
        // for everything after it.
        content.layerRecord = import.stream.ReadShortRecord(GEN2_LAYER_SIZE, GEN2_LAYER_FIELDS_END);
    }
    const OldRecord& r = content.layerRecord;
    PlotLayer* layer = CreateLayerFromOldRecord(doc, r, content.pinParameters);
    if (own == import.currentLink)
        import.currentLayer = layer;
    // The separate flag is needed because graticuleLink is 0 until set, so its value alone does
    // not tell whether the document named a layer.
    if (import.hasGraticuleLink && own == import.graticuleLink)
        import.graticuleLayer = layer;
    *link = r.U32(0);

    CCurrentLayerGuard guard(&doc->m_layers, layer);
    const DWORD thematic = r.U32(51), postData = r.U32(187);
    content.hasThematic = thematic != 0;
    content.hasPostData = postData != 0;
    if (import.IsFirstGeneration()) {
        if (thematic)
            content.thematic = import.handles.Fetch(import.stream, (WORD)thematic, OldHandleTable::MOVABLE);
        if (postData)
            content.postData = import.handles.Fetch(import.stream, (WORD)postData, OldHandleTable::MOVABLE);
    } else {
        if (thematic)
            content.thematic = import.stream.ReadSizedBlock();
        if (postData)
            content.postData = import.stream.ReadSizedBlock();
    }
    ReadOldLayerObjects(import, layer, content);

    layer->RecomputeExtent(TRUE, TRUE, FALSE);
    if (layer->m_pLegend)
        RelayoutIDLabels(((DL_Legend*)layer->m_pLegend)->GetContents());
    RelayoutIDLabels(layer->GetObjectList());
    RebuildOldLayerTheme(doc, layer);
    return layer;
}
