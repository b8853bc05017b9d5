// The Map Projection form's state and handlers.
#include "ProjectionForm.h"
#include "libs/zvproj/zvproj.h"

using namespace ZVProj;

namespace {

// SaveForm puts this datum in place of the selected one while the conversion flag is off.
const int SETTINGS_DATUM = 3;   // the datum of a setting without datum conversion

CString StateZoneName(int zone)
{
    // Starts empty, so a lookup that writes nothing yields an empty name, which FillSecondList
    // treats as no choice.
    char name[PROJ_NAME_LEN] = "";
    ProjGetStateZoneInfo(zone, name, NULL);
    return CString(name);
}

CString DatumName(int code)
{
    // Code 0 stands for the datum edited by hand, so its name is supplied here and not looked up.
    if (code == 0)
        return CString("User Defined");
    char name[PROJ_NAME_LEN] = "";
    DatGetDatumName(code, name);
    return CString(name);
}

} // namespace

ProjectionForm::ProjectionForm()
    : m_applyDatumConversion(FALSE), m_allowUnknown(FALSE), m_projectionChoice(NO_CHOICE),
      m_secondKind(SECOND_LIST_DATUMS), m_secondChoice(NO_CHOICE), m_secondListFills(0)
{
}

int ProjectionForm::ChosenType() const
{
    return m_projectionChoice == NO_CHOICE ? PROJ_TYPE_NONE : m_projectionList[m_projectionChoice].code;
}

int ProjectionForm::ChosenSecondCode() const
{
    // NO_CHOICE doubles as "no code". Compare with it and do not test for zero, since 0 is the
    // user-defined datum.
    return m_secondChoice == NO_CHOICE ? NO_CHOICE : m_secondList[m_secondChoice].code;
}

void ProjectionForm::FillProjectionList()
{
    // Leaves m_projectionChoice alone; InitControls has to run afterwards to find the index in the
    // new list.
    m_projectionList = ProjectionChoices(m_allowUnknown != FALSE);
}

bool ProjectionForm::InitForm()
{
    FillProjectionList();
    return InitControls();
}

bool ProjectionForm::InitControls()
{
    m_controls.applyDatum = true;
    int type = m_projection.m_params.type;
    int index = FindChoiceByPrefix(m_projectionList, ProjectionDisplayName(type));
    if (index < 0)
        return false;
    m_projectionChoice = index;
    // Puts the opened setting's own parameters in the working set. Without this, SaveForm would
    // overwrite them with the values already held there for the type.
    if (type >= 1 && type < PROJ_DEFAULT_TYPES)
        m_defaults[type] = m_projection.m_params;
    OnSelChangeProjection(index);
    return true;
}

// zone goes with datum true: (false, true, true) enables the label, now "&Zone:", and the list,
// while custom and applyDatum stay off.
void ProjectionForm::SetControlStates(bool settings, bool datum, bool zone)
{
    m_controls.settings = settings;
    m_controls.datumLabelText = "&Datum:";
    m_controls.datumLabel = m_controls.datumList = m_controls.custom = m_controls.applyDatum = datum;
    if (zone) {
        m_controls.datumLabelText = "&Zone:";
        m_controls.custom = m_controls.applyDatum = false;
    }
}

void ProjectionForm::FillSecondList(SecondListKind kind, const CString& current)
{
    m_secondKind = kind;
    m_secondList = SecondListChoices(kind);
    // Counted even when the kind stays the same, since the window compares counts and not
    // contents.
    ++m_secondListFills;
    // An empty name is not searched for, because an empty prefix would fit any entry.
    m_secondChoice = current.IsEmpty() ? NO_CHOICE : FindChoiceByPrefix(m_secondList, current);
}

