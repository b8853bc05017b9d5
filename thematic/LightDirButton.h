// The light direction picker: an owner-drawn button showing the sky from above as a circle (the
// horizon) with a cross through its centre and the light as a yellow sun. Dragging the sun with
// the left button sets an azimuth (0 to the right, 90 up) and an elevation (0 on the horizon, 90
// at the centre) and tells the parent with BN_CLICKED.
#pragma once
#include <afxwin.h>

class CLightDirButton : public CButton
{
public:
    CLightDirButton();

    void DrawItem(LPDRAWITEMSTRUCT item);

    // Repaints the sun only when an angle changed.
    void SetDirection(double azimuth, double elevation);
    void GetDirection(double* azimuth, double* elevation) const;
    // The angles of a client point (ignored until the picker has been drawn once); the parent is
    // told.
    void SetFromPoint(POINT point);
    // The sun's centre for the current angles, in client coordinates.
    POINT SunPosition() const;
    // The horizon's centre and radii of the last layout.
    POINT GetCentre() const { return m_centre; }
    SIZE GetHorizon() const { return m_horizon; }

    void Layout(const RECT& rect);

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnReflectedDrawItem(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void InvalidateMarker();

    double m_azimuth, m_elevation;
    BYTE m_dragging;
    RECT m_layout;
    POINT m_centre;
    SIZE m_horizon, m_cross, m_sun, m_ray, m_diagonal;
};
