// The Map Projection form's model: lists, control states per type, the datum choice and the save.
#include "GeoTestSupport.h"
#include "geo/ProjectionForm.h"
#include "libs/zvproj/zvproj.h"
#include <set>

namespace {

// The form without its window. The constructor prepares the projection but leaves InitForm to the
// test, so that other fields can be set before the lists are filled. Choose and ChooseSecond do
// what a user's selection does: they look up the code's position and call the change handler with
// it.
struct Form : ProjectionForm {
    explicit Form(int type, bool allowUnknown = false)
    {
        ResetProjectionParameters(&m_projection);
        // Set after the reset, which would otherwise replace the type.
        m_projection.m_params.type = type;
        m_allowUnknown = allowUnknown;
    }
    void Choose(int type)
    {
        // The handlers take a list position and not a code. A negative position means that the
        // code is not offered, and the test stops there instead of passing it on.
        int index = FindChoiceByCode(m_projectionList, type);
        REQUIRE(index >= 0);
        OnSelChangeProjection(index);
    }
    void ChooseSecond(int code)
    {
        int index = FindChoiceByCode(m_secondList, code);
        REQUIRE(index >= 0);
        OnSelChangeDatum(index);
    }
};

// A datum code the library does not name, as a damaged map file may hold.
const int DATUM_NOT_LISTED = 999;

} // namespace

TEST_CASE("The projection list offers types 0 to 25, and Unknown only when allowed")
{
    CleanSettings clean;
    for (bool allowUnknown : {false, true}) {
        Form form(0, allowUnknown);
        REQUIRE(form.InitForm());
        // The set is ordered, so its last element is the highest code; comparing the list's size
        // as well would reveal missing or repeated entries.
        std::set<int> codes;
        for (const ChoiceEntry& e : form.m_projectionList)
            codes.insert(e.code);
        CHECK(form.m_projectionList.size() == (allowUnknown ? 27u : 26u));
        CHECK(codes.count(-1) == (allowUnknown ? 1u : 0u));
        CHECK(*codes.rbegin() == 25);
        CHECK(form.ChosenType() == 0);
    }
}

TEST_CASE("An unknown type not offered closes the form; offered, it is chosen with everything off")
{
    CleanSettings clean;
    Form closed(-1, false);
    // Type -1 has no entry to select when Unknown is not offered, so InitForm returns false and
    // the remaining members are not looked at.
    CHECK_FALSE(closed.InitForm());
    Form open(-1, true);
    REQUIRE(open.InitForm());
    CHECK(open.ChosenType() == -1);
    CHECK(open.m_controls.usage == "Unknown.");
    for (bool on : {open.m_controls.settings, open.m_controls.datumLabel, open.m_controls.datumList,
                    open.m_controls.custom, open.m_controls.applyDatum})
        CHECK_FALSE(on);
}

TEST_CASE("Control states and the second list follow the chosen type")
{
    CleanSettings clean;
    struct Row {
        int type;
        bool check;
        bool settings, label, list, custom, applyDatum;
        const char* labelText;
        size_t entries;   // 0: the datum list
    };
    // For types 0 and 5 the second list holds datums and follows the check box, which itself stays
    // enabled so that it can be switched on again. For types 4, 9 and 10 the list holds zones: it
    // is enabled whatever the check says, and the check box is disabled. The 120 UTM entries are
    // 60 zones in two hemispheres.
    const Row rows[] = {
        {0, true, false, true, true, false, true, "&Datum:", 0},
        {0, false, false, false, false, false, true, "&Datum:", 0},
        {5, true, true, true, true, false, true, "&Datum:", 0},
        {5, false, true, false, false, false, true, "&Datum:", 0},
        {4, false, false, true, true, false, false, "&Zone:", 120},
        {9, false, false, true, true, false, false, "&Zone:", 139},
        {10, true, false, true, true, false, false, "&Zone:", 142},
    };
    for (const Row& row : rows) {
        CAPTURE(row.type, row.check);
        // Starting from type 0 means that the zone types have to replace a datum list already
        // filled by InitForm.
        Form form(0);
        form.m_applyDatumConversion = row.check;
        REQUIRE(form.InitForm());
        form.Choose(row.type);
        const ProjectionFormControls& c = form.m_controls;
        CHECK(c.settings == row.settings);
        CHECK(c.datumLabel == row.label);
        CHECK(c.datumList == row.list);
        CHECK(c.custom == row.custom);
        CHECK(c.applyDatum == row.applyDatum);
        CHECK(c.datumLabelText == row.labelText);
        if (row.entries)
            CHECK(form.m_secondList.size() == row.entries);
        else
            CHECK(form.m_secondKind == SECOND_LIST_DATUMS);
        // Type 9's list leaves out these three codes; the last test of the file shows what happens
        // to a map that uses one of them.
        if (row.type == 9)
            for (int skipped : {75, 79, 110})
                CHECK(FindChoiceByCode(form.m_secondList, skipped) < 0);
    }
}

