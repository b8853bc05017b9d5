// A current layer to edit, with builders for areas and curves from literal vertices.
#pragma once
#include <catch2/catch.hpp>
#include "tests/document/ListFixture.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/geom/GeomRect.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "document/undo.h"
#include <ostream>
#include <vector>

namespace zvs {
// Catch2 prints operands through stream insertion, so a failed comparison of vertices shows
// coordinates.
inline std::ostream& operator<<(std::ostream& out, const tagGPOINT& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}
} // namespace zvs

struct EditFixture : ListFixture {
    // The limit is read before the body raises it to 16384, and the destructor puts it back,
    // because the setting outlives the fixture.
    EditFixture() : savedLimit(CAppSettings::GetMaxVertexCount()) { CAppSettings::SetMaxVertexCount(0x4000); }
    ~EditFixture() { CAppSettings::SetMaxVertexCount(savedLimit); }

    // Contours given one after another, each closed by its caller.
    DL_Area* Area(const char* name, const std::vector<std::vector<tagGPOINT>>& contours)
    {
        // Two squares of five points become one run of 10 vertices with the sizes {5, 5}. A single
        // contour passes a NULL size array, and its length is the vertex count alone.
        std::vector<tagGPOINT> all;
        std::vector<UINT> counts;
        for (const auto& c : contours) {
            all.insert(all.end(), c.begin(), c.end());
            counts.push_back((UINT)c.size());
        }
        tagGPOINT* v = (tagGPOINT*)MemAlloc(all.size() * sizeof(tagGPOINT));
        std::copy(all.begin(), all.end(), v);
        UINT* sizes = NULL;
        if (counts.size() > 1) {
            sizes = (UINT*)MemAlloc(counts.size() * sizeof(UINT));
            std::copy(counts.begin(), counts.end(), sizes);
        }
        DL_Area* a = CreateArea(list, 0, v, (UINT)all.size(), sizes, (WORD)counts.size(), &line, &fill, 1);
        REQUIRE(a);
        names.push_back({a, name});
        return a;
    }
    DL_Curve* Curve(const char* name, const std::vector<tagGPOINT>& points)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
        std::copy(points.begin(), points.end(), v);
        DL_Curve* c = CreateCurve(list, v, (UINT)points.size(), &line, NULL, 1);
        REQUIRE(c);
        names.push_back({c, name});
        return c;
    }
    // Both labels are set inside one undo scope, which adds to the document's history, so a test
    // reads its undo count after calling this.
    void LabelIds(DisplayObject* owner, const char* pid, const char* sid)
    {
        CUndoScope scope(IDS_UNDO_EDIT_PROPERTIES);
        const CString p(pid), s(sid);
        SetIDLabelText(layer, owner, &p, TRUE, FALSE);
        SetIDLabelText(layer, owner, &s, FALSE, FALSE);
        scope.End(TRUE);
    }
    void SelectOnly(std::initializer_list<DisplayObject*> objects)
    {
        // The earlier selection goes first, and the statistics are refreshed once after the last
        // object rather than per object.
        list->DeselectAll(FALSE);
        for (DisplayObject* o : objects)
            o->Select(FALSE, FALSE, FALSE, FALSE);
        list->RefreshSelectionStats();
    }
    // The list's objects without their ID labels, head first.
    std::vector<DisplayObject*> Objects() const
    {
        std::vector<DisplayObject*> out;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* o = list->GetNextObject(pos);
            if (!o->IsIDLabel())
                out.push_back(o);
        }
        return out;
    }
    // A missing label gives "-", which keeps it apart from a label whose text is empty. The cast
    // is unchecked, so pass ID labels only.
    static CString Text(DisplayObject* label) { return label ? static_cast<DL_Text*>(label)->m_text : CString("-"); }
    static std::vector<tagGPOINT> Vertices(const DL_Area* a)
    {
        // The vertices of all contours come back as one run, without the boundaries between them.
        return std::vector<tagGPOINT>(a->m_pVertices, a->m_pVertices + a->m_nVertices);
    }

    LINEBUNDLE line = {RGB(0, 0, 255), 0, 0, 0};
    FILLBUNDLE fill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};
    int savedLimit;
};

// Five points, the last repeating the first: Square(20, 20, 10) runs (20, 20), (30, 20), (30, 30),
// (20, 30), (20, 20). Tests that need the other direction reverse it.
inline std::vector<tagGPOINT> Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}
