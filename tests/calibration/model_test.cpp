// The calibration model: equations, duplicate checks, default methods, fits and copies.
#include <catch2/catch.hpp>
#include "calibration/CalibrationObject.h"
#include "core/geom/GeomMatrix.h"
#include "tests/support/Reports.h"
#include <afxmemfile.h>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

const char* const DUPLICATES = "Same coordinates for multiple points are not allowed";

// m_projDest is not set here. Calibrate fills it, or a test sets it itself.
CCalibPoint Point(double sx, double sy, double dx, double dy, BYTE digitized = 1)
{
    CCalibPoint p;
    p.m_source = {sx, sy};
    p.m_dest = {dx, dy};
    p.m_digitized = digitized;
    return p;
}

// Control points of x' = 2x + y + 100, y' = -x + 3y - 50.
void AddAffinePoints(CCalibrationObject& c, int n)
{
    // The first three points are not on one line, so three are enough to fix an affine fit. At
    // most six may be asked for.
    const tagGPOINT src[] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 3}, {2, 8}};
    for (int i = 0; i < n; ++i) {
        const tagGPOINT s = src[i];
        // For example (10, 0) goes to (2 * 10 + 0 + 100, -10 + 0 - 50) = (120, -60).
        c.m_points.Add(Point(s.x, s.y, 2 * s.x + s.y + 100, -s.x + 3 * s.y - 50));
    }
}

