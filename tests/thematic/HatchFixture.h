// A current map document whose last layer holds square areas with values of their own, read by
// the hatch engine through a stand-in for the data linkage.
#pragma once
#include "core/objects/ObjectShell.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "tests/document/DocFixture.h"
#include "thematic/ThemeDataAccess.h"
#include "thematic/HatchMap.h"
#include "view/ImagingTable.h"
#include "view/gdc.h"
#include <map>
#include <memory>
#include <vector>

// Each added area is created in the document's last layer, and its value goes into a map keyed by
// the object. The engine's lookups reach that map through the function table kAccess, so no
// worksheet is needed. The table's functions capture nothing and cannot know the fixture, which is
// why the list and the values are static. Fixtures therefore share them, and two must not be alive
// at once.
struct HatchFixture : DocFixture {
    HatchFixture() : DocFixture(1000)
    {
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        InstallDrawableHost();
        layer = doc->m_layers.GetLastLayer();
        s_list = layer->GetObjectList();
        s_list->m_dwShowMask = 0xFFFF;
        shell.getCurrentLayerList = []() { return s_list; };
        SetObjectShell(&shell);
        // The static containers outlive a fixture. Without clearing, a new object at a reused
        // address would inherit a value from an earlier test.
        s_values.clear();
        s_columnCells.clear();
        SetThemeDataAccess(&kAccess);
    }
    // Both pointers are withdrawn here because shell is a member and ends with the fixture.
    ~HatchFixture()
    {
        SetThemeDataAccess(NULL);
        SetObjectShell(NULL);
    }

    // A square area of side size at (x, y) with a value, or none.
    DL_Area* AddArea(double x, double y, double size, const double* value, FILLBUNDLE fill = {0x808080, 0xFFFFFF, 2, -2, 1.0f})
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        // The first corner is repeated as the fifth point to close the ring.
        const tagGPOINT corners[5] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
        for (int i = 0; i < 5; ++i)
            v[i] = corners[i];
        const LINEBUNDLE line = {0, 0, 0, 0};
        DL_Area* area = CreateArea(layer->GetObjectList(), 0, v, 5, NULL, 1, &line, &fill, 3);
        // An area without a value gets no map entry, so the lookup for it returns FALSE rather
        // than a number.
        if (area && value)
            s_values[area] = *value;
        return area;
    }
    void AddValues(const std::vector<double>& values)
    {
        double x = 0;
        for (double v : values) {
            // NaN is the one value unequal to itself, so it makes an area without a value. For {3,
            // NaN, 5} the squares start at x = 0, 20 and 40, with gaps of 10, and the middle one
            // has no data.
            AddArea(x, 0, 10, v == v ? &v : NULL);
            x += 20;
        }
    }
    // A hatch block of n ranges of the type, flags and specials.
    static std::unique_ptr<ThematicBlock> Block(int n, int rangeType, int flags = 0, int noData = 0, int others = 0)
    {
        // This local block only carries the settings; the caller owns the block that
        // ResizeHatchBlock returns.
        ThematicBlock header(MAP_HATCH, sizeof(HatchBlock));
        header.Hatch()->h.tag = 100;
        header.Hatch()->h.flags = (uint8_t)flags;
        header.Hatch()->h.column = 1;
        header.Hatch()->rangeType = (uint16_t)rangeType;
        header.Hatch()->width = 250;
        zvc::InitFillBundle(header.Hatch()->minFill, 0xFF0000, 0xFFFFFF, 2, -2, 1.0f);
        zvc::InitFillBundle(header.Hatch()->maxFill, 0x0000FF, 0xFFFFFF, 2, -2, 1.0f);
        return std::unique_ptr<ThematicBlock>(ResizeHatchBlock(&header, n, noData, others));
    }

    QNWksDoc* sheet = (QNWksDoc*)&s_values;   // never read: the stand-in answers for it
    PlotLayer* layer;
    ObjectShell shell = {};
    static inline DisplayList* s_list;
    static inline std::map<DisplayObject*, double> s_values;
    // Column 1's cells for global data; NaN is a cell that is not a number.
    static inline std::vector<double> s_columnCells;

    // The functions are matched to the fields by position, so their order must follow the
    // declaration of ThemeDataAccess.
    static inline const ThemeDataAccess kAccess = {
        [](DisplayObject* object, QNWksDoc*, int, int column, double* out, int, int) -> BOOL {
            auto it = s_values.find(object);
            if (column != 1 || it == s_values.end())
                return FALSE;
            *out = it->second;
            return TRUE;
        },
        [](QNWksDoc*, int* first, int* last) -> BOOL {
            *first = 1;
            *last = 1000;
            return TRUE;
        },
        [](QNWksDoc*, int column, int* first, int* last) -> BOOL {
            if (column != 1 || s_columnCells.empty())
                return FALSE;
            *first = 1;
            *last = (int)s_columnCells.size();
            return TRUE;
        },
        [](QNWksDoc*, int row, int column, double* out) -> BOOL {
            // Rows count from 1 and the vector from 0. With cells {4, NaN}, row 1 gives 4, while
            // row 2 fails as not a number and row 3 as out of range.
            if (column != 1 || row < 1 || row > (int)s_columnCells.size() || s_columnCells[row - 1] != s_columnCells[row - 1])
                return FALSE;
            *out = s_columnCells[row - 1];
            return TRUE;
        },
    };
};
