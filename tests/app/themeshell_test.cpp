// The theme services the shell installs: the worksheet link a layer takes for its theme.
#include "AppTestSupport.h"
#include "app/ThemeShell.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "thematic/ThemeServices.h"
#include <catch2/catch.hpp>

TEST_CASE("A theme applied again over the layer's own worksheet takes no second link", "[themeshell]")
{
    TestDoc t;
    InstallThemeServices();
    REQUIRE(GetThemeServices().linkDataSource != NULL);
    PlotLayer* layer = t.doc->m_layers.m_pCurrent;
    QNWksDoc first, second;
    first.AddLink();   // the dialog's own link
    second.AddLink();
    ThemeDataSource source = {};
    source.worksheet = &first;

    GetThemeServices().linkDataSource(layer, source);
    CHECK(layer->m_pWorksheet == &first);
    // One link is the test's own and the second is the one the layer takes.
    CHECK(first.GetLinkCount() == 2);
    for (int apply = 0; apply < 3; apply++)
        GetThemeServices().linkDataSource(layer, source);
    // The layer already points at this worksheet, so three more calls leave the count at 2, not 5.
    CHECK(first.GetLinkCount() == 2);

    source.worksheet = &second;
    GetThemeServices().linkDataSource(layer, source);
    CHECK(layer->m_pWorksheet == &second);
    CHECK(second.GetLinkCount() == 2);

    // The worksheets are locals built after the document and so destroyed before it; the layer
    // must not keep a pointer to either.
    layer->m_pWorksheet = NULL;
    // The services are shared state, so they are cleared for the tests that follow.
    SetThemeServices(NULL);
}
