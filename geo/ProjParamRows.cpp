// The parameter rows of each projection type.
#include "ProjParamRows.h"
#include "core/services/error.h"
#include "ui/dlgutil.h"
#include <cstdlib>
#include <cctype>
#include <cmath>

namespace {

// One row of the parameter list, tying a label to a PROJPARAMS field through a member pointer, so
// that filling, reading back and resetting to defaults walk the same table and agree on row order.
// RowSpecs builds the table for a type, ValueText turns a field into cell text, and
// ReadParameterRows parses and checks the cells and stores them through the same pointers. Exactly
// one of number and flag is set; a NULL number marks a Yes/No row, so test it before using either.
// For number rows, mode, min and max go to ValueInRange.
struct RowSpec {
    const char* label;
    double PROJPARAMS::*number;   // NULL for a Yes/No row
    uint8_t PROJPARAMS::*flag;
    int mode;
    double min, max;
};

RowSpec Number(const char* label, double PROJPARAMS::*field, int mode = VALIDATE_NUMBER_SILENT,
               double min = 0, double max = 0)
{
    return RowSpec{label, field, NULL, mode, min, max};
}

RowSpec YesNo(const char* label, uint8_t PROJPARAMS::*flag)
{
    return RowSpec{label, NULL, flag, VALIDATE_NUMBER_SILENT, 0, 0};
}

RowSpec NotZero(const char* label, double PROJPARAMS::*field)
{
    return Number(label, field, VALIDATE_NOT_MIN, 0, 0);
}

// The type's own rows start at index 3, after the three common ones. Callers read type 12's layout
// from row 3, and IsYesNoRow has the indexes 3, 8 and 9 fixed, so inserting or reordering rows
// here means changing those too.
std::vector<RowSpec> RowSpecs(int type, bool azimuthal)
{
    if (type == 0 || type == 4 || type == 9 || type == 10 || type < 0)
        THROW_ERROR(-1);
    std::vector<RowSpec> rows = {NotZero("Scale", &PROJPARAMS::scale),
                                 Number("False Easting(m)", &PROJPARAMS::falseEasting),
                                 Number("False Northing(m)", &PROJPARAMS::falseNorthing)};
    auto add = [&rows](std::initializer_list<RowSpec> more) { rows.insert(rows.end(), more); };
    switch (type) {
    case 1: case 7: case 11: case 16:
        add({Number("Central Longitude", &PROJPARAMS::centralMeridian),
             type == 1 ? Number("Central Latitude", &PROJPARAMS::originLat, VALIDATE_RANGE_OPEN, -90, 90)
                       : Number("Central Latitude", &PROJPARAMS::originLat)});
        break;
    case 2: case 5:
        add({Number("Longitude Origin", &PROJPARAMS::centralMeridian),
             Number("Latitude Origin", &PROJPARAMS::originLat),
             Number("Standard Parallel 1", &PROJPARAMS::stdParallel1),
             Number("Standard Parallel 2", &PROJPARAMS::stdParallel2)});
        break;
    case 3: case 8: case 15: case 19: case 22: case 23: case 24:
        add({Number("Central Meridian", &PROJPARAMS::centralMeridian)});
        break;
    case 6: case 17: case 18:
        add({NotZero("Central Scale Factor", &PROJPARAMS::centralScaleFactor),
             Number("Central Longitude", &PROJPARAMS::centralMeridian),
             Number("Central Latitude", &PROJPARAMS::originLat)});
        break;
    case 12:
        // The azimuthal form gives 3 + 2 + 5 = 10 rows, the two-point form 3 + 2 + 4 = 9. Both
        // keep lonPoint1 in row 5, so that longitude carries over when the form is switched, while
        // stdParallel1 and stdParallel2 hold the two points' latitudes.
        add({YesNo("Use Azimuthal Form", &PROJPARAMS::azimuthalForm),
             NotZero("Central Scale factor", &PROJPARAMS::centralScaleFactor)});
        if (azimuthal)
            add({Number("Central Longitude", &PROJPARAMS::lonPoint1),
                 Number("Central Latitude", &PROJPARAMS::originLat),
                 Number("Azimuth (\xB0)", &PROJPARAMS::azimuth),
                 YesNo("Convert to Cartesian Coord", &PROJPARAMS::cartesian),
                 YesNo("Apply Offset", &PROJPARAMS::applyOffset)});
        else
            add({Number("Longitude of 1st Point", &PROJPARAMS::lonPoint1),
                 Number("Latitude of 1st Point", &PROJPARAMS::stdParallel1),
                 Number("Longitude of 2nd Point", &PROJPARAMS::lonPoint2),
                 Number("Latitude of 2nd Point", &PROJPARAMS::stdParallel2)});
        break;
    case 13: case 20: case 21:
        add({Number("Central Meridian", &PROJPARAMS::centralMeridian),
             type == 21 ? NotZero("Standard Parallel", &PROJPARAMS::stdParallel1)
                        : Number("Standard Parallel", &PROJPARAMS::stdParallel1)});
        break;
    case 25:
        add({NotZero("Central Scale factor", &PROJPARAMS::centralScaleFactor),
             Number("Longitude of 1st Point", &PROJPARAMS::lonPoint1),
             Number("Latitude of 1st Point", &PROJPARAMS::stdParallel1),
             Number("Longitude of 2nd Point", &PROJPARAMS::lonPoint2),
             Number("Latitude of 2nd Point", &PROJPARAMS::stdParallel2)});
        break;
    default:   // 14 and 26 up: the three common rows
        break;
    }
    return rows;
}

CString ValueText(const RowSpec& row, const PROJPARAMS& record, const LabelFormat& format)
{
    if (!row.number)
        return CString(record.*row.flag ? "Yes" : "No");
    return FormatProjNumber(format, record.*row.number);
}

bool IsYes(const CString& text)
{
    // Exact, case-sensitive match with the text ValueText writes: "yes" or an empty cell counts as
    // No.
    return text == "Yes";
}

} // namespace

