// The map window's two command tables as the menus see them: for each command, in a small
// document state, whether it is enabled and checked, and what Undo names after it ran.
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "app/QNDocTemplate.h"
#include "app/mdichild.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/Projection.h"
#include "document/ThematicBlock.h"
#include "document/undo.h"
#include "view/ImagingTable.h"
#include "afxres.h"
#include <algorithm>
#include <cstdio>

namespace {

// Sets up what the commands need to be routed as in the program: coordinate settings, the imaging
// table, the map template and a shown main frame. Documents are opened through tmpl, and the
// destructor undoes the shared state in a fixed order.
struct CommandShell {
    CMainFrame* frame;
    QNDocTemplate* tmpl;
    CommandShell()
    {
        CMapApp& app = TestApp();
        // The resolution and coordinate range are set before any document is opened; the shapes
        // built below stay between 0 and 3500, well inside the range.
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        // One map template with the real map view for both tables (the application keeps it).
        static QNDocTemplate* mapTemplate = [&app] {
            QNDocTemplate* t =
                new QNDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CPlotView));
            // The application owns a template once it is added. The static initializer runs once
            // per process, so the second shell reuses this template instead of registering
            // another.
            app.AddDocTemplate(t);
            return t;
        }();
        tmpl = mapTemplate;
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // An MDI child created without an explicit parent takes the application's main window as
        // its parent, so this must be set before the first document is opened.
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
        // Remembered so that the destructor can put back the user's flags after a test has written
        // its own. If nothing was stored, 0x11 is what gets written back.
        showFlags = app.GetProfileInt("4\\Settings", "ShowFlags", 0x11);
    }
    ~CommandShell()
    {
        // The documents go first, while the frame that holds their windows still exists. TRUE
        // closes them without asking to save.
        tmpl->CloseAllDocuments(TRUE);
        TestApp().WriteProfileInt("4\\Settings", "ShowFlags", showFlags);
        // The framework posts a quit message when the application's main window is destroyed.
        // Clearing the pointer first avoids that, and the loop below removes any WM_QUIT that is
        // still waiting, since it would end the pumping of a later test.
        TestApp().m_pMainWnd = NULL;
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        MSG msg;
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    UINT showFlags;
};

// What the current layer of a new map holds; "selected" objects are selected, the others not.
enum State {
    EMPTY,
    AREA,
    AREA_SELECTED,
    TWO_AREAS_SELECTED,
    TOP_OF_TWO_AREAS_SELECTED,
    CURVE_SELECTED,
    TWO_CURVES_SELECTED,
    POINT_SELECTED,
    SOLID_SELECTED,
    TEXT_ONLY,
    METAFILE_SELECTED,
    METAFILE_THEN_AREA_SELECTED,   // in drawing order, the last on top
    AREA_THEN_METAFILE_SELECTED,
    // The prefixed states hold the same shapes as the plain ones. Build changes the current
    // layer's map type, the map's projection, or both, after the objects exist.
    PRISM_AREA_SELECTED,
    PRISM_TWO_AREAS_SELECTED,
    HATCH_AREA,
    TWO_LAYERS_AREA_SELECTED,
    AREA_ON_ANOTHER_LAYER,
    PROJECTION_AREA,
    PRISM_PROJECTION_AREA
};

const LINEBUNDLE kLine = {};
const FILLBUNDLE kFill = {};

DisplayObject* AddArea(DisplayList* list, double x)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    // The ring is closed by repeating the first corner, so a square takes five points. At x = 1000
    // it spans 1000 to 1500 and stays clear of the one at 0, which ends at 500.
    const tagGPOINT corners[5] = {{x, 0}, {x + 500, 0}, {x + 500, 500}, {x, 500}, {x, 0}};
    std::copy(corners, corners + 5, v);
    return CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 1);
}

DisplayObject* AddCurve(DisplayList* list, double x)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(3 * sizeof(tagGPOINT));
    // An open line of three points. At x = 2000 it runs to 2600, so it does not touch the curve at
    // 0, which ends at 600.
    v[0] = {x, 1000};
    v[1] = {x + 300, 1200};
    v[2] = {x + 600, 1000};
    return CreateCurve(list, v, 3, &kLine, NULL, 1);
}

DisplayObject* AddPoint(DisplayList* list)
{
    const tagGPOINT at = {2000, 2000};
    SymbolSpec symbol = {};
    symbol.font = -1;
    symbol.size = 200;
    return CreatePoint(list, &at, &symbol, 0.0, 1, 0, 0.0);
}

