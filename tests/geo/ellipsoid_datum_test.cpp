// The ellipsoid section's rules, and the Custom Datum Definition rows per method.
#include "GeoTestSupport.h"
#include "geo/DatumShiftRows.h"
#include "geo/EllipsoidSection.h"
#include "libs/zvproj/zvproj.h"
#include "ui/dlgutil.h"

namespace {
// The section writes its results through the three addresses it is given, so the tests read code,
// a and f straight from this struct. They are declared before the section so that they already
// hold their zeros when it is constructed.
struct Section {
    int32_t code = 0;
    double a = 0, f = 0;
    EllipsoidSection section{&code, &a, &f};
};
} // namespace

TEST_CASE("A user-defined ellipsoid starts from 6378137 below 1000 and enables its entries")
{
    Section s;
    // 999 lies just below the limit of 1000, so the axis is replaced, while the flattening of
    // 1/300 set below it is kept.
    s.a = 999;
    s.f = 1 / 300.0;
    s.section.SelectEllipsoid(0);
    const EllipsoidSectionControls& c = s.section.Controls();
    CHECK(s.a == 6378137.0);
    // The minor axis follows from the replaced major axis and the kept flattening: 6378137 less
    // 21260.46 gives about 6356876.54.
    CHECK(s.section.MinorAxis() == Approx(6378137.0 * (1 - 1 / 300.0)));
    CHECK(c.majorAxis);
    CHECK(c.minorAxis);
    CHECK(c.inverseRadio);
    CHECK_FALSE(c.inverseFlattening);
    CHECK(c.checkedRadio == 1);
    CHECK(c.inverseText == "300");

    // A coded ellipsoid overwrites both values with the library's own, hence the exact comparison,
    // and locks the entries again.
    s.section.SelectEllipsoid(ELLIPSOID_WGS84);
    CHECK(s.a == ZVProj::EllipsoidRadius(ELLIPSOID_WGS84));
    CHECK(s.f == ZVProj::EllipsoidFlattening(ELLIPSOID_WGS84));
    CHECK_FALSE(s.section.Controls().majorAxis);
    CHECK_FALSE(s.section.Controls().inverseRadio);
}

TEST_CASE("The fields' bounds: major axis 1000, minor axis a/100 to a, inverse flattening 1.010101")
{
    Section s;
    // This is above 1000, so the selection keeps it and the minor axis range becomes 64000 to
    // 6400000. The rows try 63999, one below the range, and its upper end itself.
    s.a = 6400000;
    s.section.SelectEllipsoid(0);
    struct Row {
        FieldBounds bounds;
        double value;
        bool accepted;
        int messageId;
    };
    const Row rows[] = {
        {s.section.MajorAxisBounds(), 999, false, 5045},
        {s.section.MajorAxisBounds(), 1000, true, 5045},
        {s.section.MinorAxisBounds(), 63999, false, 5051},
        {s.section.MinorAxisBounds(), 6400000, true, 5051},
        {s.section.InverseFlatteningBounds(), 1, false, 5045},
        {s.section.InverseFlatteningBounds(), 1.010101, true, 5045},
    };
    for (const Row& row : rows) {
        CAPTURE(row.value);
        CHECK(bool(ValueInRange(row.value, row.bounds.mode, row.bounds.min, row.bounds.max)) == row.accepted);
        // The message depends on the bounds' mode alone, so it is checked for accepted values too.
        CHECK(ValidationMessageId(row.bounds.mode) == row.messageId);
    }
}

