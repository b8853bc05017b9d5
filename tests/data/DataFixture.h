// A started worksheet library, an application with a main MDI frame, a map template and a
// worksheet template of map-side worksheets, and helpers that build worksheets from rows of
// text and layers of areas carrying PID labels.
#pragma once

#include "tests/worksheet/StartedLibrary.h"

#include "core/objects/IdLabel.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include "core/services/Memory.h"
#include "core/services/AppSettings.h"
#include "data/LayerWorksheetLinks.h"
#include "data/QNWksDoc.h"
#include "data/QNWksView.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DocumentShell.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/WorksheetLinks.h"
#include "document/undo.h"
#include "worksheet/WksDocTemplate.h"

#include <afxwin.h>
#include "afxprompt.h"

#include <cstdlib>
#include <string>
#include <vector>

class CDataTestFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CDataTestFrame)
};

inline const LINEBUNDLE kTestLine = { RGB(0, 0, 0), 0, 10, 0 };
inline const FILLBUNDLE kTestFill = { RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f };
inline const SymbolSpec kTestSymbol = { -1, 3, 200.0, RGB(255, 0, 0), 0, RGB(0, 0, 0) };

// A cell text that reads as a whole number becomes a number cell, any other non-empty text a
// text cell.
inline void PutCell(QNWksDoc* sheet, int row, int column, const std::string& text)
{
    if (text.empty())
        return;
    char* end = NULL;
    double value = strtod(text.c_str(), &end);
    if (end && *end == 0 && text.find_first_of(" \t\r\n") == std::string::npos)
        sheet->SetCell(row, column, &value, 1);
    else
        sheet->SetCell(row, column, text.c_str(), 2);
}

struct DataFixture {
    // start FALSE: the library is left for the test to start.
    explicit DataFixture(bool start = true) : library({}, start) { Init(); }
    StartedLibrary library;
    CWinApp app{ "DataTests" };
    CDataTestFrame* main = new CDataTestFrame;
    CMultiDocTemplate* mapTemplate =
        new CMultiDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
    CWksDocTemplate* sheetTemplate =
        new CWksDocTemplate(102, RUNTIME_CLASS(QNWksDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(QNWksView));
    std::vector<CPlotDoc*> maps;
    CPlotDocPin* pin = NULL;

    void Init()
    {
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        WksLibrary().notifyProc = AfxSheetNotification;
        REQUIRE(main->Create(NULL, "Main", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = main;
        app.AddDocTemplate(mapTemplate);
        app.AddDocTemplate(sheetTemplate);
        InstallDrawableHost();
        InstallDocumentShell();
        InstallLayerWorksheetLinks();
    }
    ~DataFixture() { Close(); }
    // Every document closed and the main frame gone; the library still runs.
    void Close()
    {
        if (!main)
            return;
        delete pin;
        pin = NULL;
        for (CPlotDoc* map : maps)
            map->OnCloseDocument();
        maps.clear();
        app.CloseAllDocuments(TRUE);
        // Not as the main window, which would post the quit message.
        app.m_pMainWnd = NULL;
        main->DestroyWindow();
        main = NULL;
        SetWorksheetLinks(NULL);
        SetObjectShell(NULL);
    }

    // A new map document in the map template; the first one made is current.
    CPlotDoc* NewMap()
    {
        CPlotDoc* map = (CPlotDoc*)mapTemplate->CreateNewDocument();
        map->m_layers.m_pCurrent->m_pObjects->m_dwShowMask = 0xFFFF;
        maps.push_back(map);
        if (!pin)
            pin = new CPlotDocPin(map);
        return map;
    }

    // A worksheet with the rows, "" leaving a cell empty; unmodified and without a frame.
    QNWksDoc* NewSheet(const std::vector<std::vector<std::string>>& rows)
    {
        QNWksDoc* sheet = CreateWorksheetDocument();
        REQUIRE(sheet != NULL);
        for (size_t r = 0; r < rows.size(); r++)
            for (size_t c = 0; c < rows[r].size(); c++)
                PutCell(sheet, (int)r, (int)c, rows[r][c]);
        sheet->SetModifiedFlag(FALSE);
        return sheet;
    }

    // A square area at the index's place carrying the PID label (none for an empty PID).
    static DL_Area* AddArea(PlotLayer* layer, const char* pid, int index = 0)
    {
        double x = 100.0 * (index % 50), y = 100.0 * (index / 50);
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        tagGPOINT corners[5] = { { x, y }, { x + 50, y }, { x + 50, y + 50 }, { x, y + 50 }, { x, y } };
        memcpy(v, corners, sizeof corners);
        DL_Area* area = CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &kTestLine, &kTestFill, 1);
        REQUIRE(area != NULL);
        if (pid && *pid) {
            CString text(pid);
            REQUIRE(SetIDLabelText(layer, area, &text, TRUE, FALSE));
        }
        return area;
    }

    // The layer links the worksheet as its primary worksheet with PID column 0.
    static void Link(PlotLayer* layer, QNWksDoc* sheet, int pidColumn = 0)
    {
        layer->m_pWorksheet = sheet;
        layer->m_nPIDColumn = pidColumn;
        sheet->AddLink();
    }
};

inline int CountViews(CDocument* doc)
{
    int n = 0;
    for (POSITION pos = doc->GetFirstViewPosition(); pos != NULL; doc->GetNextView(pos))
        n++;
    return n;
}

inline BOOL IsOpenWorksheet(CDocTemplate* tmpl, CDocument* doc)
{
    for (POSITION pos = tmpl->GetFirstDocPosition(); pos;)
        if (tmpl->GetNextDoc(pos) == doc)
            return TRUE;
    return FALSE;
}

inline int CountDocuments(CDocTemplate* tmpl)
{
    int n = 0;
    for (POSITION pos = tmpl->GetFirstDocPosition(); pos; tmpl->GetNextDoc(pos))
        n++;
    return n;
}

inline int CountUndo(CPlotDoc* map)
{
    int n = 0;
    for (CUndoRecord* r = map->m_pUndoStack; r; r = r->next)
        n++;
    return n;
}
