// A current map document whose last layer links a real worksheet filled from rows of text, with
// helpers for areas carrying PID labels and a white memory DIB to draw into.
#pragma once
#include "core/objects/IdLabel.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/DocumentShell.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/undo.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "libs/dozizur2/GdcCreate.h"
#include "tests/document/DocFixture.h"
#include "tests/worksheet/StartedLibrary.h"
#include "view/ImagingTable.h"
#include "ThemeCanvas.h"
#include <catch2/catch.hpp>
#include <cstdlib>
#include <string>
#include <vector>

// 400 by 300 pixels unless told otherwise.
struct TestDib : ThemeCanvas {
    explicit TestDib(int width = 400, int height = 300) : ThemeCanvas(width, height) {}
};

struct WorksheetLayerFixture : DocFixture {
    WorksheetLayerFixture() : DocFixture(1000)
    {
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        InstallDrawableHost();
        InstallDocumentShell();
        layer = doc->m_layers.GetLastLayer();
        doc->m_layers.m_pCurrent = layer;
        layer->GetObjectList()->m_dwShowMask = 0xFFFF;
        sheet = CreateWorksheetDocument();
        REQUIRE(sheet);
        sheet->AddLink();
        layer->m_pWorksheet = sheet;
        layer->m_nPIDColumn = 0;
    }
    ~WorksheetLayerFixture()
    {
        if (GetCurrentUndoRecord())
            EndUndo(FALSE);
        FreeUndoHistory(doc.get());
        layer->m_pWorksheet = NULL;
        sheet->Release();
    }
    // A text that reads wholly as a number becomes a number cell, any other non-empty text a
    // text cell; "" leaves the cell empty.
    void Rows(const std::vector<std::vector<std::string>>& rows, int firstRow = 0)
    {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const std::string& text = rows[r][c];
                if (text.empty())
                    continue;
                char* end = NULL;
                const double value = strtod(text.c_str(), &end);
                if (end && *end == 0)
                    sheet->SetCell(firstRow + (int)r, (int)c, &value, 1);
                else
                    sheet->SetCell(firstRow + (int)r, (int)c, text.c_str(), 2);
            }
    }
    // A square area of side size at (x, y) with a PID label (none for an empty text).
    DL_Area* AddArea(double x, double y, double size, const char* pid)
    {
        static const LINEBUNDLE line = {RGB(0, 0, 0), 5, 0, 0};
        static const FILLBUNDLE fill = {RGB(255, 255, 255), RGB(255, 255, 255), 2, -1, 1.0f};
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        const tagGPOINT corners[5] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
        memcpy(v, corners, sizeof corners);
        DL_Area* area = CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &line, &fill, 1);
        REQUIRE(area);
        if (pid && *pid) {
            CString text(pid);
            REQUIRE(SetIDLabelText(layer, area, &text, TRUE, FALSE));
            // The labels stay out of the pixels the tests look at.
            area->GetPIDLabel()->Show(FALSE, FALSE);
        }
        return area;
    }
    std::vector<DWORD> UndoSteps() const
    {
        std::vector<DWORD> names;
        for (CUndoRecord* r = doc->m_pUndoStack; r; r = r->next)
            names.push_back(r->nameId);
        return names;
    }

    StartedLibrary library;
    PlotLayer* layer;
    QNWksDoc* sheet;
};
