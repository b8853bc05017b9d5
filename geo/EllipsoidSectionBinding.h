// The ellipsoid section shown in a dialog's controls; both projection editors use it.
#pragma once
#include "EllipsoidSection.h"
#include <afxwin.h>
#include <afxctrl.h>

#ifndef ON_EN_KILLFOCUS
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#endif

class EllipsoidSectionBinding
{
public:
    EllipsoidSectionBinding(EllipsoidSection* section, const EllipsoidSectionIds& ids)
        : m_section(section), m_ids(ids) {}

    // Fills the list, chooses the record's code among the first 50 entries and runs the choice.
    void Init(CWnd* dialog, int code);
    void OnSelChange();
    void OnMajorAxisKillFocus();
    void OnMinorAxisKillFocus();
    void OnInverseFlatteningKillFocus();
    void OnMinorRadio();
    void OnInverseRadio();

private:
    void Show();
    bool Read(int id, const FieldBounds& bounds, double* value);

    EllipsoidSection* m_section;
    EllipsoidSectionIds m_ids;
    CWnd* m_dialog = NULL;
    bool m_reading = false;
    CComboBox m_list;
};
