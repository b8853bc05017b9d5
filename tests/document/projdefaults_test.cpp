// Per-type projection defaults from the default-settings store, and the projection dialogs' lists.
#include <catch2/catch.hpp>
#include "DocFixture.h"
#include "DocTestSupport.h"
#include "core/settings/defset.h"
#include "document/ProjDefaults.h"
#include "document/ProjInterface.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {
// Every setting without value and marker afterwards.
struct CleanSettings {
    // Clearing on entry removes what earlier tests stored; clearing again in the destructor also
    // covers a test that stops at a failed REQUIRE.
    CleanSettings() { Clear(); }
    ~CleanSettings() { Clear(); }
    static void Clear()
    {
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
    void Set(const char* name, const char* value)
    {
        // The asterisk after the name is the marker that Clear leaves out, so its lines hold the
        // bare name.
        std::string line = std::string(name) + "* = " + value;
        StoreSettingLine(line.c_str(), FALSE);
    }
};
} // namespace

TEST_CASE("Without stored values every type starts from the table's defaults")
{
    EnsureTestApp();
    CleanSettings clean;
    CProjDefaults d;
    for (int t = 0; t < PROJ_DEFAULT_TYPES; ++t) {
        CHECK(d[t].type == t);
        // 47 is the ellipsoid code of WGS 84, and the next line is its semi-major axis in metres.
        CHECK(d[t].ellipsoid == 47);
        CHECK(d[t].majorAxis == 6378137.0);
        CHECK(d[t].scale == 1.0);
    }
    CHECK(d[1].originLat == 40);
    CHECK(d[2].centralMeridian == -95.5);
    CHECK(d[2].originLat == 21.8958);
    CHECK(d[2].stdParallel2 == 45.5);
    CHECK(d[6].centralMeridian == -90);
    CHECK(d[6].originLat == 90);
    CHECK(d[11].centralMeridian == -96);
    CHECK(d[12].lonPoint1 == -122.3);
    CHECK(d[12].lonPoint2 == -80.2);
    CHECK(d[12].stdParallel1 == 47.5);
    CHECK(d[12].azimuth == -25.0);
    // The extra parentheses are needed because Catch cannot take apart an expression joined by &&.
    CHECK((d[12].azimuthalForm == 1 && d[12].cartesian == 1 && d[12].applyOffset == 0));
    CHECK(d[25].lonPoint2 == -90);
    CHECK(d[25].stdParallel1 == 45);
    CHECK(d[20].stdParallel1 == 40);
    // Types without keys keep the record constructor's values.
    CHECK(d[4].centralScaleFactor == 1.0);
    CHECK(d[4].centralMeridian == 0);
}

TEST_CASE("Stored values, rejected values and the crossed keys of type 25")
{
    EnsureTestApp();
    CleanSettings clean;
    // The capture has to exist before CProjDefaults is built, because the constructor loads the
    // settings and reports the rejected ones.
    ReportCapture reports;
    // A latitude of 95 is beyond the pole, so originLat keeps the table's 40, while the valid
    // longitude stored next to it is still taken. Each value is judged on its own.
    clean.Set("meCentralLat", "95");
    clean.Set("meCentralLon", "-45.5");
    // A zero scale is refused and the default 1.0 stays.
    clean.Set("alScale", "0");
    // The form is a 0 or 1 choice, so 2 is refused and the default 1 stays.
    clean.Set("hoUseAzimuthalForm", "2");
    clean.Set("psFalseEasting", "-1e7");
    clean.Set("omLatPoint1", "33");
    clean.Set("omLonPoint2", "-12");
    clean.Set("omLonPoint1", "");
    clean.Set("omLatPoint2", "");
    CProjDefaults d;
    CHECK(d[1].originLat == 40);
    CHECK(d[1].centralMeridian == -45.5);
    CHECK(d[2].scale == 1.0);
    CHECK_FALSE(reports.Text().empty());
    CHECK(d[12].azimuthalForm == 1);
    CHECK(d[6].falseEasting == -1e7);
    // For type 25 the keys and fields cross over: omLatPoint1 fills lonPoint2 and omLonPoint2
    // fills stdParallel1. Loading and saving must use the same crossing, or a round trip would
    // swap the two values.
    CHECK(d[25].lonPoint2 == 33);
    CHECK(d[25].stdParallel1 == -12);

    // Saving writes the value in use, so the rejected 2 in the store is replaced by 1.
    d[12].SaveDefaults(12);
    char text[64];
    GetTextSetting(DS_hoUseAzimuthalForm, "", text, sizeof text);
    CHECK(std::string(text) == "1");

    PROJPARAMS om;
    // Four different values make any swap visible, and each is an exact binary fraction, so the
    // trip through text can be compared with ==.
    om.lonPoint1 = 11.5;
    om.lonPoint2 = -22.25;
    om.stdParallel1 = 33.125;
    om.stdParallel2 = -44.5;
    om.SaveDefaults(25);
    GetTextSetting(DS_omLatPoint1, "", text, sizeof text);
    CHECK(std::string(text) == "-22.25");
    PROJPARAMS back;
    back.LoadDefaults(25);
    CHECK(back.lonPoint1 == 11.5);
    CHECK(back.lonPoint2 == -22.25);
    CHECK(back.stdParallel1 == 33.125);
    CHECK(back.stdParallel2 == -44.5);

    // The argument selects the keys, not the record's type.
    PROJPARAMS other;
    other.type = 3;
    other.LoadDefaults(1);
    CHECK(other.centralMeridian == -45.5);
    CHECK(other.type == 3);
}

