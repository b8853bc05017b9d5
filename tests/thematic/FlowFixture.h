// A current map document whose last layer holds horizontal curves with values of their own, read
// by the flow engine through the hatch engine's stand-in for the data linkage.
#pragma once
#include "HatchFixture.h"
#include "core/objects/curve.h"
#include "thematic/FlowMap.h"

struct FlowFixture : HatchFixture {
    // A curve from (x, y) to (x + length, y) with its own thin red line and a value, or none.
    DL_Curve* AddCurve(double x, double y, double length, const double* value)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
        v[0] = {x, y};
        v[1] = {x + length, y};
        DL_Curve* curve = CreateCurve(layer->GetObjectList(), v, 2, &kOwnLine, NULL, 1);
        if (curve && value)
            s_values[curve] = *value;
        return curve;
    }
    // A flow block on column 1 of the widths, range, flags and line.
    static std::unique_ptr<ThematicBlock> Block(int minWidth, int maxWidth, double minimum, double maximum, int flags = 0)
    {
        std::unique_ptr<ThematicBlock> block(new ThematicBlock(MAP_FLOW, sizeof(FlowBlock)));
        FlowBlock* b = block->Flow();
        b->h.tag = 108;
        b->h.flags = (uint8_t)flags;
        b->h.column = 1;
        b->minWidth = minWidth;
        b->maxWidth = maxWidth;
        b->dataMin = minimum;
        b->dataMax = maximum;
        b->line = kFlowLine;
        b->endSize = 1.0;
        return block;
    }
    void Install(std::unique_ptr<ThematicBlock> block)
    {
        delete layer->m_pThematic;
        layer->m_wMapType = MAP_FLOW;
        layer->m_pThematic = block.release();
        layer->m_pWorksheet = sheet;
    }
    FlowBlock* B() { return layer->m_pThematic->Flow(); }
    ~FlowFixture() { layer->m_pWorksheet = NULL; }

    static inline const LINEBUNDLE kOwnLine = {RGB(255, 0, 0), 0, 2, 0};
    static inline const LINEBUNDLE kFlowLine = {RGB(0, 0, 255), 0, 0, 0};
};
