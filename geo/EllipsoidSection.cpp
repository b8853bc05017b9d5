// The ellipsoid section's rules.
#include "EllipsoidSection.h"
#include "ProjParamRows.h"
#include "core/services/error.h"
#include "libs/zvproj/zvproj.h"
#include "ui/dlgutil.h"

namespace {
// Serves twice: as the minimum for a typed major axis, and as the limit below which ShowEllipsoid
// replaces a user-defined axis with USER_MAJOR_AXIS.
const double LEAST_MAJOR_AXIS = 1000.0;
const double USER_MAJOR_AXIS = 6378137.0;
const double LEAST_INVERSE_FLATTENING = 1.010101;
}

EllipsoidSection::EllipsoidSection(int32_t* ellipsoid, double* majorAxis, double* flattening)
    : m_ellipsoid(ellipsoid), m_majorAxis(majorAxis), m_flattening(flattening), m_minorAxis(0)
{
}

void EllipsoidSection::SelectEllipsoid(int code)
{
    *m_ellipsoid = code;
    bool user = code == 0;
    m_controls.inverseFlattening = false;
    m_controls.majorAxis = m_controls.minorAxis = m_controls.minorRadio = m_controls.inverseRadio =
        m_controls.oneOver = user;
    if (user)
        m_controls.checkedRadio = 1;
    // Runs last because a zero flattening must switch off the inverse flattening entries that the
    // lines above may have enabled.
    ShowEllipsoid(code);
}

void EllipsoidSection::ShowEllipsoid(int code)
{
    if (code < 0 || code > ZVProj::ELLIPSOID_COUNT)
        THROW_ERROR(-1);
    if (code == 0) {
        // A user-defined ellipsoid keeps the record's own values; only a too small axis is
        // replaced, so 0 becomes 6378137 while 1000 stays. Other codes overwrite both the axis and
        // the flattening.
        if (*m_majorAxis < LEAST_MAJOR_AXIS)
            *m_majorAxis = USER_MAJOR_AXIS;
    } else {
        *m_majorAxis = ZVProj::EllipsoidRadius(code);
        *m_flattening = ZVProj::EllipsoidFlattening(code);
    }
    LabelFormat format = ProjDialogNumberFormat();
    m_controls.majorText = FormatProjNumber(format, *m_majorAxis);
    // The minor axis is derived, not stored in the record: a major axis of 6000 and a flattening
    // of 0.25 give 4500.
    m_minorAxis = (1 - *m_flattening) * *m_majorAxis;
    m_controls.minorText = FormatProjNumber(format, m_minorAxis);
    // A sphere has no finite inverse flattening, so this test also keeps ShowFlattening from
    // dividing by zero.
    if (*m_flattening == 0)
        DisableFlattening();
    else
        ShowFlattening(code == 0);
}

void EllipsoidSection::DisableFlattening()
{
    m_controls.inverseRadio = m_controls.oneOver = m_controls.inverseFlattening = false;
}

void EllipsoidSection::ShowFlattening(bool enableRadio)
{
    m_controls.inverseText = FormatProjNumber(ProjDialogNumberFormat(), 1 / *m_flattening);
    m_controls.inverseRadio = enableRadio;
}

FieldBounds EllipsoidSection::MajorAxisBounds() const
{
    return FieldBounds{VALIDATE_MIN, LEAST_MAJOR_AXIS, 0};
}

FieldBounds EllipsoidSection::MinorAxisBounds() const
{
    // The upper bound keeps the flattening from going negative; the lower one caps it at 0.99,
    // whose inverse is about 1.010101, in line with LEAST_INVERSE_FLATTENING.
    return FieldBounds{VALIDATE_RANGE, *m_majorAxis / 100, *m_majorAxis};
}

FieldBounds EllipsoidSection::InverseFlatteningBounds() const
{
    return FieldBounds{VALIDATE_MIN, LEAST_INVERSE_FLATTENING, 0};
}

void EllipsoidSection::SetMajorAxis(double a)
{
    *m_majorAxis = a;
    m_controls.majorText = FormatProjNumber(ProjDialogNumberFormat(), a);
    // The minor axis may not exceed the major one, so it is pulled down and the ellipsoid becomes
    // a sphere: with a minor axis of 4500, typing 4000 makes both 4000.
    if (a < m_minorAxis) {
        m_minorAxis = a;
        *m_flattening = 0;
        m_controls.minorText = FormatProjNumber(ProjDialogNumberFormat(), m_minorAxis);
        DisableFlattening();
    }
}

void EllipsoidSection::SetMinorAxis(double b)
{
    m_minorAxis = b;
    m_controls.minorText = FormatProjNumber(ProjDialogNumberFormat(), b);
    // Equal axes take the sphere path, since ShowFlattening divides by the flattening. Otherwise a
    // major axis of 6000 and a minor axis of 4500 give 0.25, shown as an inverse of 4.
    if (b == *m_majorAxis) {
        *m_flattening = 0;
        DisableFlattening();
    } else {
        *m_flattening = 1 - b / *m_majorAxis;
        ShowFlattening(true);
    }
}

// The inverse must not be zero; InverseFlatteningBounds gives the accepted minimum. The major axis
// stays fixed and the minor axis follows: 4 with a major axis of 6000 gives 4500.
void EllipsoidSection::SetInverseFlattening(double inverse)
{
    *m_flattening = 1 / inverse;
    m_minorAxis = *m_flattening == 0 ? *m_majorAxis : (1 - *m_flattening) * *m_majorAxis;
    m_controls.minorText = FormatProjNumber(ProjDialogNumberFormat(), m_minorAxis);
}

void EllipsoidSection::ChooseMinorAxis()
{
    // Only the entry states change here; the axes and the flattening keep their values until an
    // edit is accepted.
    m_controls.checkedRadio = 1;
    m_controls.minorAxis = true;
    m_controls.inverseFlattening = m_controls.oneOver = false;
}

void EllipsoidSection::ChooseInverseFlattening()
{
    m_controls.checkedRadio = 2;
    m_controls.minorAxis = false;
    m_controls.inverseFlattening = m_controls.oneOver = true;
}