TEST_CASE("Choosing Unknown disables the second list's controls and keeps its entries")
{
    CleanSettings clean;
    Form form(0, true);
    REQUIRE(form.InitForm());
    form.Choose(4);
    // The fill count is compared as well as the size, since refilling with the same 120 zones
    // would leave the size unchanged.
    int fills = form.m_secondListFills;
    form.Choose(-1);
    CHECK(form.m_secondListFills == fills);
    CHECK(form.m_secondList.size() == 120);
    CHECK_FALSE(form.m_controls.datumList);
    CHECK_FALSE(form.m_controls.applyDatum);
    CHECK_FALSE(form.m_controls.settings);
}

TEST_CASE("The usage texts carry the note on other scales except for Unknown")
{
    // \xB0 is the degree sign as a single byte. A hex escape runs on through following hex digits,
    // so the character after it must not be one; here it is a space.
    CHECK(ProjectionUsageText(4) ==
          "Grid of quads, each with six degrees across, or area within 15\xB0 from the central longitude."
          "\r\nOther scales may cause undesirable results.");
    CHECK(ProjectionUsageText(3) == "World.\r\nOther scales may cause undesirable results.");
    CHECK(ProjectionUsageText(-1) == "Unknown.");
    // 26 lies just past the last type and gets the same text as Unknown, without the note on
    // scales.
    CHECK(ProjectionUsageText(26) == "Unknown.");
}

TEST_CASE("A UTM zone chosen is set up on the setting and saved")
{
    CleanSettings clean;
    Form form(0);
    REQUIRE(form.InitForm());
    form.Choose(4);
    // The code is the zone number for the north, and zone 17 is centred on 17 * 6 - 183 = -81.
    form.ChooseSecond(17);
    form.SaveForm();
    CHECK(form.m_projection.m_params.type == 4);
    CHECK(form.m_projection.m_params.centralMeridian == Approx(-81));
    CHECK_FALSE(form.m_projection.m_params.utmSouth);
    // Southern zones follow the 60 northern ones, so 77 is zone 17 south.
    form.ChooseSecond(17 + 60);
    form.SaveForm();
    CHECK(form.m_projection.m_params.utmSouth);
}

TEST_CASE("Without datum conversion the save stores datum 3 whatever the list shows")
{
    CleanSettings clean;
    // A separate projection set to datum 3 supplies the expected parameters, so the test does not
    // repeat their values.
    CProjection three;
    three.SetDatum(3);
    for (int shown : {0, 5}) {
        Form form(0);
        form.m_applyDatumConversion = TRUE;
        REQUIRE(form.InitForm());
        form.ChooseSecond(shown);
        // The check is cleared after the choice, so the list still shows another datum when the
        // form is saved. The code and the shift parameters must both come from datum 3; a changed
        // code with the old parameters would not be enough.
        form.OnApplyDatumConversion(false);
        form.SaveForm();
        CHECK(form.m_projection.m_datumType == 3);
        CHECK(form.m_projection.m_datum.deltaX == three.m_datum.deltaX);
        CHECK(form.m_projection.m_datum.ellipsoid == three.m_datum.ellipsoid);
    }
}

