// The rows of Modify Projection Settings: labels per type, reading back with the checks, the
// two forms of type 12 and Default.
#include "GeoTestSupport.h"
#include "core/services/error.h"
#include "geo/ProjParamRows.h"
#include "document/ProjDefaults.h"
#include <vector>

namespace {

// The type's stored defaults, with the type set as well, since the row functions choose their
// layout by it.
PROJPARAMS Record(int type)
{
    PROJPARAMS p;
    p.type = type;
    p.LoadDefaults(type);
    return p;
}

// The cell texts in row order, formatted as the dialog does, so a test can change one by its index
// and pass the whole list to ReadParameterRows.
std::vector<CString> Values(const PROJPARAMS& p)
{
    std::vector<CString> values;
    for (const ParamRowText& row : FillParameterRows(p, ProjDialogNumberFormat()))
        values.push_back(row.value);
    return values;
}

std::vector<std::string> Labels(const PROJPARAMS& p)
{
    std::vector<std::string> labels;
    for (const ParamRowText& row : FillParameterRows(p, ProjDialogNumberFormat()))
        labels.push_back((const char*)row.label);
    return labels;
}

// Runs f and tells whether it ended in a CUserException. The answer to the error box is scripted
// before f runs, so that the report does not wait for a user. MFC throws these exceptions by
// pointer, so the handler has to call Delete; exceptions of other types pass through and fail the
// test.
template <class F>
bool ThrowsInternalError(F f)
{
    CPromptScript script;
    script.AnswerDialog(IDD_ERRORBOX, nullptr);
    try {
        f();
    } catch (CUserException* e) {
        e->Delete();
        return true;
    }
    return false;
}

} // namespace

TEST_CASE("Each type shows its rows after the three common ones")
{
    CleanSettings clean;
    struct Row {
        int type;
        std::vector<std::string> extra;
    };
    // The extra rows begin at index 3, after the scale and the two false offsets; later tests rely
    // on these positions. Types 14 and 26 add nothing and so have three rows.
    const Row rows[] = {
        {1, {"Central Longitude", "Central Latitude"}},
        {2, {"Longitude Origin", "Latitude Origin", "Standard Parallel 1", "Standard Parallel 2"}},
        {3, {"Central Meridian"}},
        {6, {"Central Scale Factor", "Central Longitude", "Central Latitude"}},
        {13, {"Central Meridian", "Standard Parallel"}},
        {14, {}},
        {25, {"Central Scale factor", "Longitude of 1st Point", "Latitude of 1st Point", "Longitude of 2nd Point",
              "Latitude of 2nd Point"}},
        {26, {}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.type);
        std::vector<std::string> expected = {"Scale", "False Easting(m)", "False Northing(m)"};
        expected.insert(expected.end(), row.extra.begin(), row.extra.end());
        CHECK(Labels(Record(row.type)) == expected);
    }
    // These types have no parameter rows at all, so asking for them is treated as a program error
    // and not as an empty list.
    for (int type : {0, 4, 9, 10})
        CHECK(ThrowsInternalError([type] { FillParameterRows(Record(type), ProjDialogNumberFormat()); }));
}

TEST_CASE("Type 12's azimuthal form shows the same longitude as the two-point form")
{
    CleanSettings clean;
    // Row 5 holds the first point's longitude in the nine-row form and the central longitude in
    // the ten-row form. An edit made in one must therefore show in the other.
    PROJPARAMS p = Record(12);
    p.azimuthalForm = 0;
    p.lonPoint1 = -101.5;
    std::vector<std::string> two = Labels(p);
    CHECK(two.size() == 9);
    CHECK(two[5] == "Longitude of 1st Point");
    std::vector<CString> values = Values(p);
    values[5] = "-99.25";
    // The form flag still selects the two-point layout here; switching it before reading back
    // would make nine values face a ten-row layout.
    ParamReadResult read = ReadParameterRows(values, &p);
    CHECK(read.ok);
    p.azimuthalForm = 1;
    std::vector<std::string> azimuthal = Labels(p);
    CHECK(azimuthal == std::vector<std::string>({"Scale", "False Easting(m)", "False Northing(m)",
                                                 "Use Azimuthal Form", "Central Scale factor", "Central Longitude",
                                                 "Central Latitude", "Azimuth (\xB0)", "Convert to Cartesian Coord",
                                                 "Apply Offset"}));
    // The edited -99.25 replaced the initial -101.5 in the record, and the other form reads the
    // same field.
    CHECK(Values(p)[5] == "-99.25");
    CHECK(Values(p)[3] == "Yes");
}

TEST_CASE("Yes/No rows of type 12 toggle instead of opening an editor")
{
    // Row 3 is Use Azimuthal Form, which is present in both layouts of type 12 and so toggles from
    // No as well.
    CHECK(IsYesNoRow(12, 3, "No"));
    CHECK_FALSE(IsYesNoRow(12, 8, "No"));
    CHECK(IsYesNoRow(12, 8, "Yes"));
    CHECK(IsYesNoRow(12, 9, "Yes"));
    // Row 7 of the azimuthal form is the azimuth, a number, so even the text Yes does not make it
    // a toggle. Type 25 has its scale factor in row 3 and has no toggle there.
    CHECK_FALSE(IsYesNoRow(12, 7, "Yes"));
    CHECK_FALSE(IsYesNoRow(25, 3, "Yes"));
}

