/*
 * Checks TransferSelectionToLayer on a document with two layers: three selected areas, each with a
 * PID label, start on the source layer and are moved or copied to the target. The fixture builds
 * that scene, and Save() turns the document into bytes with the selection flags stripped, so
 * states before a transfer, after it, after Undo and after Redo can be compared byte by byte.
 * Other sections cover stacking order and refused targets. Catch2 builds the fixture anew for each
 * section, so none sees another's changes.
 */
#include <catch2/catch.hpp>
#include "ListFixture.h"
#include "LayerTestSupport.h"
#include "document/AttribTables.h"
#include "document/LayerList.h"
#include "document/LayerTransfer.h"
#include "document/UndoEntries.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include <cstring>

namespace {

// A closed square ring in a block the area takes over.
tagGPOINT* Ring(double l, double t, double r, double b)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    memcpy(v, p, sizeof p);
    return v;
}

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

struct TransferFixture : ListFixture {
    TransferFixture()
    {
        target = doc->m_layers.AddNewLayer(doc.get(), "Roads");
        target->GetObjectList()->m_dwShowMask = 0xFFFF;
        // Puts the source layer back as the current one, whichever AddNewLayer left current,
        // because the fixture's areas and their selection belong to it.
        doc->m_layers.m_pCurrent = layer;
        FONTBUNDLE font = {};
        font.height = 12;
        for (int i = 0; i < 3; ++i) {
            const int x = i * 200;
            tagGPOINT* v = Ring(x, 0, x + 100, 100);
            DL_Area* area = CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 3);
            REQUIRE(area);
            char pid[8];
            snprintf(pid, sizeof pid, "P%d", i);
            REQUIRE(CreateIDLabel(list, area, pid, DO_PID, 0.0, LABEL_CENTER, NULL, &font));
            // The flag goes straight into m_flags, bypassing Select, so the list has to be told
            // afterwards with MarkStale that its selection data is out of date. The labels stay
            // unflagged: three objects are selected, yet six are transferred.
            area->m_flags |= DOF_SELECTED;
        }
        list->MarkStale(DLS_SELECTION_STALE);
    }
    // The map file without the selection flags (Undo deselects the current layer).
    Bytes Save()
    {
        // The whole flag byte of each object is kept beside its pointer and put back after the
        // store, so a save in the middle of a test leaves the selection as it was.
        std::vector<std::pair<DisplayObject*, BYTE>> flags;
        for (POSITION at = doc->m_layers.GetHeadPosition(); at;) {
            DisplayList* l = doc->m_layers.GetNextLayer(at)->GetObjectList();
            for (POSITION pos = l->GetHeadPosition(); pos;) {
                DisplayObject* o = l->GetNextObject(pos);
                flags.push_back({o, o->m_flags});
                o->m_flags &= ~DOF_SELECTED;
            }
        }
        CAttribTables tables("memory.zvm");
        CLoadContextScope scope(doc.get(), &tables);
        Bytes bytes = StoreForDoc(doc.get(), [&](CArchive& ar) { doc->Serialize(ar); });
        for (const auto& f : flags)
            f.first->m_flags = f.second;
        return bytes;
    }
    static int Count(DisplayList* l, BOOL (DisplayObject::*test)() const)
    {
        int n = 0;
        for (POSITION pos = l->GetHeadPosition(); pos;)
            n += (l->GetNextObject(pos)->*test)() ? 1 : 0;
        return n;
    }
    PlotLayer* target;
};

} // namespace

TEST_CASE_METHOD(TransferFixture, "Moving and copying a selection to another layer, with undo", "[transfer]")
{
    DisplayList* to = target->GetObjectList();
    const Bytes before = Save();

    SECTION("A move leaves the copies unselected on top of the target and nothing on the source")
    {
        REQUIRE(TransferSelectionToLayer(layer, target, TRUE));
        CHECK(list->GetCount() == 0);
        CHECK(to->GetCount() == 6);
        CHECK(Count(to, &DisplayObject::IsSelected) == 0);
        CHECK(Count(to, &DisplayObject::IsPIDLabel) == 3);
        for (POSITION pos = to->GetHeadPosition(); pos;) {
            DisplayObject* o = to->GetNextObject(pos);
            if (o->IsPIDLabel()) {
                // The slot must hold the area on the target list. A label still tied to its source
                // area would have an owner whose m_pOwner is not this list.
                DisplayObject** owner = GetLabelOwnerSlot(o);
                REQUIRE(owner);
                CHECK(*owner);
                CHECK((*owner)->m_pOwner == to);
            }
        }
        CHECK(doc->IsModified());
        const Bytes after = Save();
        CHECK(after != before);

        // One step back restores the source and leaves no duplicates in the target.
        REQUIRE(Undo());
        CHECK(to->GetCount() == 0);
        CHECK(list->GetCount() == 6);
        CHECK(Save() == before);
        REQUIRE(Redo());
        CHECK(Save() == after);
        REQUIRE(Undo());
        CHECK(Save() == before);
    }

    SECTION("A copy keeps the source's selection and can be undone")
    {
        REQUIRE(TransferSelectionToLayer(layer, target, FALSE));
        CHECK(list->GetCount() == 6);
        CHECK(list->GetSelectedCount() == 3);
        CHECK(to->GetCount() == 6);
        CHECK(Count(to, &DisplayObject::IsSelected) == 0);
        const Bytes after = Save();
        REQUIRE(Undo());
        CHECK(to->GetCount() == 0);
        CHECK(Save() == before);
        REQUIRE(Redo());
        CHECK(Save() == after);
    }

    SECTION("The objects go on top of what the target holds")
    {
        tagGPOINT* v = Ring(0, 500, 50, 550);
        DL_Area* existing = CreateArea(to, 0, v, 5, NULL, 1, &kLine, &kFill, 3);
        REQUIRE(existing);
        REQUIRE(TransferSelectionToLayer(layer, target, FALSE));
        // One existing area plus three areas and three labels make seven. The head of the list is
        // the bottom of the stack, so finding the old area there shows that the new objects came
        // after it.
        CHECK(to->GetCount() == 7);
        POSITION head = to->GetHeadPosition();
        CHECK(to->GetNextObject(head) == existing);
    }

    SECTION("The layer itself or no layer is refused")
    {
        CHECK_FALSE(TransferSelectionToLayer(layer, layer, TRUE));
        CHECK_FALSE(TransferSelectionToLayer(layer, NULL, TRUE));
        CHECK(Save() == before);
        // A refusal must leave no undo record behind, as well as unchanged bytes.
        CHECK(doc->m_pUndoStack == NULL);
    }
}
