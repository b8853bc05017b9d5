// The map document: attribute tables and default bundles, page and units, the map settings,
// the world-to-page fit, the view's tool stack and a byte stack for saved state.
#pragma once
#include <afx.h>
#include <memory>
#include "afxole.h"
#include "core/settings/Attrib.h"
#include "core/settings/AttribDocument.h"
#include "core/geom/GeomMatrix.h"
#include "LayerList.h"
#include "Projection.h"
#include "Tool.h"
#include "core/settings/labfmt.h"
#include "mapdat.h"
#include "MapViewWords.h"

class CAttribTables;
class CGDC;
class CBinaryReader;
class CHandleSet;
struct CUndoRecord;

// File version of a new document and of files written now; imported earlier-version files get
// FILE_VERSION_IMPORTED.
const DWORD FILE_VERSION_CURRENT = 0x106;
const DWORD FILE_VERSION_IMPORTED = 0xFF;
// First word of a map archive.
const WORD MAP_FILE_MAGIC = 0x2992;

const UINT STATE_STACK_SIZE = 1280;

class CPlotDoc : public COleDocument, public CAttribDocument
{
    DECLARE_SERIAL(CPlotDoc)
public:
    CPlotDoc();
    ~CPlotDoc() override;

    // The map file (a load/save context must be attached): 5025 for another magic, 5073 for a
    // newer version, 5078 for a page beyond the coordinate range; damage raises the archive's
    // exceptions.
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    // A compound file's "Contents" stream, a map archive, or a file of an earlier version.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    // Without a path the Save dialog (SaveFilePrompt.h) asks for one, proposing the path name,
    // or with replace the title with ".zvm".
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;

    zvc::CLineStyleTable& GetLineStyleTable() override { return m_lineStyleTable; }
    zvc::CFillPatternTable& GetFillPatternTable() override { return m_fillPatternTable; }
    zvc::CFontTable& GetFontTable() override { return m_fontTable; }

    WORD GetPageUnits() const override { return m_wPageUnits; }
    // Also tells the component library.
    void SetPageUnits(WORD units);
    WORD GetCoordDisplayUnits() const { return m_wCoordDisplayUnits; }
    void SetCoordDisplayUnits(WORD units) { m_wCoordDisplayUnits = units; }
    WORD GetDistUnits() const { return m_wDistUnits; }
    void SetDistUnits(WORD units) { m_wDistUnits = units; }
    WORD GetAreaUnits() const { return m_wAreaUnits; }
    void SetAreaUnits(WORD units) { m_wAreaUnits = units; }
    BOOL IsLimitsValid() const { return (m_mapSettings.flags & MAPSET_LIMITS_VALID) != 0; }
    void SetLimitsValid() { m_mapSettings.flags |= MAPSET_LIMITS_VALID; }
    void ClearLimitsValid() { m_mapSettings.flags &= (WORD)~MAPSET_LIMITS_VALID; }
    BOOL HasCustomLimits() const { return (m_mapSettings.flags & MAPSET_CUSTOM_LIMITS) != 0; }
    void SetCustomLimits() { m_mapSettings.flags |= MAPSET_CUSTOM_LIMITS; }
    void ClearCustomLimits() { m_mapSettings.flags &= (WORD)~MAPSET_CUSTOM_LIMITS; }
    // Makes it the window cursor at once; the previous one.
    HCURSOR SetCursor(HCURSOR cursor);

    // Tools: the head of the stack is the current tool. Pushing a tool whose command is stacked
    // deletes it and pops down to the stacked one; FALSE when a tool on the way refuses.
    BOOL PushTool(CTool* tool);
    // The stack must not be empty.
    CTool* PopTool();
    CTool* GetCurrentTool() const { return m_toolStack.IsEmpty() ? NULL : m_toolStack.GetHead(); }

    // The visible layers in list order, each current while it is drawn; vector and export
    // contexts get the whole coordinate space. FALSE when the drawing was stopped.
    BOOL DrawLayers(CGDC* dc, const RECT* clip, BOOL selectedOnly);
    // TRUE when no layer holds an object.
    BOOL AreAllLayersEmpty() const;
    // Some (visible) layer holds an object.
    BOOL HasObjects(BOOL visibleOnly) const;

    // The union of the layers' bounds becomes the map extent; TRUE when anything was included.
    BOOL ComputeExtent(BOOL visibleLayers, BOOL visibleObjects, BOOL recompute, BOOL withLegends,
                       BOOL withScaleBars, BOOL withGraticule, BOOL unused);
    // Legends, scale bars and the objects overlapping the inflated map limits; skipHidden leaves
    // hidden objects and legends out. The clipped form cuts the objects' union to the limits.
    BOOL GetObjectsExtent(RECT* out, BOOL visibleLayers, BOOL skipHidden, BOOL, BOOL, BOOL withGraticule);
    BOOL GetObjectsExtentClipped(RECT* out, BOOL visibleLayers, BOOL skipHidden, BOOL, BOOL, BOOL withGraticule);

