// The projection dialogs' list entries and usage texts.
#include "ProjChoices.h"
#include "libs/zvproj/zvproj.h"
#include <algorithm>
#include <windows.h>

using namespace ZVProj;

namespace {

// The code travels with the name, because sorting breaks any link between position and code. The
// name is copied into the CString, so callers can reuse one buffer for all entries.
void Add(ChoiceList& list, const char* name, int code)
{
    list.push_back(ChoiceEntry{CString(name), code});
}

// A sorted list keeps equal names in insertion order.
void SortLikeList(ChoiceList& list)
{
    // The comparison ignores case and follows the user's locale. The order matters beyond display:
    // FindChoiceByPrefix returns the first match in it.
    std::stable_sort(list.begin(), list.end(), [](const ChoiceEntry& a, const ChoiceEntry& b) {
        return lstrcmpiA(a.name, b.name) < 0;
    });
}

} // namespace

ChoiceList ProjectionChoices(bool withUnknown)
{
    ChoiceList list;
    char name[PROJ_NAME_LEN];
    // Types the library gives no information for are left out, so a list position is not a
    // projection type; use FindChoiceByCode to get from one to the other.
    for (int type = 0; type < PROJTYPE_LISTED; ++type)
        if (ProjGetProjectionInfo(type, name))
            Add(list, name, type);
    // Added before the sort, so "Unknown" stands at its alphabetical place and not at the end.
    if (withUnknown)
        Add(list, "Unknown", -1);
    SortLikeList(list);
    return list;
}

ChoiceList SecondListChoices(SecondListKind kind)
{
    ChoiceList list;
    char name[PROJ_NAME_LEN];
    switch (kind) {
    case SECOND_LIST_DATUMS:
        // Code 0 is free for this entry because the datum codes start at 1.
        Add(list, "User Defined", 0);
        for (int code = 1; code <= DATUM_COUNT; ++code)
            if (DatReversible(code) && DatGetDatumName(code, name))
                Add(list, name, code);
        break;
    case SECOND_LIST_UTM_ZONES:
        for (int zone = 1; zone <= UTM_ZONE_COUNT; ++zone)
            if (ProjUTMZoneNumberToName(zone, zone >= 61, name, PROJ_NAME_LEN, 2))
                Add(list, name, zone);
        break;
    case SECOND_LIST_STATE_ZONES:
    case SECOND_LIST_STATE_ZONES_SHORT:
        // State zones count from 0, so here code 0 is a real zone and not "User Defined" as in the
        // datum list.
        for (int zone = 0; zone < STATE_ZONE_COUNT; ++zone) {
            // The short list drops these three but keeps the codes of the others, so a zone's code
            // means the same in both lists.
            if (kind == SECOND_LIST_STATE_ZONES_SHORT && (zone == 75 || zone == 79 || zone == 110))
                continue;
            if (ProjGetStateZoneInfo(zone, name, NULL))
                Add(list, name, zone);
        }
        break;
    }
    SortLikeList(list);
    return list;
}

ChoiceList EllipsoidChoices()
{
    ChoiceList list;
    Add(list, "User Defined", 0);
    char name[PROJ_NAME_LEN];
    // Codes start at 1, leaving 0 to "User Defined".
    for (int code = 1; code <= ELLIPSOID_COUNT; ++code)
        if (EllipsoidInfo(code, name, NULL, NULL))
            Add(list, name, code);
    SortLikeList(list);
    return list;
}

int FindChoiceByPrefix(const ChoiceList& list, const char* prefix)
{
    int length = lstrlenA(prefix);
    for (size_t i = 0; i < list.size(); ++i) {
        const CString& name = list[i].name;
        // The length test comes first, so the comparison never runs past a name shorter than the
        // prefix. Just the first length characters are compared: "user" finds "User Defined".
        if (name.GetLength() >= length &&
            CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, name, length, prefix, length) == CSTR_EQUAL)
            return (int)i;
    }
    return -1;
}

int FindChoiceByCode(const ChoiceList& list, int code)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code)
            return (int)i;
    return -1;
}

CString ProjectionDisplayName(int type)
{
    // Starts as an empty string, so a missing name is recognised below.
    char name[PROJ_NAME_LEN] = "";
    if (!ProjGetProjectionInfo(type, name) || !name[0])
        return CString("Unknown");
    return CString(name);
}

CString ProjectionUsageText(int type)
{
    const char* text;
    // The cast turns the -1 of the "Unknown" entry into a huge number, which falls to the default
    // case.
    switch ((unsigned)type) {
    case 0: case 13: text = "World, continent/ocean, region/sea, large scale, medium scale."; break;
    case 1: text = "World, region/sea."; break;
    case 2: text = "Continent/ocean, region/sea, large scale."; break;
    case 3: case 8: case 14: case 15: case 22: text = "World."; break;
    case 4:
        // The space after \xB0 ends the hex escape; a hex digit directly after it would be read as
        // part of the character.
        text = "Grid of quads, each with six degrees across, or area within 15\xB0 from the central longitude.";
        break;
    case 5: case 12: case 25: text = "Continent/ocean, region/sea, large scale, medium scale."; break;
    case 6: text = "Hemisphere, continent/ocean, region/sea, large scale, medium scale."; break;
    case 7: text = "Hemisphere."; break;
    case 9: case 10: text = "The specified zone of the United States."; break;
    case 11: text = "Large scale, medium scale of the United States."; break;
    case 16: text = "Region/sea predominantly north-south in extent."; break;
    case 17: case 18:
        text = "Area within 15\xB0 from the central longitude, large area with north-south in extent.";
        break;
    case 19: case 23: case 24: text = "World, continent/ocean."; break;
    case 20: text = "Hemisphere, continent/ocean, region/sea."; break;
    case 21: text = "Continent/ocean, region/sea."; break;
    default: return CString("Unknown.");
    }
    // The note is joined here for all known types; the default case has already returned without
    // it.
    CString usage(text);
    usage += "\r\nOther scales may cause undesirable results.";
    return usage;
}
