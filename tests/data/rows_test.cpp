// Row operations of map-side worksheets: deleting the rows no layer links, sorting the data
// rows below a header, the link tests and the column summaries.
#include <catch2/catch.hpp>

#include "DataFixture.h"
#include "data/LinkedRows.h"

#include <cmath>

namespace {

// The data rows 1 to last that the links leave out.
int Unlinked(const LinkedRows& linked, int last)
{
    // Row 0 is the header and is not counted; last is included.
    int n = 0;
    for (int row = 1; row <= last; row++)
        n += !linked.IsLinked(row);
    return n;
}

// Reads from row 0 to the last used row of the whole sheet, not of this column, so a column that
// ends early gives empty strings at its end. A sheet with no used range gives an empty vector.
std::vector<std::string> Column(QNWksDoc* sheet, int column)
{
    std::vector<std::string> texts;
    int r1 = 0, c1, r2 = -1, c2;
    if (!sheet->GetUsedRange(&r1, &c1, &r2, &c2))
        return texts;
    for (int row = 0; row <= r2; row++) {
        char text[256];
        sheet->GetFormattedText(row, column, text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}

} // namespace

TEST_CASE("Deleting unlinked rows keeps the header and the linked rows in order; one undo restores", "[rows]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    // Rows 2, 4 and 5 (b, c, d) will have objects; 1, 3 and 6 will not. Some linked rows have
    // empty cells, to show that a gap in the data does not get a row deleted.
    QNWksDoc* sheet = f.NewSheet({ { "PID", "POP", "NAME" },
                                   { "x1", "1", "gone" },
                                   { "b", "2", "" },
                                   { "x2", "3", "gone too" },
                                   { "c", "", "Cee" },
                                   { "d", "5", "Dee" },
                                   { "x3", "6", "" } });
    DataFixture::Link(layer, sheet);
    // The areas are added in another order than the rows, so the result b, c, d proves that the
    // sheet's order is kept and not that of the objects.
    for (const char* pid : { "d", "b", "c" })
        DataFixture::AddArea(layer, pid);
    // Row 0 is all text over columns 0 to 2 and passes as a header; row 1 has a number in POP and
    // does not.
    CHECK(sheet->IsHeaderRow(0, 0, 2));
    CHECK_FALSE(sheet->IsHeaderRow(1, 0, 2));
    CHECK(LinkedRows(sheet).IsLinked(2));
    CHECK_FALSE(LinkedRows(sheet).IsLinked(1));
    CHECK(LinkedRows(sheet, layer).IsLinked(4));
    CHECK(Unlinked(LinkedRows(sheet, layer), 6) == 3);
    // With and without a layer the count is the same, because this layer is the only one linked to
    // the sheet.
    CHECK(Unlinked(LinkedRows(sheet), 6) == 3);

    REQUIRE(sheet->DeleteUnlinkedRows());
    CHECK(Column(sheet, 0) == std::vector<std::string>{ "PID", "b", "c", "d" });
    CHECK(Column(sheet, 1) == std::vector<std::string>{ "POP", "2", "", "5" });
    CHECK(Column(sheet, 2) == std::vector<std::string>{ "NAME", "", "Cee", "Dee" });
    // The links must follow the rows to their new places: all of rows 1 to 3 are still linked
    // after the deletion.
    CHECK(Unlinked(LinkedRows(sheet, layer), 3) == 0);

    // Three separate rows were removed, yet one undo has to bring all of them back in their old
    // positions.
    REQUIRE(WksLibrary().engine->undo(sheet->GetSheet()));
    CHECK(Column(sheet, 0) == std::vector<std::string>{ "PID", "x1", "b", "x2", "c", "d", "x3" });
    CHECK(Column(sheet, 2) == std::vector<std::string>{ "NAME", "gone", "", "gone too", "Cee", "Dee", "" });
    CHECK_FALSE(f.NewSheet({})->DeleteUnlinkedRows());
}

TEST_CASE("Sorting by a column leaves a header row in place and the sheet unmodified", "[rows]")
{
    DataFixture f;
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> sorted;
    } cases[] = {
        { "a title row stays on top", { { "ID", "X" }, { "c", "1" }, { "a", "2" }, { "b", "3" } },
          { "ID", "a", "b", "c" } },
        { "a first row with a number is data", { { "c", "1" }, { "a", "2" }, { "b", "3" } }, { "a", "b", "c" } },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        QNWksDoc* sheet = f.NewSheet(c.rows);
        // The flag is set beforehand, so finding it clear afterwards shows that the sort itself
        // resets it.
        sheet->SetModifiedFlag(TRUE);
        CHECK(sheet->SortByColumn(0));
        // In the second case the first row holds a 1, so it is sorted as data and c moves from the
        // top to the bottom.
        CHECK(Column(sheet, 0) == c.sorted);
        CHECK_FALSE(sheet->IsModified());
        delete sheet;
    }
}

TEST_CASE("Column summaries count the numbers of a column", "[rows]")
{
    DataFixture f;
    QNWksDoc* sheet = f.NewSheet({ { "V", "W", "X" }, { "2", "1", "7" }, { "4", "", "8" }, { "text", "3", "9" },
                                   { "6", "5", "" } });
    double lo, hi, mean, variance, deviation;
    // Column 0 holds V, 2, 4, text and 6; the two texts are passed over, which leaves three
    // numbers.
    CHECK(sheet->CountColumnNumbers(0, &lo, &hi) == 3);
    CHECK(lo == 2);
    CHECK(hi == 6);
    CHECK(sheet->ColumnStatistics(0, &lo, &hi, &mean, &variance, &deviation) == 3);
    CHECK(mean == 4);
    // This variance divides by n: the squares 4 + 0 + 4 over 3. The region statistics divide by n
    // - 1, so the two deviations are not interchangeable.
    CHECK(variance == Approx(8.0 / 3));
    CHECK(deviation == Approx(std::sqrt(8.0 / 3)));
    QNWksDoc* single = f.NewSheet({ { "5" } });
    // A lone number in row 0 counts as data, and one value gives a variance of 0 rather than a
    // failure.
    CHECK(single->ColumnStatistics(0, &lo, &hi, &mean, &variance, &deviation) == 1);
    CHECK(mean == 5);
    CHECK(variance == 0);
    CHECK(sheet->ColumnHasNumber(1));
    // Column 5 lies beyond the used columns and simply has no number.
    CHECK_FALSE(sheet->ColumnHasNumber(5));
    // Only the row 2, 1, 7 has a number in all three columns; each other row has a text or an
    // empty cell in one of them.
    CHECK(sheet->CountNumericTriples(0, 1, 2) == 1);
    RECT block;
    REQUIRE(sheet->GetUsedBlock(&block));
    // Right and bottom are the last used column and row themselves, so three columns and five rows
    // give 2 and 4, unlike the usual RECT, whose right and bottom lie outside.
    CHECK(block.left == 0);
    CHECK(block.top == 0);
    CHECK(block.right == 2);
    CHECK(block.bottom == 4);
    delete sheet;
    delete single;
}

TEST_CASE("The rows of the selected objects go to a new worksheet below the header", "[rows]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "PID", "POP" }, { "a", "1" }, { "b", "2" }, { "c", "3" } });
    DataFixture::Link(layer, sheet);
    DL_Area* c = DataFixture::AddArea(layer, "c", 0);
    DataFixture::AddArea(layer, "b", 1);
    DL_Area* a = DataFixture::AddArea(layer, "a", 2);
    c->Select(FALSE, FALSE, FALSE, FALSE);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    QNWksDoc* copy = CopySelectedRowsToNewWorksheet();
    REQUIRE(copy != NULL);
    // The rows come in the order of the objects in the layer, c before a, not in the order of the
    // source sheet; b is not selected and is left out.
    CHECK(Column(copy, 0) == std::vector<std::string>{ "PID", "c", "a" });
    CHECK(Column(copy, 1) == std::vector<std::string>{ "POP", "3", "1" });
    CHECK(CountViews(copy) == 1);
    copy->SetModifiedFlag(FALSE);
    a->Deselect(FALSE, FALSE, FALSE);
    c->Deselect(FALSE, FALSE, FALSE);
    // With nothing selected there is no new worksheet at all, not one with only a header.
    CHECK(CopySelectedRowsToNewWorksheet() == NULL);
}