DisplayObject* AddMetafile(DisplayList* list)
{
    // A NULL file name records in memory. Closing the device context below ends the recording and
    // yields the handle for the object, so dc must not be used after that.
    HDC dc = CreateMetaFileA(NULL);
    Rectangle(dc, 10, 10, 90, 90);
    const tagGRECT r = {3000, 0, 3500, 500};
    return CreateMetafileObject(list, CloseMetaFile(dc), &r, 1);
}

void Build(CPlotDoc* doc, State state)
{
    // Keeps doc the current document until this function returns, so that code which looks up the
    // current document while objects are created finds this one.
    CPlotDocPin pin(doc);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    DisplayList* list = layer->GetObjectList();
    std::vector<DisplayObject*> selected;
    switch (state) {
    case EMPTY:
        break;
    case AREA:
    case HATCH_AREA:
    case PROJECTION_AREA:
    case PRISM_PROJECTION_AREA:
        AddArea(list, 0);
        break;
    case AREA_SELECTED:
    case PRISM_AREA_SELECTED:
        selected = {AddArea(list, 0)};
        break;
    case TWO_AREAS_SELECTED:
    case PRISM_TWO_AREAS_SELECTED:
        // Elements of a braced list are evaluated from left to right, so the area at 0 is created
        // first and the one at 1000 lies on top. The mixed metafile and area states depend on this
        // order too.
        selected = {AddArea(list, 0), AddArea(list, 1000)};
        break;
    case TOP_OF_TWO_AREAS_SELECTED:
        // The lower area is deliberately left unselected, so the selected one has something to be
        // moved behind.
        AddArea(list, 0);
        selected = {AddArea(list, 1000)};
        break;
    case CURVE_SELECTED:
        selected = {AddCurve(list, 0)};
        break;
    case TWO_CURVES_SELECTED:
        selected = {AddCurve(list, 0), AddCurve(list, 2000)};
        break;
    case POINT_SELECTED:
        selected = {AddPoint(list)};
        break;
    case SOLID_SELECTED: {
        const tagGRECT r = {0, 0, 1000, 1000};
        selected = {CreateSolid(list, DO_RECTANGLE, 0, 0.0, &r, &kLine, &kFill, 0.0, 0, 1)};
        break;
    }
    case TEXT_ONLY: {
        const tagGPOINT at = {0, 0};
        CreateText(list, DO_TEXT, &at, 0.0, &doc->m_defFont, "note", 0, 1);
        break;
    }
    case METAFILE_SELECTED:
        selected = {AddMetafile(list)};
        break;
    case METAFILE_THEN_AREA_SELECTED:
        selected = {AddMetafile(list), AddArea(list, 0)};
        break;
    case AREA_THEN_METAFILE_SELECTED:
        selected = {AddArea(list, 0), AddMetafile(list)};
        break;
    case TWO_LAYERS_AREA_SELECTED:
        // A new layer becomes the current one, so the area is added through m_pCurrent and not
        // through list, which still belongs to the first layer.
        doc->m_layers.AddNewLayer(doc, "Second");
        selected = {AddArea(doc->m_layers.m_pCurrent->GetObjectList(), 0)};
        break;
    case AREA_ON_ANOTHER_LAYER:
        // The area stays on the first layer while the new, empty layer is current. This separates
        // commands that look at the whole map from those that look only at the current layer.
        AddArea(list, 0);
        doc->m_layers.AddNewLayer(doc, "Empty");
        break;
    }
    for (DisplayObject* o : selected) {
        REQUIRE(o != NULL);
        o->Select(FALSE, FALSE, FALSE, FALSE);
    }
    // Read again, because two of the states have made another layer current since the start.
    layer = doc->m_layers.m_pCurrent;
    // The objects were selected one by one, so the list is told that what it knows of its
    // selection is out of date; the update handlers are asked soon after.
    layer->GetObjectList()->MarkStale(DLS_SELECTION_STALE);
    if (state == PRISM_AREA_SELECTED || state == PRISM_TWO_AREAS_SELECTED || state == PRISM_PROJECTION_AREA)
        layer->m_wMapType = MAP_PRISM;
    if (state == HATCH_AREA)
        layer->m_wMapType = MAP_HATCH;
    if (state == PROJECTION_AREA || state == PRISM_PROJECTION_AREA)
        doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_LATLON;
}

