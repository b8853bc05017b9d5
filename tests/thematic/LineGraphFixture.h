// A current map document whose last layer holds areas with values of their own, read by the line
// graph engine through the hatch engine's stand-in for the data linkage, and line graph blocks
// with solid fills and no outlines.
#pragma once
#include "HatchFixture.h"
#include "thematic/LineGraphMap.h"

struct LineGraphFixture : HatchFixture {
    // A line graph block on column 1 of the sizes (thousandths of an inch) and flags, no profile.
    static std::unique_ptr<ThematicBlock> Block(int width, int graphHeight, int baseHeight, int flags = 0)
    {
        std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_LINEGRAPH, sizeof(LineGraphBlock)));
        LineGraphBlock* b = block->LineGraph();
        b->h.tag = 107;
        b->h.flags = (uint8_t)flags;
        b->h.column = 1;
        b->width = width;
        b->graphHeight = graphHeight;
        b->baseHeight = baseHeight;
        b->graphFill = kGraphFill;
        b->profileFill = kProfileFill;
        b->graphLine = kNoLine;
        b->profileLine = kNoLine;
        return block;
    }
    void Install(std::unique_ptr<ThematicBlock> block)
    {
        delete layer->m_pThematic;
        layer->m_wMapType = MAP_LINEGRAPH;
        layer->m_pThematic = block.release();
        layer->m_pWorksheet = sheet;
    }
    // The installed block with its profile built from the layer's values.
    void InstallBuilt(std::unique_ptr<ThematicBlock> block, double lower = 0, double upper = 0)
    {
        Install(std::move(block));
        REQUIRE(BuildLineGraphProfile(layer, sheet, 0, layer->m_pThematic, lower, upper) >= 2);
    }
    // The layer emptied of its objects and their values.
    void ClearObjects()
    {
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;)
            delete list->GetNextObject(pos);
        list->RemoveAll();
        s_values.clear();
    }
    LineGraphBlock* B() { return layer->m_pThematic->LineGraph(); }
    const LineGraphPoint* Points() { return (const LineGraphPoint*)layer->m_pThematic->m_pTable; }
    ~LineGraphFixture() { layer->m_pWorksheet = NULL; }

    static inline const FILLBUNDLE kGraphFill = {RGB(0, 0, 255), RGB(255, 255, 255), 2, -2, 1.0f};
    static inline const FILLBUNDLE kProfileFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};
    static inline const FILLBUNDLE kNoFill = {0, RGB(255, 255, 255), 2, -1, 1.0f};
    static inline const LINEBUNDLE kNoLine = {0, 5, 0, 0};
};
