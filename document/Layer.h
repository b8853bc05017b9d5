// One layer of a map document: a named member of the document's layer list that owns an object
// list and says how it is shown, either as a base map or as one of the thematic kinds with its
// stored parameters, legend, posted data and links to the data behind the theme.
#pragma once
#include <afx.h>
#include <cstdint>
#include "ThematicBlock.h"

class CGDC;
class CPlotDoc;
class DisplayList;
class DisplayObject;
class LayerList;
class PlotLayer;
class QNWksDoc;
struct PostDataBlock;
struct LegendBuildContext;

// Layer flags.
enum {
    LF_VISIBLE = 0x0001,
    LF_VALUES_IN_OBJECTS = 0x0002,
    LF_VALUES_IN_TABLE = 0x0004
};

const int LAYER_MAX_VARIABLES = 10;
const int LAYER_PATH_SIZE = 256;
const int LAYER_SOURCE_SIZE = 256;

// A layer's theme operations: each forwards to the installed operations of its map type (see
// ThemeTable.h). A type outside 1080..1089 answers FALSE and calls nothing. A type whose
// operation is not installed answers as a base map: drawn as its object list, a legend with
// no entries, no symbol extent, nothing to release, no theme created or refreshed. The ready
// byte says the theme has passed through a create call.
class CMapTypeDispatcher
{
public:
    virtual ~CMapTypeDispatcher() = default;

    // Clears ready, creates (silent: the rebuild after loading, from the map file's folder),
    // sets ready and tells the layer displays.
    BOOL CreateThematicMap(WORD type, BOOL silent, PlotLayer* layer, LPCSTR mapFolder);
    BOOL ReleaseThematicMap(WORD type, PlotLayer* layer, ThematicBlock* block);
    // FALSE when the drawing-abort test stopped it.
    BOOL DrawThematicMap(WORD type, CGDC* dc, PlotLayer* layer, const RECT* rect, BOOL selectedOnly);
    BOOL GetThematicLegend(WORD type, PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font);
    BOOL GetThematicExtent(WORD type, PlotLayer* layer, DisplayObject* object, RECT* extent);
    // Nothing while not ready; else the kind's refresh, then the legend rebuilt and the current
    // document marked modified.
    BOOL RefreshThematicMap(WORD type, PlotLayer* layer, ThematicBlock* block, BOOL flag);

    void SetReady(BOOL ready) { m_bReady = ready ? 1 : 0; }
    BOOL IsReady() const { return m_bReady != 0; }

private:
    BYTE m_bReady = 0;
};

class PlotLayer : public CObject
{
    DECLARE_SERIAL(PlotLayer)
public:
    PlotLayer();
    // A copy for another document: attribute indices of the theme and posted data remapped from
    // source's document into owner's. The data links that are not copied start empty.
    PlotLayer(const PlotLayer& source, LayerList* owner);
    ~PlotLayer() override;

    // The layer record of the map file. Before writing, a layer without data link drops its theme.
    void Serialize(CArchive& ar) override;

