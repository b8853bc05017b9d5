// The ellipsoid section of the projection and datum editors without its controls: the code, the
// major axis, the flattening and the minor axis the user works on, and which entries are enabled.
#pragma once
#include <afx.h>
#include <cstdint>

// Control ids of one dialog's section.
struct EllipsoidSectionIds {
    int list, majorAxis, minorRadio, inverseRadio, minorAxis, oneOver, inverseFlattening;
};

struct EllipsoidSectionControls {
    bool majorAxis = false, minorRadio = false, inverseRadio = false;
    bool minorAxis = false, oneOver = false, inverseFlattening = false;
    int checkedRadio = 0;   // 0 none, 1 minor axis, 2 inverse flattening
    CString majorText, minorText, inverseText;
};

// The bounds a typed field must respect (validation modes of ui/dlgutil.h).
struct FieldBounds {
    int mode;
    double min, max;
};

class EllipsoidSection
{
public:
    // Works on the record's fields, which must outlive the section.
    EllipsoidSection(int32_t* ellipsoid, double* majorAxis, double* flattening);

    // A choice in the list (code 0 "User Defined"); ShowEllipsoid follows.
    void SelectEllipsoid(int code);
    // Codes outside 0 to 49 are internal errors.
    void ShowEllipsoid(int code);

    FieldBounds MajorAxisBounds() const;
    FieldBounds MinorAxisBounds() const;
    FieldBounds InverseFlatteningBounds() const;
    // Accepted values of the edits as they lose the focus.
    void SetMajorAxis(double a);
    void SetMinorAxis(double b);
    void SetInverseFlattening(double inverse);
    // The radio buttons.
    void ChooseMinorAxis();
    void ChooseInverseFlattening();

    double MinorAxis() const { return m_minorAxis; }
    const EllipsoidSectionControls& Controls() const { return m_controls; }

private:
    void DisableFlattening();
    void ShowFlattening(bool enableRadio);

    int32_t* m_ellipsoid;
    double* m_majorAxis;
    double* m_flattening;
    double m_minorAxis;
    EllipsoidSectionControls m_controls;
};