TEST_CASE("Minor axis, major axis and inverse flattening keep each other consistent")
{
    Section s;
    s.a = 6378137;
    s.f = 1 / 298.0;
    s.section.SelectEllipsoid(0);

    // Equal axes make a sphere. Its flattening is 0 and has no inverse, so that choice is switched
    // off.
    s.section.SetMinorAxis(6378137);
    CHECK(s.f == 0);
    CHECK_FALSE(s.section.Controls().inverseRadio);
    CHECK_FALSE(s.section.Controls().inverseFlattening);

    // The difference of 21385 over 6378137 gives a flattening of about 1/298.25, so the inverse
    // can be chosen again.
    s.section.SetMinorAxis(6356752);
    CHECK(s.f == Approx(1 - 6356752 / 6378137.0));
    CHECK(s.section.Controls().inverseRadio);

    s.section.SetMajorAxis(6400000);   // larger: flattening kept, minor axis not recomputed
    // The flattening still belongs to the former axis of 6378137; worked out from 6400000 it would
    // be about 0.00676.
    CHECK(s.f == Approx(1 - 6356752 / 6378137.0));
    CHECK(s.section.MinorAxis() == 6356752);

    s.section.SetMajorAxis(6000000);   // below the minor axis: pulls it down, no flattening
    CHECK(s.section.MinorAxis() == 6000000);
    CHECK(s.f == 0);
    CHECK(s.section.Controls().minorText == "6000000");
    CHECK_FALSE(s.section.Controls().inverseRadio);

    // From the sphere of 6000000 this gives a minor axis of 5980000.
    s.section.SetInverseFlattening(300);
    CHECK(s.f == Approx(1 / 300.0));
    CHECK(s.section.MinorAxis() == Approx(6000000 * (1 - 1 / 300.0)));

    // The two choices exclude each other: the entry of the one chosen is enabled and the other is
    // locked.
    s.section.ChooseInverseFlattening();
    CHECK(s.section.Controls().inverseFlattening);
    CHECK_FALSE(s.section.Controls().minorAxis);
    s.section.ChooseMinorAxis();
    CHECK(s.section.Controls().minorAxis);
    CHECK_FALSE(s.section.Controls().oneOver);
}

TEST_CASE("Method entries map to method codes and back")
{
    const struct {
        int index;
        const char* name;
        int method;
    } rows[] = {{0, "Molodensky", 3}, {1, "Bursa/Wolfe", 2}, {2, "Not Applicable", 0}};
    for (const auto& row : rows) {
        CHECK(std::string(DatumMethodName(row.index)) == row.name);
        CHECK(DatumMethodOfIndex(row.index) == row.method);
        CHECK(DatumMethodIndex(row.method) == row.index);
    }
    // Method 1 has no entry and index -1 stands for no selection; both lookups answer -1.
    CHECK(DatumMethodIndex(1) == -1);
    CHECK(DatumMethodOfIndex(-1) == -1);
}

TEST_CASE("Shift rows per method come from the record and read back into it")
{
    DATUMPARAMS d = {};
    d.method = 3;
    d.deltaX = -8;
    d.rotY = 0.5;
    d.scaleFactor = 1.000002;
    d.pmShift = 2.5;
    LabelFormat format = ProjDialogNumberFormat();
    std::vector<ParamRowText> molodensky = FillShiftRows(0, d, format);
    REQUIRE(molodensky.size() == 4);
    CHECK(molodensky[3].label == "PM Shift(dec.deg)");
    CHECK(molodensky[0].value == "-8");
    // The first argument is the list index, not the method code: this record's method is still 3,
    // yet index 1 yields the eight Bursa/Wolfe rows.
    std::vector<ParamRowText> bursa = FillShiftRows(1, d, format);
    REQUIRE(bursa.size() == 8);
    CHECK(bursa[4].label == "Y Rotation(arc sec)");
    CHECK(bursa[4].value == "0.5");
    CHECK(bursa[6].label == "Scale Factor");
    CHECK(FillShiftRows(2, d, format).empty());
    CHECK(FillShiftRows(-1, d, format).empty());

    // Text that is no number reads as 0 in a shift row, so "x3" does not fail the read.
    std::vector<CString> values = {"1", "2", "x3", "4", "5", "6", "1.5", "7"};
    REQUIRE(ReadShiftRows(1, values, &d).ok);
    CHECK(d.deltaZ == 0);
    CHECK(d.rotX == 4);
    CHECK(d.scaleFactor == 1.5);
    CHECK(d.pmShift == 7);

    // The scale factor is stricter than the shifts: zero or text is refused, and the result names
    // row 6.
    for (const char* scale : {"0", "abc"}) {
        values[6] = scale;
        ParamReadResult read = ReadShiftRows(1, values, &d);
        CHECK_FALSE(read.ok);
        CHECK(read.row == 6);
        CHECK(read.messageId == 5043);
    }
    // Methods without rows take nothing from the values, so an empty list is accepted and the
    // record stays as it was.
    DATUMPARAMS kept = d;
    CHECK(ReadShiftRows(2, {}, &d).ok);
    CHECK(ReadShiftRows(-1, {}, &d).ok);
    CHECK(d.deltaX == kept.deltaX);
}
