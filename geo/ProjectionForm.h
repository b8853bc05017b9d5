// The Map Projection form without its window: the setting being edited, the per-type working
// set, the two lists' entries and choices, and the states of the controls, changed by the
// form's handlers. CProjectionDlg and CProjectionPage show it in resource 555.
#pragma once
#include "ProjChoices.h"
#include "document/ProjDefaults.h"
#include "document/ProjInterface.h"
#include "document/Projection.h"

// Controls of resource 555.
enum {
    IDD_MAP_PROJECTION = 555,
    IDC_PROJ_TYPE = 101,
    IDC_PROJ_SETTINGS = 102,
    IDC_PROJ_DATUM_LABEL = 103,
    IDC_PROJ_DATUM = 104,
    IDC_PROJ_CUSTOM = 105,
    IDC_PROJ_APPLY_DATUM = 106,
    IDC_PROJ_USAGE = 107,
    IDC_PROJ_NOTE1 = 108,
    IDC_PROJ_NOTE2 = 109,
    IDC_PROJ_APPLY = 12321
};

// No entry of a list is chosen.
const int NO_CHOICE = -1;

struct ProjectionFormControls {
    bool settings = false;      // 102
    bool datumLabel = false;    // 103
    bool datumList = false;     // 104
    bool custom = false;        // 105
    bool applyDatum = false;    // 106
    CString datumLabelText = "&Datum:";
    CString usage;              // 107
};

class ProjectionForm
{
public:
    ProjectionForm();
    virtual ~ProjectionForm() = default;

    ProjInterface m_interface;
    CProjection m_projection;
    BYTE m_applyDatumConversion;
    CProjDefaults m_defaults;
    BYTE m_allowUnknown;

    // The projection list's entries ("Unknown" with m_allowUnknown).
    void FillProjectionList();
    // FillProjectionList and InitControls.
    bool InitForm();
    // Check box 106 takes the flag; the current type chosen, the working set refreshed, the
    // projection change run. False when the type's name is not offered (the form then closes
    // as cancelled).
    bool InitControls();

    // The handlers, given the index chosen in the list (NO_CHOICE for none).
    void OnSelChangeProjection(int index);
    void OnSelChangeDatum(int index);
    void OnApplyDatumConversion(bool checked);
    // The save of the form's exchange.
    void SaveForm();

    // The working-set record of the chosen type, for "&Settings..."; and its edited copy back.
    PROJPARAMS SettingsRecord() const;
    void StoreSettingsRecord(const PROJPARAMS& record);
    // The datum record for "C&ustom..."; and its edited copy back.
    DATUMPARAMS CustomDatum() const { return m_projection.m_datum; }
    void StoreCustomDatum(const DATUMPARAMS& datum) { m_projection.m_datum = datum; }

    int ChosenType() const;
    int ChosenSecondCode() const;

    ChoiceList m_projectionList;
    int m_projectionChoice;
    ChoiceList m_secondList;
    SecondListKind m_secondKind;
    int m_secondChoice;
    // Counts the refills of the second list, so that a window knows when to refill its own.
    int m_secondListFills;
    ProjectionFormControls m_controls;

protected:
    void SetControlStates(bool settings, bool datum, bool zone);
    void SelectDatum(int code);
    void FillSecondList(SecondListKind kind, const CString& current);
};
