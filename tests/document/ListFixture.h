// A current map document whose current layer's list holds the test objects, with a shell that
// logs what the manager bars, the PID box, the views and the scale bars are told.
#pragma once
#include "document/DisplayList.h"
#include "DocFixture.h"
#include "document/DrawableDocHost.h"
#include "core/objects/IdLabel.h"
#include "document/Layer.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "document/ThemeTable.h"
#include "TestObjects.h"
#include "core/objects/point.h"
#include <cfloat>
#include <string>
#include <vector>

// Wires a shell, a document listener, view hooks, a progress report and a theme table to one log,
// so that a test can compare the notices a list operation sends and their order. The lambdas
// capture nothing and reach the fixture through s_self, so one fixture at a time can be in use.
struct ListFixture : DocFixture {
    ListFixture()
    {
        InstallDrawableHost();
        layer = doc->m_layers.m_pCurrent;
        list = layer->GetObjectList();
        // Sets mask bits 0 to 15, so a test shape of type 0 to 15 counts as visible once the list
        // owns it.
        list->m_dwShowMask = 0xFFFF;
        // Must be set before the hooks are installed below, because each lambda dereferences it
        // when called.
        s_self = this;
        shell.getCurrentLayerList = [] { return s_self->list; };
        shell.getCurrentLayer = [] { return s_self->layer; };
        shell.getLayerDocument = [](PlotLayer* l) { return l->GetDocument(); };
        listener.onPropertyListChanged = [](CPlotDoc*, DisplayList*) { s_self->Log("list"); };
        listener.showPropertyObject = [](CPlotDoc*, DisplayObject* o) { s_self->Log("show", o); };
        listener.onDataSelection = [](CPlotDoc*, DisplayObject* o, BOOL) { s_self->Log("data", o); };
        listener.onDataListChanged = [](CPlotDoc*, DisplayObject*) { s_self->Log("data-list"); };
        listener.onObjectSelected = [](CPlotDoc*, DisplayObject* o, BOOL s, BOOL) { s_self->Log(s ? "sel" : "desel", o); };
        listener.updatePidEdit = [](PlotLayer*) { s_self->Log("pid"); };
        // A null rectangle is logged as "dirty-all" and adds nothing to dirty, so that vector
        // holds just the explicit rectangles, in the order they came.
        view.invalidateDocRect = [](const RECT* r) {
            s_self->Log(r ? "dirty" : "dirty-all");
            if (r)
                s_self->dirty.push_back(*r);
        };
        listener.enablePropertyUpdates = [](BOOL on) { s_self->Log(on ? "thaw" : "freeze"); };
        listener.refreshPropertyBar = [](CPlotDoc*) { s_self->Log("refresh"); };
        themes.updateScaleBars = [](CPlotDoc*, RECT*) { s_self->Log("scalebars"); };
        SetObjectShell(&shell);
        AddDocumentListener(&listener);
        SetViewRequests(&view);
        SetProgressReport(&progress);
        SetThemeTable(&themes);
    }
    // The installed hooks point at members of this fixture, so they are taken out here, before
    // those members and then the base fixture are destroyed.
    ~ListFixture()
    {
        SetObjectShell(NULL);
        RemoveDocumentListener(&listener);
        SetViewRequests(NULL);
        SetProgressReport(NULL);
        SetThemeTable(NULL);
    }

    // With an object the entry is "what:name", such as "sel:a", or "sel:?" for an object without a
    // recorded name; without one it is the bare word.
    void Log(const char* what, DisplayObject* o = NULL)
    {
        log.push_back(o ? std::string(what) + ":" + Name(o) : std::string(what));
    }
    // The name a test gave an object, else "?".
    std::string Name(DisplayObject* o) const
    {
        for (const auto& n : names)
            if (n.first == o)
                return n.second;
        return "?";
    }
    // Compares whole entries: Count("sel") does not count "sel:a".
    int Count(const char* what) const
    {
        int n = 0;
        for (const std::string& s : log)
            if (s == what)
                ++n;
        return n;
    }

    // A test shape of that type appended to the list.
    TestShape* Shape(const char* name, RECT r, BYTE type = DO_AREA)
    {
        TestShape* s = new TestShape(type, r);
        list->AddObject(s);
        // The name is recorded after the object is added, so a notice logged for it during the add
        // would read "?".
        names.push_back({s, name});
        return s;
    }
    // A point at (x, y), its rectangle 200 units square.
    DL_Point* Point(const char* name, double x, double y)
    {
        static const SymbolSpec symbol = {-1, 3, 200.0, RGB(255, 0, 0), 0, RGB(0, 0, 0)};
        const tagGPOINT p = {x, y};
        DL_Point* point = CreatePoint(list, &p, &symbol, 0.0, 1, 0, DBL_MAX);
        names.push_back({point, name});
        return point;
    }
    // The label gets no entry in names, so Order and the log show it as "?".
    DL_Text* Label(DisplayObject* owner, const char* text, BYTE type = DO_PID)
    {
        FONTBUNDLE font = {};
        font.height = 12;
        const POINT offset = {0, 0};
        return CreateIDLabel(list, owner, text, type, 0.0, LABEL_CENTER, &offset, &font);
    }
    // The objects from head to tail by name.
    std::string Order() const
    {
        // Names are separated by single spaces: a shape "a" followed by its label gives "a ?".
        std::string s;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            if (!s.empty())
                s += " ";
            s += Name(list->GetNextObject(pos));
        }
        return s;
    }
    // A custom limits rectangle (map coordinates) in force.
    void SetCustomLimits(double left, double top, double right, double bottom)
    {
        doc->m_mapSettings.customLimits.SetRect(left, top, right, bottom);
        // The rectangle and the flag are set together, the flag being added without disturbing the
        // other settings.
        doc->m_mapSettings.flags |= MAPSET_CUSTOM_LIMITS;
    }

    PlotLayer* layer;
    DisplayList* list;
    ObjectShell shell = {};
    DocumentListener listener = {};
    ViewRequests view = {};
    ProgressReport progress = {};
    ThemeTable themes = {};
    std::vector<std::string> log;
    std::vector<RECT> dirty;
    std::vector<std::pair<DisplayObject*, std::string>> names;
    static inline ListFixture* s_self;
};
