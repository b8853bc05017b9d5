// The keys of the projection types' stored defaults, read and written field by field.
#include "ProjDefaults.h"
#include "core/settings/defset.h"
#include <vector>

using namespace ZVProj;

namespace {

// Selects the range a stored value must lie in: -180 to 180, -90 to 90, no limit, or above zero.
// CHECK_FLAG instead marks a key kept as a short and loaded into a byte field.
enum Check { CHECK_LON, CHECK_LAT, CHECK_ANY, CHECK_POSITIVE, CHECK_FLAG };

// Ties one stored setting to one field of the parameter record. Just one of the two member
// pointers is set, and check tells which: CHECK_FLAG means flag, the other values mean value.
struct DefaultKey {
    int id;
    Check check;
    double PROJPARAMS::*value;   // for the double keys
    uint8_t PROJPARAMS::*flag;   // for the flags of type 12
    double def;
};

// Must not be given CHECK_FLAG: LoadDefaults and SaveDefaults would then go through the null flag
// pointer.
DefaultKey Number(int id, Check check, double PROJPARAMS::*field, double def)
{
    return {id, check, field, nullptr, def};
}

DefaultKey Flag(int id, uint8_t PROJPARAMS::*field, double def)
{
    return {id, CHECK_FLAG, nullptr, field, def};
}


struct TypeKeys {
    int type;
    std::vector<DefaultKey> own;
    // The three ids have to be consecutive, because KeysOf counts up from this one. For type 12
    // they are 116, 117 and 118, and the keys of type 25 begin at 119.
    int commonFirstId;   // FalseEasting; FalseNorthing and Scale follow
};

// Built on the first call and kept for the life of the program, so pointers to its entries stay
// valid. Types 0, 4, 9, 10 and those above 25 have no entry and so no stored defaults.
const std::vector<TypeKeys>& KeyTable()
{
    typedef PROJPARAMS P;
    // Types 12 and 25 keep the latitudes of their two points in stdParallel1 and stdParallel2, the
    // fields that hold standard parallels for other types.
    static const std::vector<TypeKeys> table = {
        {1, {Number(DS_meCentralLon, CHECK_LON, &P::centralMeridian, 0),
             Number(DS_meCentralLat, CHECK_LAT, &P::originLat, 40)}, DS_meFalseEasting},
        {2, {Number(DS_alOrgLon, CHECK_LON, &P::centralMeridian, -95.5),
             Number(DS_alOrgLat, CHECK_LAT, &P::originLat, 21.8958),
             Number(DS_alStdParal1, CHECK_LAT, &P::stdParallel1, 29.5),
             Number(DS_alStdParal2, CHECK_LAT, &P::stdParallel2, 45.5)}, DS_alFalseEasting},
        {3, {Number(DS_miCentralMeridian, CHECK_LON, &P::centralMeridian, 0)}, DS_miFalseEasting},
        {5, {Number(DS_lcOrgLon, CHECK_LON, &P::centralMeridian, -95.5),
             Number(DS_lcOrgLat, CHECK_LAT, &P::originLat, 21.8958),
             Number(DS_lcStdParal1, CHECK_LAT, &P::stdParallel1, 29.5),
             Number(DS_lcStdParal2, CHECK_LAT, &P::stdParallel2, 45.5)}, DS_lcFalseEasting},
        {6, {Number(DS_psCentralLon, CHECK_LON, &P::centralMeridian, -90),
             Number(DS_psCentralLat, CHECK_LAT, &P::originLat, 90),
             Number(DS_psCentralScaleFactor, CHECK_POSITIVE, &P::centralScaleFactor, 1.0)}, DS_psFalseEasting},
        {7, {Number(DS_orCentralLon, CHECK_LON, &P::centralMeridian, -100),
             Number(DS_orCentralLat, CHECK_LAT, &P::originLat, 40)}, DS_orFalseEasting},
        {8, {Number(DS_moCentralMeridian, CHECK_LON, &P::centralMeridian, 0)}, DS_moFalseEasting},
        {11, {Number(DS_poCentralLon, CHECK_LON, &P::centralMeridian, -96),
              Number(DS_poCentralLat, CHECK_LAT, &P::originLat, 30)}, DS_poFalseEasting},
        // Type 12 reads both point longitudes before the central latitude.
        {12, {Number(DS_hoLonPoint1, CHECK_LON, &P::lonPoint1, -122.3),
              Number(DS_hoLonPoint2, CHECK_LON, &P::lonPoint2, -80.2),
              Number(DS_hoCentralLat, CHECK_LAT, &P::originLat, 40),
              Number(DS_hoLatPoint1, CHECK_LAT, &P::stdParallel1, 47.5),
              Number(DS_hoLatPoint2, CHECK_LAT, &P::stdParallel2, 25.7),
              Number(DS_hoCentralScaleFactor, CHECK_POSITIVE, &P::centralScaleFactor, 1.0),
              Flag(DS_hoUseAzimuthalForm, &P::azimuthalForm, 1),
              Number(DS_hoAzimuthAngle, CHECK_ANY, &P::azimuth, -25.0),
              Flag(DS_hoCartesianCoord, &P::cartesian, 1),
              Flag(DS_hoApplyOffset, &P::applyOffset, 0)}, DS_hoFalseEasting},
        {13, {Number(DS_ecCentralLon, CHECK_LON, &P::centralMeridian, -100),
              Number(DS_ecStdParal, CHECK_LAT, &P::stdParallel1, 36)}, DS_ecFalseEasting},
        {14, {}, DS_roFalseEasting},
        {15, {Number(DS_vaCentralMeridian, CHECK_LON, &P::centralMeridian, 0)}, DS_vaFalseEasting},
        {16, {Number(DS_caCentralLon, CHECK_LON, &P::centralMeridian, -100),
              Number(DS_caCentralLat, CHECK_LAT, &P::originLat, 40)}, DS_caFalseEasting},
        {17, {Number(DS_tmCentralLon, CHECK_LON, &P::centralMeridian, 0),
              Number(DS_tmCentralLat, CHECK_LAT, &P::originLat, 0),
              Number(DS_tmCentralScaleFactor, CHECK_POSITIVE, &P::centralScaleFactor, 1.0)}, DS_tmFalseEasting},
        {18, {Number(DS_gaCentralLon, CHECK_LON, &P::centralMeridian, 0),
              Number(DS_gaCentralLat, CHECK_LAT, &P::originLat, 0),
              Number(DS_gaCentralScaleFactor, CHECK_POSITIVE, &P::centralScaleFactor, 1.0)}, DS_gaFalseEasting},
        {19, {Number(DS_siCentralMeridian, CHECK_LON, &P::centralMeridian, 0)}, DS_siFalseEasting},
        {20, {Number(DS_laCentralLon, CHECK_LON, &P::centralMeridian, -100),
              Number(DS_laStdParal, CHECK_LAT, &P::stdParallel1, 40)}, DS_laFalseEasting},
        {21, {Number(DS_boCentralLon, CHECK_LON, &P::centralMeridian, 0),
              Number(DS_boStdParal, CHECK_LAT, &P::stdParallel1, 40)}, DS_boFalseEasting},
        {22, {Number(DS_rsCentralMeridian, CHECK_LON, &P::centralMeridian, 0)}, DS_rsFalseEasting},
        {23, {Number(DS_e4CentralMeridian, CHECK_LON, &P::centralMeridian, 0)}, DS_e4FalseEasting},
        {24, {Number(DS_e6CentralMeridian, CHECK_LON, &P::centralMeridian, 0)}, DS_e6FalseEasting},
        // Type 25's second and third keys hold the second point's longitude and the first
        // point's latitude, whatever their names say.
        {25, {Number(DS_omLonPoint1, CHECK_LON, &P::lonPoint1, 0),
              Number(DS_omLatPoint1, CHECK_LON, &P::lonPoint2, -90),
              Number(DS_omLonPoint2, CHECK_LAT, &P::stdParallel1, 45),
              Number(DS_omLatPoint2, CHECK_LAT, &P::stdParallel2, 0),
              Number(DS_omCentralScaleFactor, CHECK_POSITIVE, &P::centralScaleFactor, 1.0)}, DS_omFalseEasting},
    };
    return table;
}

// NULL means that the type has no stored defaults; both callers take that as nothing to do, not as
// an error.
const TypeKeys* FindKeys(int type)
{
    for (const TypeKeys& k : KeyTable())
        if (k.type == type)
            return &k;
    return nullptr;
}

// The type's own keys followed by the three common ones.
std::vector<DefaultKey> KeysOf(const TypeKeys& t)
{
    typedef PROJPARAMS P;
    // A copy, so that appending the common keys does not change the shared table.
    std::vector<DefaultKey> keys = t.own;
    keys.push_back(Number(t.commonFirstId, CHECK_ANY, &P::falseEasting, 0));
    keys.push_back(Number(t.commonFirstId + 1, CHECK_ANY, &P::falseNorthing, 0));
    keys.push_back(Number(t.commonFirstId + 2, CHECK_POSITIVE, &P::scale, 1.0));
    return keys;
}

// Reads one of the double keys, with the range that its check stands for. Flags do not come
// through here; LoadDefaults reads them as shorts.
double ReadNumber(const DefaultKey& k)
{
    // Starting from the default keeps the result defined even if the lookup leaves v untouched.
    double v = k.def;
    switch (k.check) {
    case CHECK_LON: GetDoubleSetting(k.id, k.def, &v, RANGE_GE_LE, -180.0, 180.0); break;
    case CHECK_LAT: GetDoubleSetting(k.id, k.def, &v, RANGE_GE_LE, -90.0, 90.0); break;
    // The bound itself is excluded, so a stored scale or scale factor of 0 is out of range.
    case CHECK_POSITIVE: GetDoubleSetting(k.id, k.def, &v, RANGE_GT, 0.0, 0.0); break;
    default: GetDoubleSetting(k.id, k.def, &v, RANGE_ANY, 0.0, 0.0); break;
    }
    return v;
}

} // namespace