LabelFormat ProjDialogNumberFormat()
{
    LabelFormat format;
    format.type = LABEL_GENERAL;
    format.decimals = 9;
    format.flags = 0;
    // With a prefix, ReadLeadingNumber would meet text before the digits and return 0 for a value
    // this format had written.
    format.prefix[0] = format.suffix[0] = 0;
    return format;
}

CString FormatProjNumber(const LabelFormat& format, double value)
{
    CString text;
    FormatLabelString(&text, &format, &value);
    return text;
}

double ReadLeadingNumber(const char* text)
{
    // The number is cut out by hand before strtod sees it, so trailing text is ignored and forms
    // such as "inf" or "0x10" are not taken as strtod would take them. " -12.5 m" gives -12.5,
    // ".5" gives 0.5, and "-" or "." gives 0.
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    // The cast matters: isdigit is undefined for negative values, which a signed char holds for
    // characters such as the degree sign.
    while (isdigit((unsigned char)*p))
        ++p;
    bool any = p > digits;
    if (*p == '.') {
        const char* fraction = ++p;
        while (isdigit((unsigned char)*p))
            ++p;
        any = any || p > fraction;
    }
    if (!any)
        return 0;
    // An exponent counts when at least one digit follows it: "2e3" gives 2000, while "2e" and
    // "2e+" give 2.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (isdigit((unsigned char)*q)) {
            while (isdigit((unsigned char)*q))
                ++q;
            p = q;
        }
    }
    CString number(start, (int)(p - start));
    double value = strtod(number, NULL);
    // An overflow such as "1e999" comes back from strtod as infinity and is turned into 0, which
    // the row's own check then judges.
    return std::isfinite(value) ? value : 0;
}

std::vector<ParamRowText> FillParameterRows(const PROJPARAMS& record, const LabelFormat& format)
{
    std::vector<ParamRowText> texts;
    for (const RowSpec& row : RowSpecs(record.type, record.azimuthalForm != 0))
        texts.push_back(ParamRowText{CString(row.label), ValueText(row, record, format)});
    return texts;
}

ParamReadResult ReadParameterRows(const std::vector<CString>& values, PROJPARAMS* record)
{
    // For type 12 the layout comes from the text of row 3, not from the record, whose flag may
    // still be the old one until the loop stores it.
    bool azimuthal = record->type == 12 && values.size() > 3 ? IsYes(values[3]) : record->azimuthalForm != 0;
    std::vector<RowSpec> rows = RowSpecs(record->type, azimuthal);
    // Checked before anything is stored, so a mismatch leaves the record untouched. With row 3
    // reading "Yes", ten values must arrive, otherwise nine.
    if (rows.size() != values.size())
        THROW_ERROR(-1);
    ParamReadResult result;
    for (size_t i = 0; i < rows.size(); ++i) {
        const RowSpec& row = rows[i];
        if (!row.number) {
            record->*row.flag = IsYes(values[i]);
            continue;
        }
        double value = ReadLeadingNumber(values[i]);
        if (!ValueInRange(value, row.mode, row.min, row.max)) {
            // Rows above the refused one are already in the record; this row and those below keep
            // their old values. Callers that need all or nothing must pass a copy.
            result.ok = false;
            result.row = (int)i;
            result.mode = row.mode;
            result.min = row.min;
            result.max = row.max;
            result.messageId = ValidationMessageId(row.mode);
            return result;
        }
        record->*row.number = value;
    }
    // These checks compare two rows, so they run after the loop, with both values already stored.
    // Type 2 refuses 30 and -30, and also 0 and 0; type 5 refuses 30 and 30.
    if (record->type == 2 && record->stdParallel1 + record->stdParallel2 == 0) {
        result.ok = false;
        result.messageId = 5053;
    } else if (record->type == 5 && record->stdParallel1 == record->stdParallel2) {
        result.ok = false;
        result.messageId = 5054;
    }
    return result;
}

void DefaultParameterValues(std::vector<CString>* values, PROJPARAMS* record, const LabelFormat& format)
{
    record->LoadDefaults(record->type);
    // The layout again follows the text of row 3, because loading the defaults may have changed
    // azimuthalForm while the list still shows its present number of rows.
    bool azimuthal = record->type == 12 && values->size() > 3 ? IsYes((*values)[3]) : record->azimuthalForm != 0;
    std::vector<RowSpec> rows = RowSpecs(record->type, azimuthal);
    if (rows.size() != values->size())
        THROW_ERROR(-1);
    // Row 3 of type 12 keeps its text, so the record's azimuthalForm may differ from it until
    // ReadParameterRows stores the text again.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!(record->type == 12 && i == 3))
            (*values)[i] = ValueText(rows[i], *record, format);
}

bool IsYesNoRow(int type, int row, const CString& row3)
{
    // In the two-point layout row 8 is a latitude and row 9 does not exist, hence the test of row
    // 3.
    return type == 12 && (row == 3 || ((row == 8 || row == 9) && IsYes(row3)));
}