TEST_CASE("User Defined enables Custom and turns a zero scale factor into 1")
{
    CleanSettings clean;
    Form form(0);
    form.m_applyDatumConversion = TRUE;
    // Code 0 is User Defined, the entry for which the parameters are the user's own.
    form.m_projection.m_datumType = 0;
    form.m_projection.m_datum.scaleFactor = 0;
    REQUIRE(form.InitForm());
    CHECK(form.m_secondList[form.m_secondChoice].name == "User Defined");
    CHECK(form.m_controls.custom);
    // A scale factor of 0 would collapse the coordinates it multiplies, so InitForm already
    // replaces it, before anything is edited or saved.
    CHECK(form.m_projection.m_datum.scaleFactor == 1);
    form.ChooseSecond(5);
    CHECK_FALSE(form.m_controls.custom);
    CHECK(form.m_projection.m_datumType == 5);
    DATUMPARAMS edited = form.CustomDatum();
    edited.deltaX = 12;
    // User Defined is chosen again before the edited record is stored, since choosing a listed
    // datum loads that datum's own parameters. The 12 must then survive the save.
    form.ChooseSecond(0);
    form.StoreCustomDatum(edited);
    form.SaveForm();
    CHECK(form.m_projection.m_datumType == 0);
    CHECK(form.m_projection.m_datum.deltaX == 12);
}

TEST_CASE("Settings edits are kept per type and only the final type's record is saved")
{
    CleanSettings clean;
    Form form(0);
    REQUIRE(form.InitForm());
    form.Choose(5);
    // SettingsRecord gives the chosen type's working record. The edit is made on a copy and
    // reaches the form through StoreSettingsRecord.
    PROJPARAMS edited = form.SettingsRecord();
    edited.stdParallel1 = 12.5;
    form.StoreSettingsRecord(edited);
    form.Choose(2);
    PROJPARAMS other = form.SettingsRecord();
    other.falseEasting = 777;
    form.StoreSettingsRecord(other);
    // Going back to type 5 must find the 12.5 again, although type 2 was chosen and edited in
    // between.
    form.Choose(5);
    CHECK(form.SettingsRecord().stdParallel1 == 12.5);
    form.SaveForm();
    CHECK(form.m_projection.m_params.type == 5);
    CHECK(form.m_projection.m_params.stdParallel1 == 12.5);
    // The 777 was entered for type 2; finding it here would mean that the types share a record.
    CHECK(form.m_projection.m_params.falseEasting != 777);
}

TEST_CASE("The map's own parameters seed the working set of its type")
{
    CleanSettings clean;
    Form form(5);
    // Set before InitForm, which copies the map's parameters over the defaults of their type.
    // Otherwise opening the form and saving it would lose the map's 61.25.
    form.m_projection.m_params.stdParallel2 = 61.25;
    REQUIRE(form.InitForm());
    CHECK(form.m_defaults[5].stdParallel2 == 61.25);
    CHECK(form.m_controls.settings);
}

TEST_CASE("A current datum missing from the list keeps its code")
{
    CleanSettings clean;
    int code = DATUM_NOT_LISTED;
    Form form(0);
    // With conversion on, the form has to look for the code in the datum list, where 999 is not
    // found.
    form.m_applyDatumConversion = TRUE;
    form.m_projection.m_datumType = code;
    REQUIRE(form.InitForm());
    CHECK(form.m_secondChoice == NO_CHOICE);
    CHECK(form.m_projection.m_datumType == code);
    // Switching conversion on with nothing selected must not fall back to another entry, so the
    // code is checked again.
    form.OnApplyDatumConversion(true);
    CHECK(form.m_projection.m_datumType == code);
}

TEST_CASE("A State Plane zone name missing from the short list keeps the zone")
{
    CleanSettings clean;
    Form form(9);
    // 75 is one of the codes that type 9's list leaves out. Nothing can be selected, and saving
    // without a selection must leave the stored zone alone.
    form.m_projection.SetStatePlaneZone(75);
    int before = form.m_projection.m_params.stateZone;
    REQUIRE(form.InitForm());
    CHECK(form.m_secondChoice == NO_CHOICE);
    form.SaveForm();
    CHECK(form.m_projection.m_params.stateZone == before);
}