struct Probe : CCmdUI {
    void Enable(BOOL on) override
    {
        enabled = on;
        // The base call also records that a handler has set the state. Without that mark, DoUpdate
        // would go on to enable the item merely because a command handler exists, and overwrite
        // the handler's answer.
        CCmdUI::Enable(on);
    }
    void SetCheck(int check) override { checked = check; }
    BOOL enabled = TRUE;
    int checked = 0;
};

// The item's state as the menu shows it: no handler at all disables it.
Probe Query(CFrameWnd* frame, UINT id)
{
    Probe probe;
    probe.m_nID = id;
    // The frame passes the update on to the active child window with its view and document, so the
    // row's document must be the active one. TRUE disables an item that nobody handles.
    probe.DoUpdate(frame, TRUE);
    return probe;
}

// A check state is 0, 1 or 2, so -1 cannot be mistaken for one.
const int ANY = -1;

// One expectation about a command. For example {1052, EMPTY, TRUE, 0, NULL, 1} says that in an
// empty map 1052 is enabled and unchecked, and that after it has run it is checked; what Undo
// names is not looked at.
struct Row {
    UINT id;
    State state;
    BOOL enabled;
    int checked;              // ANY: not looked at
    const char* undoAfter;    // NULL: not run; else the Undo item's text after running it
    int checkedAfter;         // ANY: not looked at
};

const char CANT_UNDO[] = "Can't Undo\tCtrl+Z";

std::string Describe(const Row& row)
{
    char text[64];
    snprintf(text, sizeof text, "command %u in state %d", row.id, (int)row.state);
    return text;
}

// Gives each row a new document, so a command that ran cannot influence the next row through it.
// The state is queried before the command runs, then the Undo text and the check mark are compared
// where the row asks for them.
void RunRows(CommandShell& shell, const Row* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        INFO(Describe(row));
        // NULL asks the template for a new, untitled document instead of a file.
        CPlotDoc* doc = static_cast<CPlotDoc*>(shell.tmpl->OpenDocumentFile(NULL));
        REQUIRE(doc != NULL);
        Build(doc, row.state);
        // Lets the messages caused by opening and filling the document be handled before the menu
        // state is read.
        wait::PumpFor(20);
        const Probe before = Query(shell.frame, row.id);
        CHECK(before.enabled == row.enabled);
        if (row.checked != ANY)
            CHECK(before.checked == row.checked);
        // Either expectation makes the command run, so a row with a NULL undo text still runs it
        // when a later check state is given. Rows with neither only test the menu state. No dialog
        // answers are queued here, so a command that opens a modal dialog would hold the test and
        // must not be given either.
        if (row.undoAfter != NULL || row.checkedAfter != ANY) {
            shell.frame->SendMessage(WM_COMMAND, row.id);
            wait::PumpFor(20);
        }
        if (row.undoAfter != NULL) {
            // GetUndoMenuText takes no document, so the row's document is pinned as the current
            // one for the call.
            CPlotDocPin pin(doc);
            char text[UNDO_MENU_TEXT_SIZE];
            GetUndoMenuText(text, FALSE);
            CHECK(std::string(text) == row.undoAfter);
            const Probe undo = Query(shell.frame, ID_EDIT_UNDO);
            // The Undo item must agree with its own text: enabled for "Undo Deletion", disabled
            // for "Can't Undo".
            CHECK(undo.enabled == (strcmp(row.undoAfter, CANT_UNDO) != 0));
        }
        if (row.checkedAfter != ANY)
            CHECK(Query(shell.frame, row.id).checked == row.checkedAfter);
        doc->SetModifiedFlag(FALSE);
        // This closes the document's windows and, with auto-delete on as by default, deletes the
        // document, so doc must not be touched afterwards.
        doc->OnCloseDocument();
        wait::PumpFor(10);
    }
}

} // namespace

