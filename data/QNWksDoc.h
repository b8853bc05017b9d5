// The map side's worksheet document: a worksheet that map layers link to. It counts the layer
// slots that point at it, decides what releasing, closing and destroying it does to those
// layers, and offers the row, column and cell operations the data linkage uses.
#pragma once

#include "worksheet/WksDoc.h"

class CPlotDoc;
class CWksDocTemplate;
class LayerList;
class PlotLayer;

class QNWksDoc : public CWksDoc
{
    DECLARE_DYNCREATE(QNWksDoc)
public:
    QNWksDoc();
    // While layers still link it, they become base maps first (one "Data File" undo per map).
    ~QNWksDoc() override;

    void AddLink() { m_nLinks++; }
    // At no links left the document goes: deleted at once without a view, else its frames close;
    // changes it could not save keep it, shown in a window.
    void Release();
    int GetLinkCount() const { return m_nLinks; }

    // "Save changes to worksheet  %s ?" for a modified document; FALSE means the caller stops.
    BOOL SaveModifiedPrompt(HWND owner, UINT buttons);
    // Every frame closes; the document stays, hidden, with its links.
    void CloseFramesKeepingDocument();
    // A frame for a document without a view; otherwise its frame restored and activated.
    void ShowWindow();
    // An empty title takes the template's next default title.
    void SetTitleOrDefault(LPCSTR title);
    // A table just loaded from a database file: the default title and, for an Access source,
    // the title as sheet file name and the mark of a change; else the source as sheet file name
    // and its own format, so that a save in place writes a .dbf as dBase.
    void NameAfterDatabaseSource(LPCSTR path);

    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // Unlinked: closes. Linked: asks whether to keep the link (unless only an undo record holds
    // it); keeping hides the document, breaking turns its layers into base maps.
    void OnCloseDocument() override;

    // The first layer list of a map document (its own, then its undo and redo records' lists)
    // with a layer whose primary or location worksheet is this document.
    LayerList* FindLinkingLayerList();
    LayerList* FindLinkingUndoLayerList();
    // This document becomes the layer's primary worksheet, the layer's map re-linked.
    void AttachToLayer(PlotLayer* layer, LPCSTR path);
    // The sheet's file and sheet name stored in every layer that uses it as primary worksheet.
    void RecordSourceInLayers();

    // Rows linked to no layer removed, the header row and the linked rows kept in order.
    BOOL DeleteUnlinkedRows();
    // No cell of the row in those columns holds a number.
    BOOL IsHeaderRow(int row, int firstColumn, int lastColumn);
    // The data rows (below a header row) sorted ascending on the key column; TRUE.
    BOOL SortByColumn(int key);

    // Cells: type 1 a number held as a double, 2 text, 0 empty.
    BOOL SetCell(int row, int column, const void* value, int type);
    int GetCellType(int row, int column);
    // Mode 2 clears values.
    BOOL ClearBlock(int firstRow, int firstColumn, int lastRow, int lastColumn, int mode);
    BOOL GetNumber(int row, int column, double* out);
    // left first column, top first row, right last column, bottom last row.
    BOOL GetUsedBlock(RECT* out);
    CView* GetActiveView();
    // The file read into the sheet in the format its name and content give; the sheet's file
    // name, format and title follow it.
    BOOL ReadFile(LPCSTR path);
    // The title becomes the file name, "!" and the sheet name.
    void SetWorkbookTitle(LPCSTR path, LPCSTR sheetName);

    // Over the numeric cells of the column's used rows; the number of them.
    int CountColumnNumbers(int column, double* minimum, double* maximum);
    int ColumnStatistics(int column, double* minimum, double* maximum, double* mean, double* variance,
                         double* deviation);
    BOOL ColumnHasNumber(int column);
    // Rows of the three columns' common used rows in which all three cells hold numbers.
    int CountNumericTriples(int column1, int column2, int column3);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void DetachFromLayers();

    int m_nLinks;
};

// A new empty worksheet document in the worksheet template, without links and frame.
QNWksDoc* CreateWorksheetDocument();
// The template that makes the worksheet documents, NULL when there is none.
CWksDocTemplate* GetWorksheetTemplate();
// The layer's thematic map re-linked after its data changed (one "Map" undo when it changed).
void RefreshLinkedLayer(PlotLayer* layer);
// The rows of the current layer's selected objects copied to a new worksheet below its header.
QNWksDoc* CopySelectedRowsToNewWorksheet();
// Calls fn for every map document of the application, in template order.
void ForEachMapDocument(void (*fn)(CPlotDoc* doc, void* context), void* context);