std::vector<BYTE> Store(CObject& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // Closing flushes the archive's buffer into the file; the length read below would
        // otherwise be too short.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

void Load(CObject& object, std::vector<BYTE> bytes)
{
    CMemFile file;
    file.Write(bytes.data(), (UINT)bytes.size());
    // Writing leaves the position at the end, so the file is rewound before the archive reads from
    // it.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
}

// Appends the value's bytes as they lie in memory, which is how CArchive stores plain numbers. It
// suits plain types without pointers.
template <class T>
void Put(std::vector<BYTE>& out, T value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

} // namespace

TEST_CASE("A georeference equation moves points by its matrix or its coefficients")
{
    // Points are row vectors, so the shift sits in the fourth row and the divisor in the fourth
    // column. (3, 1) becomes (8, 1) with W = 1 + 1 = 2, and so (4, 0.5).
    GMAT3 shiftAndDivide;
    shiftAndDivide.SetIdentity();
    shiftAndDivide.m[3][0] = 5;    // x + 5
    shiftAndDivide.m[1][3] = 1;    // W = y + 1
    struct Case {
        const char* what;
        CGeoEquation equation;
        tagGPOINT in, out;
    };
    // The coefficients run a, b, c, d, e, f for x' = ax + by + c and y' = dx + ey + f. In the
    // turn, x' = -4 and y' = 3; taking the new x for y' would give -4 instead.
    const Case cases[] = {
        {"affine shift", CGeoEquation(1, 0, 10, 0, 1, -5), {3, 4}, {13, -1}},
        {"affine turn uses the old x for y'", CGeoEquation(0, -1, 0, 1, 0, 0), {3, 4}, {-4, 3}},
        {"matrix with the divide by W", CGeoEquation(shiftAndDivide), {3, 1}, {4, 0.5}},
        {"empty record leaves the point", CGeoEquation(), {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        tagGPOINT p = c.in;
        // An empty record reports success too and moves nothing, so callers have to ask IsValid to
        // tell whether there is an equation.
        CHECK(c.equation.Forward(&p, 1));
        CHECK(p.x == Approx(c.out.x));
        CHECK(p.y == Approx(c.out.y));
    }
    CHECK_FALSE(CGeoEquation().IsValid());
    CHECK(CGeoEquation(1, 0, 0, 0, 1, 0).m_type == GEO_EQUATION_AFFINE);
    CHECK(CGeoEquation(shiftAndDivide).m_type == GEO_EQUATION_MATRIX);
    CGeoEquation copy;
    copy = cases[0].equation;
    CHECK(copy.IsValid());
    CHECK(copy.m_coef[2] == 10);
}

TEST_CASE("Archive forms of the control point and the equation")
{
    CCalibPoint point = Point(1.5, -2, 3, 4.25);
    point.m_projDest = {7, 8};
    std::vector<BYTE> expected;
    for (double d : {1.5, -2.0, 3.0, 4.25})
        Put(expected, d);
    // The flag takes two bytes in the archive although it is a BYTE in memory. It starts at offset
    // 32, after the four doubles.
    Put(expected, (WORD)1);
    Put(expected, 7.0);
    Put(expected, 8.0);
    CHECK(Store(point) == expected);

    // Any nonzero flag loads as digitized.
    expected[32] = 7;
    CCalibPoint loaded;
    Load(loaded, expected);
    CHECK(loaded.m_digitized == 1);
    CHECK(loaded.m_source.x == 1.5);
    CHECK(loaded.m_dest.y == 4.25);
    CHECK(loaded.m_projDest.y == 8);

    CGeoEquation equation(1, 2, 3, 4, 5, 6);
    equation.m_matrix.m[3][1] = 9;
    std::vector<BYTE> bytes = Store(equation);
    // Sixteen matrix cells, the type, six coefficients and the valid flag: 128 + 4 + 48 + 4 = 184
    // bytes. Both the matrix and the coefficients are stored, whichever the type uses.
    REQUIRE(bytes.size() == 16 * 8 + 4 + 6 * 8 + 4);
    double cell;
    // The cells go row by row, so m[3][1] is cell 13 and starts at byte 104.
    memcpy(&cell, &bytes[(3 * 4 + 1) * 8], 8);
    CHECK(cell == 9);
    CHECK(bytes[128] == GEO_EQUATION_AFFINE);
    double c;
    // The coefficients start after the matrix and the type at 132, so the sixth is at 132 + 40 =
    // 172 and the flag follows at 180.
    memcpy(&c, &bytes[132 + 5 * 8], 8);
    CHECK(c == 6);
    CHECK(bytes[180] == 1);
    CGeoEquation back;
    Load(back, bytes);
    CHECK(back.m_type == GEO_EQUATION_AFFINE);
    CHECK(back.IsValid());
    CHECK(back.m_matrix.m[3][1] == 9);
    CHECK(back.m_coef[4] == 5);
}

TEST_CASE("Every pair of points, digitized or not, must differ in source and in destination")
{
    struct Case {
        const char* what;
        std::vector<CCalibPoint> points;
        bool passes;
    };
    // Two points clash when both x and y agree. The last case pairs the first point with the
    // third, so comparing neighbours alone would miss it.
    const Case cases[] = {
        {"two new points", {CCalibPoint(), CCalibPoint()}, false},
        {"equal source x, other y", {Point(1, 2, 10, 20), Point(1, 3, 11, 21)}, true},
        {"equal source", {Point(1, 2, 10, 20), Point(1, 2, 11, 21)}, false},
        {"equal destination, one undigitized", {Point(1, 2, 10, 20), Point(5, 6, 10, 20, 0)}, false},
        {"equal destination y only", {Point(1, 2, 10, 20), Point(5, 6, 11, 20)}, true},
        {"third point repeats the first", {Point(1, 2, 10, 20), Point(3, 4, 30, 40), Point(1, 2, 50, 60)}, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        ReportCapture log{MSG_LEVEL_ERROR};
        CCalibrationObject calibration;
        for (const CCalibPoint& p : c.points)
            calibration.m_points.Add(p);
        CHECK(calibration.CheckDuplicates() == (c.passes ? TRUE : FALSE));
        // A failed check reports once.
        CHECK(log.Count(DUPLICATES) == (c.passes ? 0 : 1));
    }
}

TEST_CASE("The default method follows the number of points; ten or more keep the method")
{
    const int expected[][2] = {{0, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {9, 3}, {10, 4}, {12, 4}};
    // Pairs of point count and expected method. The method starts at 4, so the 4 after ten and
    // twelve points means that it was left alone; the check with method 2 below tells this apart
    // from setting it to 4.
    for (auto& e : expected) {
        CAPTURE(e[0]);
        CCalibrationObject calibration;
        calibration.m_method = 4;
        calibration.SetDefaultMethod(e[0]);
        CHECK(calibration.m_method == e[1]);
    }
    CCalibrationObject calibration;
    CHECK(calibration.m_method == 1);
    calibration.m_method = 2;
    calibration.SetDefaultMethod(12);
    CHECK(calibration.m_method == 2);
}

TEST_CASE("Without a real projection destinations reach the fit as typed")
{
    for (int type : {PROJ_TYPE_NONE, PROJ_TYPE_LATLON}) {
        CAPTURE(type);
        ReportCapture log{MSG_LEVEL_ERROR};
        CCalibrationObject calibration;
        calibration.m_projection.m_params.type = type;
        AddAffinePoints(calibration, 4);
        calibration.m_points[3].m_digitized = 0;
        // Set beforehand so that the test can see Calibrate switch the equation off: a new fit
        // takes over from it.
        calibration.m_useEquation = 1;
        REQUIRE(calibration.Calibrate(1));
        CHECK(calibration.m_useEquation == 0);
        for (int i = 0; i < 4; ++i) {
            CHECK(calibration.m_points[i].m_projDest.x == calibration.m_points[i].m_dest.x);
            CHECK(calibration.m_points[i].m_projDest.y == calibration.m_points[i].m_dest.y);
        }
        // The undigitized fourth point took no part: three residuals, all zero.
        GEOREF info;
        REQUIRE(calibration.m_geoRef.GetHandleInfo(&info));
        CHECK(info.count == 3);
        CHECK(info.method == 1);
        // The presets of -1 cannot pass for a residual, so a value that was not written would
        // show. The array has one place for each of the three points in the fit.
        double total = -1, errors[3] = {-1, -1, -1};
        calibration.ComputeError(&total, errors);
        CHECK(total == Approx(0).margin(1e-9));
        CHECK(errors[2] == Approx(0).margin(1e-9));
        // The fit has to give back the formula the points were made from: 8 + 7 + 100 = 115 and -4
        // + 21 - 50 = -33.
        tagGPOINT p = {4, 7};
        CHECK(calibration.Transform(&p, 1));
        CHECK(p.x == Approx(2 * 4 + 7 + 100));
        CHECK(p.y == Approx(-4 + 21 - 50));
        CHECK(log.Text().empty());
    }
}

TEST_CASE("Under a real projection the digitized destinations are projected for the fit")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    CCalibrationObject calibration;
    calibration.m_projection.m_params.type = 1;   // Mercator
    calibration.m_points.Add(Point(0, 0, -10, 40));
    calibration.m_points.Add(Point(1, 0, 10, 40));
    calibration.m_points.Add(Point(0, 1, -10, 50));
    calibration.m_points.Add(Point(5, 5, 20, 30, 0));
    REQUIRE(calibration.Calibrate(1));
    tagGPOINT expected = {10, 40};
    // Forward converts in place and returns the number of points converted, so expected holds
    // projected coordinates from here on.
    REQUIRE(calibration.m_projection.Forward(&expected, 1) == 1);
    CHECK(calibration.m_points[1].m_projDest.x == Approx(expected.x));
    CHECK(calibration.m_points[1].m_projDest.y == Approx(expected.y));
    // Guards the checks above: had the projection done nothing, the expected 10 would equal the
    // typed 10 and they would pass without proof.
    CHECK(std::fabs(expected.x) > 1000);
    // The undigitized point keeps its destination as typed.
    CHECK(calibration.m_points[3].m_projDest.x == 20);
    tagGPOINT p = {1, 0};
    calibration.Transform(&p, 1);
    // Three points fix an affine system exactly, so the source of the second point lands on its
    // projected destination.
    CHECK(p.x == Approx(expected.x));

    // A point on the far side of an orthographic globe cannot be projected.
    CCalibrationObject globe;
    globe.m_projection.m_params.type = 7;
    // With the globe centred on longitude and latitude 0, longitude 170 is more than 90 degrees
    // away and lies on the hidden side.
    globe.m_projection.m_params.centralMeridian = globe.m_projection.m_params.originLat = 0;
    globe.m_points.Add(Point(0, 0, 10, 5));
    globe.m_points.Add(Point(1, 0, 170, 0));
    globe.m_points.Add(Point(0, 1, 0, 10));
    CHECK_FALSE(globe.Calibrate(0));
    CHECK(log.Count("The specified coordinates are unprojectable in the specified projection") == 1);
    CHECK_FALSE(globe.m_geoRef.HasSystem());
    // The point before it has its projected destination.
    CHECK(globe.m_points[0].m_projDest.x > 1000);
    // Ten degrees on a globe of the Earth's size is about 1.1 million metres, so the bounds tell a
    // projected value from the typed 10.
    CHECK(globe.m_points[0].m_projDest.x < 2e6);
}

TEST_CASE("Fits that cannot be made")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    // One digitized point: an internal error that abandons the operation.
    CCalibrationObject one;
    one.m_points.Add(Point(0, 0, 1, 1));
    one.m_points.Add(Point(1, 1, 2, 2, 0));
    // The second point is not digitized, so the fit is left with one.
    CHECK(ThrowsUserException([&] { one.Calibrate(0); }));
    CHECK(log.Count("Internal Error") == 1);

    // Collinear points give no affine system; the old system is gone with it.
    CCalibrationObject line;
    AddAffinePoints(line, 3);
    REQUIRE(line.Calibrate(1));
    // (20, 0) lies on one line with (0, 0) and (10, 0). Its destination still follows the formula
    // and repeats no other point, so the duplicate check passes and it is the fit that fails.
    line.m_points[2] = Point(20, 0, 140, -70);
    CHECK_FALSE(line.Calibrate(1));
    CHECK(log.Count("Unable to calculate Geo-Reference context") == 1);
    CHECK_FALSE(line.m_geoRef.HasSystem());
    tagGPOINT p = {4, 7};
    line.Transform(&p, 1);
    // Without a system the point stays where it was.
    CHECK(p.x == 4);
    double total = -1;
    double errors[3];
    line.ComputeError(&total, errors);
    CHECK(log.Count("Unable to calculate Geo-Reference error parameters") == 1);
}

TEST_CASE("A copy refits its own system when it holds three or more points")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    CCalibrationObject three;
    AddAffinePoints(three, 3);
    three.m_pageRect = {1, 2, 3, 4};
    three.m_method = 1;
    three.m_equation = CGeoEquation(1, 0, 10, 0, 1, -5);
    three.m_useEquation = 1;
    CCalibrationObject copy(three);
    CHECK(copy.m_geoRef.HasSystem());
    // Each object has a system of its own, so releasing one does not pull the handle away from the
    // other.
    CHECK(copy.m_geoRef.m_handle != three.m_geoRef.m_handle);
    CHECK(copy.m_pageRect.bottom == 4);
    CHECK(copy.m_points.GetSize() == 3);
    // The equation and its use are copied after the fit.
    CHECK(copy.m_useEquation == 1);
    // The equation gives 3 + 10 = 13, while the fitted system would give 2 * 3 + 4 + 100 = 110.
    // The result shows which one is in use; a fit run after copying m_useEquation would have
    // switched the equation off.
    tagGPOINT p = {3, 4};
    copy.Transform(&p, 1);
    CHECK(p.x == 13);

    CCalibrationObject two;
    // Two points are below the limit, so no fit is tried and nothing is reported. Assignment is
    // used here where the case above used the copy constructor.
    AddAffinePoints(two, 2);
    CCalibrationObject copyOfTwo;
    copyOfTwo = two;
    CHECK_FALSE(copyOfTwo.m_geoRef.HasSystem());
    CHECK(copyOfTwo.m_points.GetSize() == 2);
    CHECK(log.Text().empty());

    // Two undigitized points (all zero) stop the copy's fit.
    CCalibrationObject fresh;
    // This point has its source at (0, 0) as well, so all three share a source, yet one report is
    // expected: the check stops at the first clash.
    AddAffinePoints(fresh, 1);
    fresh.m_points.Add(CCalibPoint());
    fresh.m_points.Add(CCalibPoint());
    CCalibrationObject copyOfFresh(fresh);
    CHECK_FALSE(copyOfFresh.m_geoRef.HasSystem());
    CHECK(log.Count(DUPLICATES) == 1);
}