    CPlotDoc* GetDocument() const;
    LayerList* GetLayerList() const { return m_pLayerList; }
    void SetLayerList(LayerList* list) { m_pLayerList = list; }
    DisplayList* GetObjectList() const { return m_pObjects; }
    BOOL IsHidden() const { return (m_wFlags & LF_VISIBLE) == 0; }
    BOOL IsNotFirstLayer() const;
    // The layer beneath, NULL for the bottom layer; a layer missing from its list is an internal error.
    PlotLayer* GetNextLayer() const;
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name);
    // Recorded for undo; nothing when the state does not change.
    void SetVisible(BOOL visible);

    // The theme removed, the legend deleted, map type 1080, no posted data.
    void ResetToBaseMap();

    // A new empty worksheet in place of the linked one (recorded for undo), shown when asked
    // or when the old one's window was visible; NULL when none could be made.
    QNWksDoc* CreatePrimaryWorksheet(BOOL show);
    QNWksDoc* CreateSecondaryWorksheet(BOOL show);
    // The same with a worksheet already read, which takes a link of the layer's.
    void AdoptPrimaryWorksheet(QNWksDoc* sheet);
    void AdoptSecondaryWorksheet(QNWksDoc* sheet);
    // The location worksheet released; unless keepPrimary the layer becomes a base map and
    // its worksheet is released too.
    BOOL DetachWorksheets(BOOL keepPrimary);
    // The caller has added a link to the worksheet; the previous one is released. When
    // changed the old link is recorded for undo and the handles, source and path are taken.
    void SetDataSource(QNWksDoc* worksheet, DWORD handle1, DWORD handle2, const char* sourceName, const char* path,
                       BOOL changed);

    // Bounds from the objects' extent; FALSE for an empty layer, whose bounds stay empty.
    BOOL ComputeExtent(BOOL visibleOnly, BOOL withLegends, BOOL withScaleBars, BOOL unused);
    void RecomputeExtent(BOOL bounds, BOOL measures, BOOL symbolExtent);
    // Label points and theme symbol extents of the thematic objects recalculated; withUndo
    // records the ID labels and moves them back onto their owners.
    void RecalcAnnotations(BOOL withUndo);

    // One selected object: its own editor, as one undoable step; otherwise the Properties sheet.
    BOOL EditSelection();

    // Copies of the selected objects on top of the target's objects, legends left out: a selected
    // object's labels come with it; a selected label without its owner becomes a plain text.
    // FALSE (reported) when memory ran out; the copies made are then taken out again.
    BOOL CopySelectionTo(PlotLayer* target);

    // The theme (a base map's object list), cut to the custom map limits when they are in
    // force, then the legend's parts. FALSE when the drawing was stopped.
    BOOL Draw(CGDC* dc, const RECT* clip, BOOL selectedOnly);

    LayerList* m_pLayerList;
    WORD m_wMapType;
    CString m_strName;
    WORD m_wFlags;
    RECT m_rcBounds;
    ThematicBlock* m_pThematic;
    PostDataBlock* m_pPostData;
    DisplayObject* m_pLegend;          // also in the object list, which owns it
    QNWksDoc* m_pWorksheet;
    WORD m_nVariables;
    WORD m_variableColumns[LAYER_MAX_VARIABLES];
    DWORD m_dbHandles[2];
    DWORD m_nPIDColumn;
    DWORD m_nLocationKeyColumn;
    DWORD m_nLocationXColumn;
    DWORD m_nLocationYColumn;
    QNWksDoc* m_pLocationWorksheet;
    char m_szDataPath[LAYER_PATH_SIZE];
    char m_szDataSource[LAYER_SOURCE_SIZE];
    DisplayList* m_pObjects;
    double m_dUserLimitMin;
    double m_dUserLimitMax;
    HGLOBAL m_hValueTable;
    CMapTypeDispatcher m_dispatcher;

private:
    void CreateObjectList();
    // Before writing: the worksheet may save its changes; its file and sheet become the
    // layer's data path and source.
    void RecordWorksheetSource();
    BOOL DrawTheme(CGDC* dc, const RECT* clip, BOOL selectedOnly);
    BOOL DrawThemeWithinLimits(CGDC* dc, CPlotDoc* doc, BOOL selectedOnly);
};

// Makes a layer the current one of its list for the guard's lifetime.
class CCurrentLayerGuard
{
public:
    CCurrentLayerGuard(LayerList* list, PlotLayer* layer);
    virtual ~CCurrentLayerGuard();

private:
    PlotLayer* m_pPrevious;
    LayerList* m_pList;

    CCurrentLayerGuard(const CCurrentLayerGuard&) = delete;
    CCurrentLayerGuard& operator=(const CCurrentLayerGuard&) = delete;
};

// The object Properties sheet for a layer's selection (or its defaults); without one installed
// EditSelection of no or several objects does nothing.
void SetPropertiesSheetRunner(BOOL (*runner)(PlotLayer* layer));

// Half away from zero.
int RoundToInt(double value);

// The layer's theme removed: the kind's release run with the layer current, the block handed to
// the open undo record (freed when nothing records) and the pointer cleared, the document
// modified. The map type stays; callers set it.
void RemoveThematicMap(PlotLayer* layer);
// A new block put into the layer after RemoveThematicMap (its slot must be empty), with undo:
// Undo takes the block back into its record.
void AttachThematicMap(PlotLayer* layer, ThematicBlock* block);
