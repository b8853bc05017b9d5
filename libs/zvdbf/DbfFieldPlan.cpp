#include "DbfFieldPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// What an N field holds: 20 characters, 15 of them decimals.
const int kNumberWidth = 20, kNumberDecimals = 15;

} // namespace

void CDbfFieldPlanner::AddNumber(double value)
{
    char text[64];
    int length = (int)(std::to_chars(text, text + sizeof text, value).ptr - text);
    m_textWidth = std::max(m_textWidth, length);
    if (!std::isfinite(value)) {
        m_texts++; // no number field holds it: the column goes as text
        return;
    }
    m_numbers++;
    // The shortest text's significant digits and the decade of the first, whichever notation it
    // took, give both the fixed and the exponent form without writing them. A whole number of
    // more than 17 digits written out in full carries more digits than it needs: its exponent
    // form gives the shortest ones.
    const bool negative = text[0] == '-';
    const char* exponentMark = (const char*)memchr(text, 'e', length);
    if (exponentMark == NULL && length - negative > 17 && memchr(text, '.', length) == NULL) {
        length = (int)(std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr - text);
        exponentMark = (const char*)memchr(text, 'e', length);
    }
    const char* end = exponentMark != NULL ? exponentMark : text + length;
    int exponent = 0;
    if (exponentMark != NULL) {
        const char* p = exponentMark + 1;
        const bool down = *p == '-';
        p += *p == '-' || *p == '+';
        std::from_chars(p, text + length, exponent);
        exponent = down ? -exponent : exponent;
    }
    char digits[32];
    int count = 0, before = -1;
    for (const char* p = text + negative; p < end && count < (int)sizeof digits; p++) {
        if (*p == '.')
            before = count;
        else
            digits[count++] = *p;
    }
    if (before < 0)
        before = count;
    int first = 0, last = count;
    while (first < count - 1 && digits[first] == '0')
        first++;
    while (last > first + 1 && digits[last - 1] == '0')
        last--;
    const int significant = last - first;
    const int decade = before - 1 - first + exponent; // of the first significant digit
    const int decimals = std::max(0, significant - 1 - decade);
    m_decimals = std::max(m_decimals, decimals);
    m_integerWidth = std::max(m_integerWidth, negative + std::max(1, decade + 1));
    const int magnitude = decade < 0 ? -decade : decade;
    const int exponentWidth = negative + 1 + (significant > 1 ? significant : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    m_exponentWidth = std::max(m_exponentWidth, exponentWidth);
    m_exponentDecimals = std::max(m_exponentDecimals, significant - 1);
}

void CDbfFieldPlanner::AddText(const std::string& text)
{
    (IsDbfDateText(text) ? m_dates : m_texts)++;
    m_textWidth = std::max(m_textWidth, (int)text.size());
}

DbfField CDbfFieldPlanner::Field() const
{
    DbfField field;
    if (m_texts == 0 && m_dates > 0 && m_numbers == 0) {
        field.type = 'D';
        field.width = 8;
    } else if (m_texts == 0 && m_dates == 0 && m_numbers > 0) {
        const int width = m_integerWidth + (m_decimals ? m_decimals + 1 : 0);
        if (width <= kNumberWidth && m_decimals <= kNumberDecimals) {
            field.type = 'N';
            field.width = width;
            field.decimals = m_decimals;
        } else {
            field.type = 'F';
            field.width = m_exponentWidth;
            field.decimals = std::min(m_exponentDecimals, kNumberDecimals);
        }
    } else {
        field.width = m_textWidth;
    }
    return field;
}

bool IsDbfDateText(const std::string& text)
{
    if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(4, 2)),
              day = std::stoi(text.substr(6, 2));
    static const int kDays[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

std::string DbfExponentText(double value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr);
}

int AddDbfField(DBFHandle dbf, const char* name, const DbfField& field)
{
    return DBFAddNativeFieldType(dbf, name, field.type, field.width, field.decimals);
}

bool WriteDbfNumber(DBFHandle dbf, int record, int index, const DbfField& field, double value)
{
    if (field.type == 'N')
        return DBFWriteDoubleAttribute(dbf, record, index, value) != 0;
    // F fields hold the exponent text, right-aligned as numbers are.
    const std::string text = DbfExponentText(value);
    if ((int)text.size() > field.width)
        return false;
    const std::string padded = std::string(field.width - text.size(), ' ') + text;
    return DBFWriteAttributeDirectly(dbf, record, index, (void*)padded.c_str()) != 0;
}

bool WriteDbfText(DBFHandle dbf, int record, int index, const DbfField& field, const std::string& text)
{
    // Shapelib would take the text of a D field for a number.
    if (field.type == 'D')
        return (int)text.size() <= field.width && DBFWriteAttributeDirectly(dbf, record, index, (void*)text.c_str()) != 0;
    // A C field holds the text's first characters.
    const std::string kept = text.substr(0, field.width);
    return DBFWriteStringAttribute(dbf, record, index, kept.c_str()) != 0;
}
