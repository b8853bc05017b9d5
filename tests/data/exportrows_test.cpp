// The linked data an export writes: the worksheet's columns as numbers with their decimals or as
// texts, and for each object the values of the row its PID finds, or none.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "data/ExportRows.h"
#include "libs/zviload/ExportTable.h"

#include <string>

TEST_CASE("Each exported object carries its own PID's row; one without a row carries none", "[export]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({{"PID", "Name", "Count", "Rate"},
                                  {"b", "Beta", "12", "0.5"},
                                  {"a", "Alpha", "-3", "2.25"},
                                  {"c", "", "7", "x"}});
    DataFixture::Link(layer, sheet);
    DisplayObject* objects[] = {DataFixture::AddArea(layer, "a", 0), DataFixture::AddArea(layer, "zz", 1),
                                DataFixture::AddArea(layer, "b", 2), DataFixture::AddArea(layer, "", 3),
                                DataFixture::AddArea(layer, "PID", 4)};
    CExportTable table;
    FillExportRows(layer, objects, 5, &table);

    const std::vector<ExportColumn>& columns = table.GetColumns();
    REQUIRE(columns.size() == 4);
    CHECK(std::string(columns[0].title) == "PID");
    CHECK(columns[0].type == 'C');
    CHECK(std::string(columns[1].title) == "Name");
    CHECK(columns[1].type == 'C');
    CHECK(columns[1].width == 5);
    CHECK(columns[2].type == 'N');
    CHECK(columns[2].decimals == 0);
    CHECK(columns[2].width == 2);
    // A text among the numbers makes the column a text column.
    CHECK(columns[3].type == 'C');

    const ExportValue* a = table.RowOf(0);
    REQUIRE(a != NULL);
    CHECK(std::string(a[0].text) == "a");
    CHECK(std::string(a[1].text) == "Alpha");
    CHECK(a[2].kind == ZVX_VALUE_NUMBER);
    CHECK(a[2].number == -3);
    CHECK(std::string(a[3].text) == "2.25");
    const ExportValue* b = table.RowOf(2);
    REQUIRE(b != NULL);
    CHECK(std::string(b[1].text) == "Beta");
    CHECK(b[2].number == 12);
    // No row for an unknown PID, no PID, or a PID equal to the header's text.
    CHECK(table.RowOf(1) == NULL);
    CHECK(table.RowOf(3) == NULL);
    CHECK(table.RowOf(4) == NULL);

    SECTION("numbers keep the most decimals any of them has")
    {
        QNWksDoc* rates = f.NewSheet({{"PID", "Rate"}, {"a", "1.5"}, {"b", "100.125"}, {"c", "-7"}});
        DataFixture::Link(layer, rates);
        FillExportRows(layer, objects, 5, &table);
        REQUIRE(table.GetColumns().size() == 2);
        CHECK(table.GetColumns()[1].type == 'N');
        CHECK(table.GetColumns()[1].decimals == 3);
        CHECK(table.GetColumns()[1].width == 7);
        CHECK(table.RowOf(0)[1].number == 1.5);
        CHECK(table.RowOf(2)[1].number == 100.125);
    }
}
