// A current map view whose layer holds square areas with PID labels linked to a real worksheet
// (PIDs in column A, values from column B on), the thematic engine installed, and a drawing
// context that records the pie and bar drawing calls.
#pragma once
#include "ThemeFixture.h"
#include "core/objects/IdLabel.h"
#include "data/LayerWorksheetLinks.h"
#include "data/QNWksDoc.h"
#include "document/DocumentShell.h"
#include "document/DrawableDocHost.h"
#include "document/WorksheetLinks.h"
#include "tests/worksheet/StartedLibrary.h"
#include "thematic/MapTypes.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include <cmath>
#include <string>
#include <vector>

// Every drawing call the engines make, with the fill colour in force; one device pixel is one
// page unit.
class RecordingDC : public zvc::ZvcDC
{
public:
    struct Call {
        std::string what;   // "pie", "ellipse", "line", "rect", "text"
        tagGRECT box;
        tagGPOINT a, b;
        COLORREF fill;
        std::string text;
        double angle;       // the transform's turn at a text
    };
    std::vector<Call> calls;
    int type = 0;
    int caps = 0;

    int GetGDCType() const override { return type; }
    int GetOutputCaps(int) const override { return caps; }
    BOOL DevToLog(const tagGPOINT& device, tagGPOINT& page) const override
    {
        page = device;
        return TRUE;
    }
    void SetFillColor(COLORREF color) override { m_fill = color; }
    BOOL Pie(const tagGRECT& box, const tagGPOINT& start, const tagGPOINT& end) override
    {
        calls.push_back({"pie", box, start, end, m_fill, "", 0});
        return TRUE;
    }
    BOOL Ellipse(const tagGRECT& box) override
    {
        calls.push_back({"ellipse", box, {}, {}, m_fill, "", 0});
        return TRUE;
    }
    BOOL Rectangle(const tagGRECT& box) override
    {
        calls.push_back({"rect", box, {}, {}, m_fill, "", 0});
        return TRUE;
    }
    BOOL Polyline(const tagGPOINT* points, int count) override
    {
        calls.push_back({"line", {}, points[0], count > 1 ? points[1] : points[0], m_fill, "", 0});
        return TRUE;
    }
    BOOL PushCTM() override
    {
        m_turn = 0;
        return TRUE;
    }
    BOOL SetCTM(const tagGMAT2& m, int) override
    {
        m_turn = std::atan2(m.m12, m.m11);
        return TRUE;
    }
    BOOL PopCTM() override { return TRUE; }
    BOOL TextOutA(const tagGPOINT& point, const char* text, int) override
    {
        calls.push_back({"text", {}, point, point, m_fill, text, m_turn});
        return TRUE;
    }
    std::vector<Call> Of(const char* what) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what)
                out.push_back(c);
        return out;
    }

private:
    COLORREF m_fill = 0;
    double m_turn = 0;
};

struct ChartFixture : ThemeFixture {
    ChartFixture() : ThemeFixture(FALSE)
    {
        InstallDrawableHost();
        InstallDocumentShell();
        InstallLayerWorksheetLinks();
        InstallThematicMaps();
        SetThemeServices(&services);
        layer->GetObjectList()->m_dwShowMask = 0xFFFF;
        layer->m_nPIDColumn = 0;
    }
    ~ChartFixture()
    {
        if (GetCurrentUndoRecord())
            EndUndo(FALSE);
        FreeUndoHistory(doc);
        layer->ResetToBaseMap();
        if (sheet && layer->m_pWorksheet == sheet) {
            layer->m_pWorksheet = NULL;
            sheet->Release();
        }
        layer->m_pWorksheet = NULL;
        SetWorksheetLinks(NULL);
    }
    // Row 0 holds the titles; row r + 1 the PID "P<r>" and the values ("" leaves a cell empty,
    // "x" puts text).
    QNWksDoc* Sheet(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows)
    {
        sheet = CreateWorksheetDocument();
        REQUIRE(sheet);
        for (size_t c = 0; c < titles.size(); ++c)
            sheet->SetCell(0, (int)c, titles[c].c_str(), 2);
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::string pid = "P" + std::to_string(r);
            sheet->SetCell((int)r + 1, 0, pid.c_str(), 2);
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const std::string& t = rows[r][c];
                if (t.empty())
                    continue;
                char* end = NULL;
                const double v = strtod(t.c_str(), &end);
                if (end && *end == 0)
                    sheet->SetCell((int)r + 1, (int)c + 1, &v, 1);
                else
                    sheet->SetCell((int)r + 1, (int)c + 1, t.c_str(), 2);
            }
        }
        sheet->SetModifiedFlag(FALSE);
        layer->m_pWorksheet = sheet;
        sheet->AddLink();
        return sheet;
    }
    // A square of the side at (x, y) labelled with the PID "P<index>" (none for -1).
    DL_Area* Area(int index, double x, double y, double side = 100)
    {
        static const LINEBUNDLE line = {RGB(0, 0, 0), 0, 0, 0};
        static const FILLBUNDLE fill = {RGB(255, 255, 255), RGB(255, 255, 255), 2, -2, 1.0f};
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        const tagGPOINT corners[5] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
        memcpy(v, corners, sizeof corners);
        DL_Area* area = CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &line, &fill, 1);
        REQUIRE(area);
        if (index >= 0) {
            CString pid;
            pid.Format("P%d", index);
            REQUIRE(SetIDLabelText(layer, area, &pid, TRUE, FALSE));
        }
        return area;
    }
    void Install(ThematicBlock* block, WORD type)
    {
        layer->ResetToBaseMap();
        layer->m_pThematic = block;
        layer->m_wMapType = type;
    }

    StartedLibrary library;
    QNWksDoc* sheet = NULL;
};

// One area P0 with the values in columns B.. and a recording context to draw it into.
struct OneAreaChartFixture : ChartFixture {
    void OneObject(const std::vector<std::string>& values)
    {
        if (sheet) {
            layer->m_pWorksheet = NULL;
            sheet->Release();
        }
        Sheet({"PID", "a", "b", "c", "d"}, {values});
        area = Area(0, 0, 0, 100);
        centre = *area->GetLabelPoint();
    }
    DL_Area* area = NULL;
    tagGPOINT centre = {};
    RecordingDC dc;
};