// Settings are addressed by number, and the common keys by counting on from the first, so a shift
// in the id list would silently tie fields to other settings. These anchors stop the build
// instead.
static_assert(DS_alOrgLon == 8 && DS_meCentralLon == 46 && DS_psCentralLon == 93 && DS_lcOrgLon == 99 &&
                  DS_hoCentralLat == 106 && DS_hoFalseEasting == 116 && DS_omLonPoint1 == 119 &&
                  DS_omFalseEasting == 124 && DS_roFalseEasting == 31,
              "ids of the projection default keys");

// Changes just the fields that have a key for this type. The type field and the remaining
// parameters keep their values, and a type without keys leaves the whole record as it was.
void PROJPARAMS::LoadDefaults(int projectionType)
{
    const TypeKeys* t = FindKeys(projectionType);
    if (!t)
        return;
    for (const DefaultKey& k : KeysOf(*t)) {
        if (k.check == CHECK_FLAG) {
            short v = (short)k.def;
            // The full range of a short is accepted and then reduced to 0 or 1, so a stored -1
            // loads as 1 and would be saved again as 1.
            GetShortSetting(k.id, (short)k.def, &v, RANGE_GE_LE, -32768, 32767);
            this->*k.flag = v != 0;
        } else {
            this->*k.value = ReadNumber(k);
        }
    }
}

// Walks the same key list as LoadDefaults, so what one writes the other reads back. No range is
// tested here; the limits apply when the value is next loaded.
void PROJPARAMS::SaveDefaults(int projectionType) const
{
    const TypeKeys* t = FindKeys(projectionType);
    if (!t)
        return;
    for (const DefaultKey& k : KeysOf(*t)) {
        if (k.check == CHECK_FLAG)
            SetIntSetting(k.id, this->*k.flag ? 1 : 0);
        else
            SetDoubleSetting(k.id, this->*k.value);
    }
}

CProjDefaults::CProjDefaults()
{
    for (int t = 0; t < PROJ_DEFAULT_TYPES; ++t) {
        // LoadDefaults does not set the type, so it is set here. For types without keys, such as 0
        // and 4, this is the one change made to the constructed record.
        m_params[t].type = t;
        m_params[t].LoadDefaults(t);
    }
}
