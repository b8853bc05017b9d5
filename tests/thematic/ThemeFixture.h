// A map view whose document and view are current, with one area on the current layer, two stub
// map kinds (density and flow slots) that follow the create pattern with an empty dialog, and
// scripted import and data services that log what they were asked.
#pragma once
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/ThemeTable.h"
#include "document/undo.h"
#include "tests/view/MapViewFixture.h"
#include "view/CurrentDocGuard.h"
#include "tests/framework/win_test_support.h"
#include "thematic/ThemeLifecycle.h"
#include <afxprompt.h>
#include <catch2/catch.hpp>
#include <cstring>
#include <string>

// Only passed on to CThemeDialog. The stub builds its window from a template in memory, so no
// dialog resource with this id is needed.
const UINT IDD_STUB_THEME = 9001;

// The stub kinds' dialog: no controls; its apply stores a block whose data column is m_column.
class CStubThemeDlg : public CThemeDialog
{
public:
    CStubThemeDlg(PlotLayer* layer, WORD type) : CThemeDialog(IDD_STUB_THEME, layer), m_type(type)
    {
        // InitModalIndirect keeps only a pointer to the template, which is read when the dialog
        // runs. A local without static would be gone by then.
        static CMemDialogTemplate t("Stub Map", 120, 60);
        InitModalIndirect(t.Get());
    }
    BOOL ApplyTheme() override
    {
        // Both stub kinds use a block of DensityBlock size, even for MAP_FLOW. Only the common
        // header's column is filled in.
        ThematicBlock working(m_type, sizeof(DensityBlock));
        ((ThemeHeader*)working.GetData())->column = s_column;
        WORD column = (WORD)s_column;
        return ApplyThemeTail(*this, m_type, working, 1, &column);
    }
    WORD m_type;
    // Static because StubCreate builds the dialog itself, so a test has no instance to set
    // beforehand. Nothing here resets it, so a changed value also holds for later tests.
    static inline int s_column = 7;
};

struct ThemeFixture : MapViewFixture {
    explicit ThemeFixture(BOOL withArea = TRUE) : MapViewFixture(500, 400), guard(new CCurrentDocGuard(doc, view))
    {
        // The tables take plain function pointers, so their lambdas capture nothing and reach the
        // fixture through this pointer. Only one ThemeFixture may therefore be in use at a time.
        s_self = this;
        layer = doc->m_layers.GetLastLayer();
        doc->m_layers.m_pCurrent = layer;
        if (withArea)
            AddArea();
        stubOne.create = &StubCreate<MAP_DENSITY>;
        stubTwo.create = &StubCreate<MAP_FLOW>;
        base.create = [](BOOL silent, PlotLayer* layer, LPCSTR) { return ConvertToBaseMap(silent, layer); };
        themes.opsOf = [](WORD type) -> const MapTypeOps* {
            return type == MAP_DENSITY ? &s_self->stubOne : type == MAP_FLOW ? &s_self->stubTwo
                                                          : type == MAP_BASE ? &s_self->base : NULL;
        };
        themes.rebuildLayerLegend = [](PlotLayer*) { s_self->log += "legend;"; };
        SetThemeTable(&themes);
        services.importBoundaryFile = []() {
            s_self->log += "import;";
            // An answer of 1 with importAddsArea FALSE plays an import that reports success but
            // brings no object. Other answers add nothing.
            if (s_self->importAnswer == 1 && s_self->importAddsArea)
                s_self->AddArea();
            return s_self->importAnswer;
        };
        services.ensureLayerDataSource = [](LPCSTR folder) {
            s_self->log += std::string("ensure:") + folder + ";";
            return s_self->dataFound;
        };
        services.chooseAndOpenDataFile = [](CWnd*) {
            s_self->log += "choose;";
            if (s_self->dataChosen)
                s_self->layer->m_pWorksheet = (QNWksDoc*)&s_self->worksheetStandIn;
            return s_self->dataChosen;
        };
        services.linkDataSource = [](PlotLayer*, const ThemeDataSource&) { s_self->log += "link;"; };
        SetThemeServices(&services);
    }
    ~ThemeFixture()
    {
        // A failed check may leave a record open.
        if (GetCurrentUndoRecord())
            EndUndo(FALSE);
        SetThemeServices(NULL);
        SetThemeTable(NULL);
        layer->m_pWorksheet = NULL;
        FreeUndoHistory(doc);
        guard.reset();
    }
    // The create slot is a plain function pointer without a type argument, so the type is fixed by
    // the template. The folder matters only to the silent path.
    template <WORD TYPE>
    static BOOL StubCreate(BOOL silent, PlotLayer* layer, LPCSTR folder)
    {
        if (silent)
            return SilentThemeCreate(layer, TYPE, folder, TRUE);
        CStubThemeDlg dialog(layer, TYPE);
        return RunThemeCreate(layer, dialog);
    }
    void AddArea()
    {
        static const LINEBUNDLE line = {RGB(0, 0, 255), 0, 0, 0};
        static const FILLBUNDLE fill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};
        // Five points for four corners, since the ring repeats its first point to close.
        // CreateArea gets a MemAlloc copy that is not freed here.
        const tagGPOINT ring[5] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
        tagGPOINT* v = (tagGPOINT*)MemAlloc(sizeof ring);
        memcpy(v, ring, sizeof ring);
        REQUIRE(CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &line, &fill, 1));
    }
    // The committed undo steps, newest first, as their name ids.
    std::vector<DWORD> UndoSteps() const
    {
        std::vector<DWORD> names;
        for (CUndoRecord* r = doc->m_pUndoStack; r; r = r->next)
            names.push_back(r->nameId);
        return names;
    }

    std::unique_ptr<CCurrentDocGuard> guard;
    PlotLayer* layer;
    MapTypeOps stubOne = {}, stubTwo = {}, base = {};
    ThemeTable themes = {};
    ThemeServices services = {};
    std::string log;
    // The scripted services' answers. With the defaults each step succeeds; a test changes one to
    // reach a failure branch.
    int importAnswer = 1;
    BOOL importAddsArea = TRUE;
    BOOL dataFound = TRUE;
    BOOL dataChosen = TRUE;
    int worksheetStandIn = 0;
    static inline ThemeFixture* s_self;
};
