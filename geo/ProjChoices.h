// The entries of the projection dialogs' drop-down lists as data (name and code, in the order a
// sorted list shows them), the begins-with choice the dialogs make, and the usage texts.
#pragma once
#include <afx.h>
#include <vector>

struct ChoiceEntry {
    CString name;
    int code;
};
typedef std::vector<ChoiceEntry> ChoiceList;

// What the second list of the Map Projection form holds.
enum SecondListKind {
    SECOND_LIST_DATUMS,
    SECOND_LIST_UTM_ZONES,
    SECOND_LIST_STATE_ZONES,        // all 142
    SECOND_LIST_STATE_ZONES_SHORT   // without 75, 79 and 110
};

// The same entries as the ProjInterface fillers, sorted as a sorted list sorts them.
ChoiceList ProjectionChoices(bool withUnknown);
ChoiceList SecondListChoices(SecondListKind kind);
ChoiceList EllipsoidChoices();

// The first entry (in list order) whose name begins with prefix, ignoring case; -1 for none.
int FindChoiceByPrefix(const ChoiceList& list, const char* prefix);
// The entry holding code; -1 for none.
int FindChoiceByCode(const ChoiceList& list, int code);

// The projection type's display name; "Unknown" when the library names none.
CString ProjectionDisplayName(int type);
// The usage text of the type, with the note on other scales on its own line except for "Unknown.".
CString ProjectionUsageText(int type);
