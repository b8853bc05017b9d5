/*
 * Checks that the map types from MAP_BASE to MAP_FLOW each have a table of their own, and that
 * after InstallThematicMaps the document side's lookup returns those same tables.
 */
#include <catch2/catch.hpp>
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "tests/view/MapViewFixture.h"
#include "thematic/MapTypes.h"

TEST_CASE("Each of the ten map types has its table; no other value has one", "[thematic]")
{
    for (WORD type = MAP_BASE; type <= MAP_FLOW; ++type) {
        CAPTURE(type);
        CHECK(GetThematicMapOps(type) != NULL);
        for (WORD other = MAP_BASE; other < type; ++other)
            CHECK(GetThematicMapOps(type) != GetThematicMapOps(other));
    }
    for (WORD type : {(WORD)0, (WORD)100, (WORD)1079, (WORD)1090, (WORD)0xFFFF})
        CHECK(GetThematicMapOps(type) == NULL);
}

TEST_CASE("Installed, the engine is the table the layers' dispatchers ask", "[thematic]")
{
    MapViewFixture f;
    InstallThematicMaps();
    for (WORD type = MAP_BASE; type <= MAP_FLOW; ++type)
        CHECK(GetMapTypeOps(type) == GetThematicMapOps(type));
    CHECK(GetMapTypeOps(1090) == NULL);
    // The theme symbol extent starts empty; without an object there is none.
    PlotLayer* layer = f.doc->m_layers.GetLastLayer();
    const ThemeTable& themes = GetThemeTable();
    REQUIRE(themes.getThemeSymbolExtent != nullptr);
    // Starts as a valid rectangle, so left > right afterwards proves that the call emptied it even
    // though it returned FALSE.
    RECT out = {1, 1, 2, 2};
    CHECK_FALSE(themes.getThemeSymbolExtent(NULL, layer, &out));
    CHECK(out.left > out.right);
    // The theme table is global and would otherwise stay installed for later cases.
    SetThemeTable(NULL);
}
