/*
 * Drives the combined listener table with two stub listeners: their void members append to
 * g_heard, so the string shows who was called and in what order, while getPropertyRow answers by
 * its return value. The table is fetched once by reference and is expected to follow later
 * additions and removals. Both sections start from the state that the common part builds, and both
 * listeners must leave at the end because they are locals of the test.
 */
#include "core/objects/DocumentEvents.h"
#include <catch2/catch.hpp>
#include <string>

namespace {

std::string g_heard;

// Only compared by address and never dereferenced here, so no real object is needed.
DisplayObject* const kObject = reinterpret_cast<DisplayObject*>(0x10);

} // namespace

TEST_CASE("Every registered listener hears an event; a member nobody has stays NULL")
{
    DocumentListener shell = {}, data = {};
    shell.refreshPropertyBar = [](CPlotDoc*) { g_heard += "shell;"; };
    shell.getPropertyRow = [](DisplayList*, DisplayObject*) { return -1; };
    data.refreshPropertyBar = [](CPlotDoc*) { g_heard += "data;"; };
    data.onDataListChanged = [](CPlotDoc*, DisplayObject*) { g_heard += "list;"; };
    data.getPropertyRow = [](DisplayList*, DisplayObject* o) { return o == kObject ? 7 : -1; };
    g_heard.clear();
    CHECK(GetDocumentEvents().refreshPropertyBar == nullptr);

    AddDocumentListener(&shell);
    AddDocumentListener(&data);
    AddDocumentListener(&shell);   // once only
    const DocumentListener& events = GetDocumentEvents();
    REQUIRE(events.refreshPropertyBar != nullptr);
    events.refreshPropertyBar(NULL);
    CHECK(g_heard == "shell;data;");
    CHECK(events.onObjectShown == nullptr);
    // The first listener's row that is not -1.
    CHECK(events.getPropertyRow(NULL, kObject) == 7);
    // With kObject the shell's -1 is passed over for data's 7; with NULL both answer -1, and so
    // does the table.
    CHECK(events.getPropertyRow(NULL, NULL) == -1);

    SECTION("a listener that leaves hears nothing more")
    {
        RemoveDocumentListener(&data);
        g_heard.clear();
        events.refreshPropertyBar(NULL);
        CHECK(g_heard == "shell;");
        CHECK(events.onDataListChanged == nullptr);
    }
    SECTION("adding a listener again takes its changed members")
    {
        shell.onObjectShown = [](CPlotDoc*, DisplayObject*, BOOL) { g_heard += "shown;"; };
        AddDocumentListener(&shell);
        g_heard.clear();
        REQUIRE(events.onObjectShown != nullptr);
        events.onObjectShown(NULL, NULL, TRUE);
        CHECK(g_heard == "shown;");
    }
    RemoveDocumentListener(&shell);
    // After the first section data has already left, so this also covers removing a listener
    // twice.
    RemoveDocumentListener(&data);
    CHECK(GetDocumentEvents().refreshPropertyBar == nullptr);
}