    // After a change of the page or the content: the map fitted to the page when it no longer
    // lies within the old extent joined with the page, prism layers flagged, every view redrawn.
    void OnPageChanged(const RECT& reference);
    // Texts, labels and points scaled about their anchors (fonts by sy); nothing for (1, 1).
    void RescaleTextAndSymbols(double sx, double sy);
    // The pending factors undone on texts and symbols, then reset to 1.
    void ApplyPendingRescale();

    // Point one bundle's table index at the same entry in this document's tables, adding the
    // source table's entry when it is missing. A NULL table is an internal error.
    void RemapLineStyleIndex(const zvc::CLineStyleTable* source, LINEBUNDLE* bundle);
    void RemapFillPatternIndex(const zvc::CFillPatternTable* source, FILLBUNDLE* bundle);
    void RemapFontIndex(const zvc::CFontTable* source, FONTBUNDLE* bundle);
    void RemapSymbolFontIndex(const zvc::CFontTable* source, SymbolSpec* symbol);

    // The font of every text and ID label of every layer scaled; nothing for 1.0.
    void ScaleTextObjects(double factor);

    // Page lengths in the page units to logical units and back.
    double PageLengthToLogical(double length) const;
    double PageLengthFromLogical(double logical) const;
    // Positions in page units measured from the page's left and bottom edges.
    void PageToLogicalPoints(const tagGPOINT* in, POINT* out, int count) const;
    void LogicalToPagePoints(const POINT* in, tagGPOINT* out, int count) const;
    void LogicalToPageGPoints(const tagGPOINT* in, tagGPOINT* out, int count) const;

    DWORD m_dwFileVersion;
    LayerList m_layers;
    zvc::CFontTable m_fontTable;
    zvc::CLineStyleTable m_lineStyleTable;
    zvc::CFillPatternTable m_fillPatternTable;
    LINEBUNDLE m_defLine;
    FILLBUNDLE m_defFill;
    FONTBUNDLE m_defFont;
    SymbolSpec m_defSymbol;
    LabelFormat m_defNumberFormat;
    WORD m_wReserved;            // kept in the file, not used
    RECT m_rcPage;               // logical units, centred on the origin
    WORD m_wPageUnits;           // 1 inches, 2 centimetres
    WORD m_wCoordDisplayUnits;
    WORD m_wDistUnits;
    WORD m_wAreaUnits;
    BYTE m_bLandscape;
    BYTE m_bAddRegions;
    MapSettings m_mapSettings;
    // World-to-page fit of imports.
    tagGPOINT m_ptPageOrigin;
    tagGPOINT m_ptWorldOrigin;
    tagGPOINT m_ptScale;
    tagGPOINT m_ptPendingRescale;   // text and symbol factors still to apply
    CString m_strFilePath;
    CAttribTables* m_pLoadContext;  // only while a stream is read or written
    tagGMAT3 m_objectTransform;     // applied on top of each object's own transform
    HCURSOR m_hCursor;
    CHandleSet* m_pHandleSet;       // vertex handles of a reshape in progress
    CUndoRecord* m_pUndoStack;
    CUndoRecord* m_pRedoStack;
    DWORD m_nUndoCount;
    DWORD m_nStateTop;
    BYTE m_stateStack[STATE_STACK_SIZE];
    CTypedPtrList<CPtrList, CTool*> m_toolStack;
    BYTE m_bPrintAbort;
    BYTE m_bExportAbort;
    CProjection m_measuringProjection;   // turns longitude/latitude into metres
    // The map views' words as last read from a file; written while the document has no map view.
    MapViewWords m_viewWords;
    BOOL m_bViewWordsRead;

protected:
    // Converts a file of an earlier version into this document, which is then modified; throws
    // on failure, leaving no layer.
    void ImportForeignMapFile(CBinaryReader& reader);

private:
    void SetDefaultPage();
    void AddScreenDefaultFace();
    void ReadDefaultBundles();
    void SetDefaultMapSettings();
    void SetMeasuringProjection();
    // Makes the head tool's cursor the document's.
    void TakeHeadCursor();
    // Reads a map archive or, with bCompound, a compound file; opened: the plain file already open.
    BOOL OpenArchive(LPCSTR lpszPathName, BOOL bCompound, std::unique_ptr<CFile> opened = nullptr);
    void DiscardImportedLayers();
    BOOL CollectObjectsExtent(RECT* out, BOOL visibleLayers, BOOL skipHidden, BOOL clipped, BOOL withGraticule);
};

// Attaches a load/save context to a document for one archive operation: the document's context
// member and the bundle code's load context, both restored at the end.
class CLoadContextScope
{
public:
    CLoadContextScope(CPlotDoc* doc, CAttribTables* context);
    ~CLoadContextScope();

private:
    CPlotDoc* m_pDoc;
    CAttribTables* m_pPrevious;
    CBundleLoadContext* m_pPreviousBundleContext;
    CLoadContextScope(const CLoadContextScope&) = delete;
    CLoadContextScope& operator=(const CLoadContextScope&) = delete;
};

// The view supplies the select tool that every new document starts with; without a factory the
// stack starts with a plain tool of the select command.
void SetSelectToolFactory(CTool* (*factory)());

// The current document's state stack: nothing is pushed when top + size would reach 1280, and
// nothing popped when fewer than size bytes are stacked (both internal errors).
void PushState(const void* data, UINT size);
void PopState(void* data, UINT size);