void ProjectionForm::OnSelChangeProjection(int index)
{
    m_projectionChoice = index;
    int type = ChosenType();
    // Changes the type alone; the parameters of the new type are copied in by SaveForm. With no
    // type chosen, the second list keeps its old entries behind disabled controls.
    m_projection.m_params.type = type;
    m_controls.usage = ProjectionUsageText(type);
    if (type == PROJ_TYPE_NONE) {
        SetControlStates(false, false, false);
        return;
    }
    if (type == 4) {
        SetControlStates(false, true, true);
        FillSecondList(SECOND_LIST_UTM_ZONES, GetUTMZoneName(m_projection));
    } else if (type == 9 || type == 10) {
        SetControlStates(false, true, true);
        FillSecondList(type == 9 ? SECOND_LIST_STATE_ZONES_SHORT : SECOND_LIST_STATE_ZONES,
                       StateZoneName(m_projection.m_params.stateZone));
    } else {
        SetControlStates(type != PROJ_TYPE_LATLON, true, false);
        FillSecondList(SECOND_LIST_DATUMS, DatumName(m_projection.m_datumType));
        // The check box itself stays enabled, so that conversion can be switched on again.
        if (!m_applyDatumConversion)
            m_controls.datumLabel = m_controls.datumList = m_controls.custom = false;
    }
    // Applies the entry just found as if the user had picked it, which also settles the custom
    // button.
    OnSelChangeDatum(m_secondChoice);
}

void ProjectionForm::OnSelChangeDatum(int index)
{
    int type = ChosenType();
    if (type == PROJ_TYPE_NONE)
        return;
    m_secondChoice = index;
    // A current name missing from the list keeps the code the setting holds.
    int code = ChosenSecondCode();
    if (type == 4) {
        if (code != NO_CHOICE)
            m_projection.SetUTMZone(code);
    } else if (type == 9 || type == 10) {
        if (code != NO_CHOICE)
            m_projection.SetStatePlaneZone(code);
    } else if (!m_applyDatumConversion) {
        m_controls.datumLabel = m_controls.datumList = m_controls.custom = false;
    } else {
        SelectDatum(code == NO_CHOICE ? m_projection.m_datumType : code);
    }
}

void ProjectionForm::SelectDatum(int code)
{
    m_projection.m_datumType = code;
    DATUM2WGS84 record = {};
    // A code the lookup does not know leaves the datum record as it was. When it is found, the
    // axis and flattening are set from the record's ellipsoid after the conversion, so these
    // values are the ones that stay.
    if (DatGetDatumParams(code, &record)) {
        m_projection.SetDatumFromWGS84(&record);
        m_projection.m_datum.majorAxis = EllipsoidRadius(record.ellipsoid);
        m_projection.m_datum.flattening = EllipsoidFlattening(record.ellipsoid);
    }
    // Replaces the enabled state that SetControlStates gave the button; code 0 is the one datum
    // that can be edited.
    m_controls.custom = code == 0;
    if (code == 0 && m_projection.m_datum.scaleFactor == 0)
        m_projection.m_datum.scaleFactor = 1;
}

void ProjectionForm::OnApplyDatumConversion(bool checked)
{
    m_applyDatumConversion = checked;
    // Unchecking disables the controls but keeps the choice and the datum, so checking again
    // brings them back, unless SaveForm has replaced the datum in between.
    if (checked) {
        m_controls.datumLabel = m_controls.datumList = true;
        int code = ChosenSecondCode();
        SelectDatum(code == NO_CHOICE ? m_projection.m_datumType : code);
    } else {
        m_controls.datumLabel = m_controls.datumList = m_controls.custom = false;
    }
}

void ProjectionForm::SaveForm()
{
    int type = ChosenType();
    int code = ChosenSecondCode();
    if (type == 4) {
        if (code != NO_CHOICE)
            m_projection.SetUTMZone(code);
    } else if (type == 9 || type == 10) {
        if (code != NO_CHOICE)
            m_projection.SetStatePlaneZone(code);
    } else if (type > PROJ_TYPE_LATLON && type < PROJ_DEFAULT_TYPES) {
        // Here the edits from the settings dialog reach the projection. Types without a working
        // record keep the parameters already there.
        m_projection.m_params = m_defaults[type];
    }
    // Written after the copy and the zone calls, so the chosen type holds whatever type they left
    // behind.
    m_projection.m_params.type = type;
    if (!m_applyDatumConversion) {
        m_projection.m_datumType = SETTINGS_DATUM;
        m_projection.SetDatum(SETTINGS_DATUM);
    }
}

PROJPARAMS ProjectionForm::SettingsRecord() const
{
    int type = ChosenType();
    // Types outside the working set get the setting's own parameters; StoreSettingsRecord ignores
    // a record for them.
    if (type < 0 || type >= PROJ_DEFAULT_TYPES)
        return m_projection.m_params;
    return m_defaults[type];
}

void ProjectionForm::StoreSettingsRecord(const PROJPARAMS& record)
{
    int type = ChosenType();
    if (type >= 0 && type < PROJ_DEFAULT_TYPES)
        m_defaults[type] = record;
}