TEST_CASE("File, edit, selection, drawing, arrange, layer and view commands follow their rules", "[commands]")
{
    CommandShell shell;
    // Pairs of rows mark where a rule changes. 1076 is refused for one selected area, allowed for
    // two, and refused again for two on a prism layer. CANT_UNDO on 1013, 1017 and 1018 says that
    // changing the selection leaves nothing to undo, while 1071 must leave a named step.
    const Row rows[] = {
        // Edit.
        {ID_EDIT_UNDO, EMPTY, FALSE, ANY, NULL, ANY},
        {ID_EDIT_CLEAR, AREA, FALSE, ANY, NULL, ANY},
        {ID_EDIT_CLEAR, AREA_SELECTED, TRUE, ANY, "Undo Deletion\tCtrl+Z", ANY},
        {ID_EDIT_CUT, AREA, FALSE, ANY, NULL, ANY},
        {ID_EDIT_COPY, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1010, EMPTY, FALSE, ANY, NULL, ANY},
        {1010, AREA, TRUE, ANY, NULL, ANY},
        {1011, AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1012, TWO_LAYERS_AREA_SELECTED, TRUE, ANY, NULL, ANY},
        // Selection.
        {1013, EMPTY, FALSE, ANY, NULL, ANY},
        {1013, AREA, TRUE, ANY, CANT_UNDO, ANY},
        {1014, EMPTY, FALSE, ANY, NULL, ANY},
        {1014, TEXT_ONLY, TRUE, ANY, NULL, ANY},
        {1015, EMPTY, FALSE, ANY, NULL, ANY},
        {1015, AREA, TRUE, ANY, NULL, ANY},
        {1016, TEXT_ONLY, FALSE, ANY, NULL, ANY},
        {1016, SOLID_SELECTED, FALSE, ANY, NULL, ANY},
        {1016, POINT_SELECTED, TRUE, ANY, NULL, ANY},
        {1017, EMPTY, FALSE, ANY, NULL, ANY},
        {1017, AREA, TRUE, ANY, CANT_UNDO, ANY},
        {1018, AREA, FALSE, ANY, NULL, ANY},
        {1018, AREA_SELECTED, TRUE, ANY, CANT_UNDO, ANY},
        // Drawing tools: off on a prism layer but for text and the fixed shapes.
        {1051, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1052, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1053, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1054, PRISM_AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1055, PRISM_AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1052, EMPTY, TRUE, 0, NULL, 1},
        {1057, EMPTY, TRUE, 0, NULL, 1},
        {1060, EMPTY, TRUE, ANY, NULL, ANY},
        {1060, METAFILE_SELECTED, FALSE, ANY, NULL, ANY},
        {1060, METAFILE_THEN_AREA_SELECTED, TRUE, ANY, NULL, ANY},
        // Arrange.
        {1070, AREA, FALSE, ANY, NULL, ANY},
        {1071, TOP_OF_TWO_AREAS_SELECTED, TRUE, ANY, "Undo Move to Back\tCtrl+Z", ANY},
        {1072, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1073, AREA, FALSE, ANY, NULL, ANY},
        // Rotate asks the first selected object, the top one: a metafile cannot turn.
        {1074, AREA_THEN_METAFILE_SELECTED, FALSE, ANY, NULL, ANY},
        {1074, METAFILE_THEN_AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1075, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1076, AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1076, TWO_AREAS_SELECTED, TRUE, ANY, NULL, ANY},
        {1076, PRISM_TWO_AREAS_SELECTED, FALSE, ANY, NULL, ANY},
        // Layers and view options.
        {1099, EMPTY, TRUE, ANY, "Undo Create Layer\tCtrl+Z", ANY},
        {1100, EMPTY, TRUE, ANY, NULL, ANY},
        {1038, EMPTY, TRUE, ANY, CANT_UNDO, ANY},
        {1039, EMPTY, TRUE, 1, NULL, 0},
        {1040, EMPTY, TRUE, ANY, NULL, ANY},
        {1041, EMPTY, TRUE, ANY, NULL, ANY},
        {1042, EMPTY, TRUE, 0, NULL, 1},
        {1142, EMPTY, TRUE, ANY, NULL, ANY},
        {1147, EMPTY, TRUE, ANY, NULL, ANY},
    };
    // Comes after the shell is built, because its constructor saves the old flags; written
    // earlier, 0x11 would be saved and restored in their place. It also comes before the first
    // document is opened, so the view options start from a known state.
    TestApp().WriteProfileInt("4\\Settings", "ShowFlags", 0x11);
    RunRows(shell, rows, sizeof rows / sizeof rows[0]);
}

