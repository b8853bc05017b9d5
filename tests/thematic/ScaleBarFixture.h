// A current map view on a map of 5 map units per page unit (no projection) with one area, the
// scale-bar services of the thematic engine, a scripted Scale Bar dialog seam, and helpers that
// set the map's projection and the default settings.
#pragma once
#include "ThemeFixture.h"
#include "core/settings/defset.h"
#include "document/Scalebar.h"
#include "document/UNITS.h"
#include "thematic/ScaleBar.h"
#include <functional>
#include <memory>
#include <string>

inline const COLORREF kBarColour = RGB(200, 0, 0);

// The scale-bar settings read from a scratch settings file, all cleared again afterwards.
struct ScratchSettings {
    explicit ScratchSettings(const std::string& lines)
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        const std::string path = std::string(dir) + "scalebar_test.set";
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, lines.data(), (DWORD)lines.size(), &written, NULL);
        CloseHandle(file);
        REQUIRE(LoadSettingsFile(path.c_str()));
        DeleteFileA(path.c_str());
    }
    ~ScratchSettings()
    {
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
};

struct ScaleBarFixture : ThemeFixture {
    ScaleBarFixture()
    {
        themes.updateScaleBars = [](CPlotDoc* doc, RECT* area) { UpdateScaleBars(doc, area); };
        themes.insertScaleBar = &InsertScaleBar;
        themes.runScaleBarDialog = [](ScaleBarSettings* settings) {
            ++s_dialogs;
            if (s_dialogEdit)
                s_dialogEdit(settings);
            return s_dialogAnswer;
        };
        s_dialogs = 0;
        s_dialogAnswer = TRUE;
        s_dialogEdit = nullptr;
        doc->SetPageUnits(PAGE_UNITS_INCHES);
        doc->m_mapSettings.pageRef.SetRect(0, 0, 1000, 1000);
        doc->m_mapSettings.world.SetRect(0, 0, 5000, -5000);
    }
    // Page unit 1 is 1 km; the page's middle (500, 500) is the projection of (lon, lat).
    void Project(int type, const std::function<void(PROJPARAMS&)>& params, double lon, double lat)
    {
        CProjection& p = doc->m_mapSettings.projection;
        p.m_params.type = type;
        params(p.m_params);
        p.ReleaseHandle();
        CProjection copy = p;
        tagGPOINT centre = {lon, lat};
        REQUIRE(copy.Forward(&centre, 1) == 1);
        doc->m_mapSettings.world.SetRect(centre.x - 5e5, centre.y + 5e5, centre.x + 5e5, centre.y - 5e5);
    }
    void LonLat(double west, double north, double east, double south)
    {
        doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_LATLON;
        doc->m_mapSettings.projection.ReleaseHandle();
        doc->m_mapSettings.world.SetRect(west, north, east, south);
    }
    // A bar with the defaults, not in any list.
    std::unique_ptr<DL_Scale> NewBar()
    {
        std::unique_ptr<DL_Scale> bar(new DL_Scale);
        bar->LoadDefaults();
        return bar;
    }
    // A bar drawn at (20, 20) with cycles of 60 page units.
    DL_Scale* AddPlainBar(int cycles, WORD flags, int subdivisions = 5)
    {
        DL_Scale* bar = new DL_Scale;
        bar->m_nCycles = cycles;
        bar->m_nSubdivisions = subdivisions;
        bar->m_wScaleFlags = flags;
        bar->m_dScale = 1;
        bar->m_dCycleSpacing = 60;
        bar->m_line = {kBarColour, 0, 0, 0};
        bar->m_font = {0, 0, 5.0, RGB(0, 0, 0), 0, RGB(255, 255, 255)};
        bar->m_strUnitName = "Miles";
        bar->m_position = {20 + cycles * 30.0, 20};
        AddScaleBar(layer->GetObjectList(), bar);
        return bar;
    }
    static inline int s_dialogs;
    static inline BOOL s_dialogAnswer;
    static inline std::function<void(ScaleBarSettings*)> s_dialogEdit;
};

inline void ClearList(DisplayList* list)
{
    while (DisplayObject* object = list->GetFirstObject())
        delete object;
}