TEST_CASE("Reading back refuses the values each type checks")
{
    CleanSettings clean;
    struct Row {
        int type;
        int row;
        const char* text;
        int messageId;   // 0: accepted
    };
    // Row 4 of type 1 is the central latitude: both poles are refused and 89.9 passes. Text
    // without a number reads as 0, which is why "abc" fails as a scale in row 0 but passes as a
    // false easting in row 1. Type 13's standard parallel may be 0.
    const Row rows[] = {
        {1, 4, "90", 5048},   {1, 4, "89.9", 0},   {1, 4, "-90", 5048}, {3, 0, "0", 5043},
        {3, 0, "abc", 5043},  {6, 3, "0", 5043},   {25, 3, "0", 5043},  {21, 4, "0", 5043},
        {13, 4, "0", 0},      {3, 1, "abc", 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.type, row.row, row.text);
        PROJPARAMS p = Record(row.type);
        std::vector<CString> values = Values(p);
        values[row.row] = row.text;
        ParamReadResult read = ReadParameterRows(values, &p);
        CHECK(read.ok == (row.messageId == 0));
        CHECK(read.messageId == row.messageId);
        // The row index names the offending cell, so it is compared just for refusals.
        if (row.messageId)
            CHECK(read.row == row.row);
    }
    PROJPARAMS p = Record(3);
    // A nonzero start shows that "east" is really stored as 0 and does not leave the old 55 in
    // place.
    p.falseEasting = 55;
    std::vector<CString> values = Values(p);
    values[1] = "east";
    REQUIRE(ReadParameterRows(values, &p).ok);
    CHECK(p.falseEasting == 0);
}

TEST_CASE("Standard parallels are checked together without a cell")
{
    CleanSettings clean;
    struct Row {
        int type;
        const char* first;
        const char* second;
        int messageId;
    };
    // The two types have opposite rules. Type 2 refuses parallels that cancel out, such as 30 and
    // -30, but takes equal ones; type 5 refuses equal ones but takes 30 and -30.
    const Row rows[] = {{2, "30", "-30", 5053}, {2, "30", "30", 0}, {5, "30", "30", 5054}, {5, "30", "-30", 0}};
    for (const Row& row : rows) {
        CAPTURE(row.type, row.first, row.second);
        PROJPARAMS p = Record(row.type);
        std::vector<CString> values = Values(p);
        values[5] = row.first;
        values[6] = row.second;
        ParamReadResult read = ReadParameterRows(values, &p);
        CHECK(read.messageId == row.messageId);
        // The fault lies in the pair, so no single cell is named: the row stays -1 for a refusal
        // as well as for success.
        CHECK(read.row == -1);
    }
}

TEST_CASE("A row count other than the type's is an internal error")
{
    CleanSettings clean;
    PROJPARAMS p = Record(14);
    std::vector<CString> values = Values(p);
    CHECK(values.size() == 3);
    // Type 14 has three rows; a fourth value means that the caller and the layout disagree, which
    // is reported as an internal error and not as bad input.
    values.push_back("1");
    CHECK(ThrowsInternalError([&] { ReadParameterRows(values, &p); }));
}

TEST_CASE("Default rewrites the type's rows from the store; type 12 keeps its layout and row 3")
{
    CleanSettings clean;
    PROJPARAMS p = Record(14);
    std::vector<CString> values = {"5", "6", "7"};
    DefaultParameterValues(&values, &p, ProjDialogNumberFormat());
    CHECK(values == Values(Record(14)));

    PROJPARAMS h = Record(12);
    // The record's form selects the nine-row layout, and Default has to fill that one even if the
    // stored defaults use the other form.
    h.azimuthalForm = 0;
    std::vector<CString> two = Values(h);
    // Rows 5 and 7 are the longitudes of the two points. They get values of their own so that a
    // row left untouched, or filled from the wrong field, is noticed.
    two[5] = "1";
    two[7] = "2";
    DefaultParameterValues(&two, &h, ProjDialogNumberFormat());
    CHECK(two.size() == 9);
    // Row 3 states which form the rows belong to; resetting it would make it contradict the nine
    // rows below it.
    CHECK(two[3] == "No");
    CHECK(two[5] == FormatProjNumber(ProjDialogNumberFormat(), Record(12).lonPoint1));
    CHECK(two[7] == FormatProjNumber(ProjDialogNumberFormat(), Record(12).lonPoint2));
}

TEST_CASE("The leading number of a text")
{
    struct Row {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: "-3e2x" gives -300,
    // and "1e" gives 1 because the exponent has no digits. The words "nan" and "inf", which strtod
    // would accept, count as no number and give 0.
    const Row rows[] = {{"12.5m", 12.5}, {"-3e2x", -300}, {" .5", 0.5}, {"abc", 0}, {"", 0},
                        {"nan", 0},      {"inf", 0},      {"1e", 1},    {"-", 0}};
    for (const Row& row : rows) {
        CAPTURE(row.text);
        // Exact comparison works because all these values have an exact binary form.
        CHECK(ReadLeadingNumber(row.text) == row.value);
    }
}