TEST_CASE("The projection dialogs' lists carry the codes as item data")
{
    EnsureTestApp();
    CWnd parent;
    // The combo box needs a real parent window; this one is never shown.
    REQUIRE(parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, NULL, 0));
    CComboBox list;
    // CBS_SORT orders entries by their text, so an entry's index says nothing about its code. The
    // helpers below therefore search by item data.
    REQUIRE(list.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 200, 200), &parent, 100));
    ProjInterface pi;
    auto codes = [&]() {
        std::vector<int> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back((int)(INT_PTR)list.GetItemData(i));
        return out;
    };
    // A code that is not in the list gives an empty string.
    auto textOf = [&](int code) {
        for (int i = 0; i < list.GetCount(); ++i)
            if ((int)(INT_PTR)list.GetItemData(i) == code) {
                CString s;
                list.GetLBText(i, s);
                return std::string(s);
            }
        return std::string();
    };
    auto has = [&](int code) {
        std::vector<int> c = codes();
        return std::find(c.begin(), c.end(), code) != c.end();
    };

    pi.FillProjections(&list, FALSE);
    // The codes run from 0 to 25; -1 for "Unknown" joins them just when the second argument is
    // TRUE. The count then becomes 27, which also shows that filling empties the list first.
    CHECK(list.GetCount() == 26);
    CHECK_FALSE(has(-1));
    CHECK_FALSE(has(26));
    CHECK(textOf(4) == "Universal Transverse Mercator (UTM)");
    pi.FillProjections(&list, TRUE);
    CHECK(list.GetCount() == 27);
    CHECK(textOf(-1) == "Unknown");

    pi.FillUTMZones(&list);
    // Sixty northern zones are followed by sixty southern ones, so code 70 is zone 10 South. Its
    // western edge is 10 * 6 - 186 = -126 degrees.
    CHECK(list.GetCount() == 120);
    CHECK(textOf(70) == "UTM Zone 10 South (126W to 120W)");

    pi.FillStatePlaneZones(&list, FALSE);
    CHECK(list.GetCount() == 142);
    pi.FillStatePlaneZones(&list, TRUE);
    // With TRUE the list drops the three codes 75, 79 and 110, hence 142 - 3 = 139.
    CHECK(list.GetCount() == 139);
    CHECK_FALSE(has(75));
    CHECK_FALSE(has(79));
    CHECK_FALSE(has(110));
    CHECK(has(76));

    pi.FillEllipsoids(&list);
    CHECK(list.GetCount() == 50);
    CHECK(textOf(0) == "User Defined");
    CHECK(textOf(47) == "WGS 84");

    pi.FillDatums(&list);
    int reversible = 0;
    // Datums that cannot be converted both ways are left out, so the expected count is taken from
    // the library instead of being fixed here.
    for (int code = 1; code <= ZVProj::DATUM_COUNT; ++code)
        reversible += ZVProj::DatReversible(code) ? 1 : 0;
    CHECK(list.GetCount() == reversible + 1);
    // Datum codes and ellipsoid codes are numbered separately: WGS 84 is 3 here and 47 in the list
    // above.
    CHECK(textOf(3) == "WGS 84");

    ReportCapture reports;
    // This combo box has no window behind it, and filling it raises a user exception.
    CComboBox unmade;
    CHECK(ThrowsUserException([&] { pi.FillDatums(&unmade); }));
    // Destroying the parent also destroys the list's window while both C++ objects still exist.
    parent.DestroyWindow();
}