TEST_CASE("Map, boundary, analysis and report commands follow their rules", "[commands]")
{
    CommandShell shell;
    // Several commands are tried on both sides of their rule. 1114 takes one area or one curve but
    // neither two areas nor a point. 1134 is off in an empty map yet on when the only area lies on
    // a layer that is not current, so it looks beyond the current layer. 1098 needs the projection
    // that Build sets and is still refused once the layer is a prism map.
    const Row rows[] = {
        // Map: the thematic maps stay on a prism layer; the map-wide operations do not.
        {1080, PRISM_AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1081, PRISM_AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1092, AREA, FALSE, ANY, NULL, ANY},
        {1092, HATCH_AREA, TRUE, ANY, NULL, ANY},
        {1094, EMPTY, FALSE, ANY, NULL, ANY},
        {1094, AREA, TRUE, ANY, NULL, ANY},
        {1094, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1095, AREA_ON_ANOTHER_LAYER, TRUE, ANY, NULL, ANY},
        {1095, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1096, AREA, TRUE, ANY, NULL, ANY},
        {1096, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1098, AREA, FALSE, ANY, NULL, ANY},
        {1098, PROJECTION_AREA, TRUE, ANY, NULL, ANY},
        {1098, PRISM_PROJECTION_AREA, FALSE, ANY, NULL, ANY},
        // Boundary.
        {1101, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1102, AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1102, TWO_AREAS_SELECTED, TRUE, ANY, NULL, ANY},
        {1103, AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1104, TWO_AREAS_SELECTED, TRUE, ANY, NULL, ANY},
        {1106, CURVE_SELECTED, FALSE, ANY, NULL, ANY},
        {1107, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1109, POINT_SELECTED, FALSE, ANY, NULL, ANY},
        {1109, CURVE_SELECTED, TRUE, ANY, NULL, ANY},
        {1110, CURVE_SELECTED, FALSE, ANY, NULL, ANY},
        {1110, TWO_CURVES_SELECTED, TRUE, ANY, NULL, ANY},
        {1111, AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1111, CURVE_SELECTED, TRUE, ANY, NULL, ANY},
        {1112, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1113, CURVE_SELECTED, FALSE, ANY, NULL, ANY},
        {1114, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1114, CURVE_SELECTED, TRUE, ANY, NULL, ANY},
        {1114, TWO_AREAS_SELECTED, FALSE, ANY, NULL, ANY},
        {1114, POINT_SELECTED, FALSE, ANY, NULL, ANY},
        {1115, AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1115, TWO_CURVES_SELECTED, FALSE, ANY, NULL, ANY},
        {1115, CURVE_SELECTED, TRUE, 0, NULL, 1},
        {1116, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1117, AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1117, SOLID_SELECTED, TRUE, ANY, NULL, ANY},
        // Analysis: no worksheet and no database connection in a new map.
        {1120, AREA, FALSE, ANY, NULL, ANY},
        {1121, AREA, FALSE, ANY, NULL, ANY},
        {1132, AREA, FALSE, ANY, NULL, ANY},
        {1133, AREA, FALSE, ANY, NULL, ANY},
        {1122, AREA_SELECTED, TRUE, ANY, NULL, ANY},
        {1122, TWO_AREAS_SELECTED, FALSE, ANY, NULL, ANY},
        {1123, POINT_SELECTED, TRUE, ANY, NULL, ANY},
        {1123, AREA, FALSE, ANY, NULL, ANY},
        {1124, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1125, EMPTY, TRUE, ANY, NULL, ANY},
        {1126, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1127, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1129, AREA, FALSE, ANY, NULL, ANY},
        {1131, AREA, FALSE, ANY, NULL, ANY},
        {1130, EMPTY, TRUE, 0, CANT_UNDO, 1},
        {1130, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1134, EMPTY, FALSE, ANY, NULL, ANY},
        {1134, AREA_ON_ANOTHER_LAYER, TRUE, 0, NULL, 1},
        {1134, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        {1135, TEXT_ONLY, FALSE, ANY, NULL, ANY},
        {1135, PRISM_AREA_SELECTED, FALSE, ANY, NULL, ANY},
        // Reports.
        {1045, TEXT_ONLY, FALSE, ANY, NULL, ANY},
        {1045, AREA, TRUE, ANY, NULL, ANY},
        {1046, EMPTY, TRUE, ANY, NULL, ANY},
    };
    // The count is worked out here, where rows is still an array; inside RunRows it is only a
    // pointer and its size would say nothing about the number of rows.
    RunRows(shell, rows, sizeof rows / sizeof rows[0]);
}
