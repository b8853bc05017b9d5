#include "DbfFieldPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// What an N field holds: 20 characters, 15 of them decimals.
const int kNumberWidth = 20, kNumberDecimals = 15;

std::string Chars(double value, std::chars_format format)
{
    char text[400]; // the longest fixed text of a double is 326 characters
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, format);
    return std::string(text, r.ptr);
}

// Digits after the point of a text (before its exponent).
int DecimalsOf(const std::string& text)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        return 0;
    const size_t end = text.find_first_of("eE", dot);
    return (int)((end == std::string::npos ? text.size() : end) - dot - 1);
}

} // namespace

void CDbfFieldPlanner::AddNumber(double value)
{
    if (!std::isfinite(value)) {
        // No number field holds it: the column goes as text.
        m_texts++;
        m_textWidth = std::max(m_textWidth, (int)Chars(value, std::chars_format::general).size());
        return;
    }
    m_numbers++;
    const std::string fixed = Chars(value, std::chars_format::fixed);
    const int decimals = DecimalsOf(fixed);
    m_decimals = std::max(m_decimals, decimals);
    m_integerWidth = std::max(m_integerWidth, (int)fixed.size() - (decimals ? decimals + 1 : 0));
    const std::string exponent = DbfExponentText(value);
    m_exponentWidth = std::max(m_exponentWidth, (int)exponent.size());
    m_exponentDecimals = std::max(m_exponentDecimals, DecimalsOf(exponent));
    m_textWidth = std::max(m_textWidth, (int)Chars(value, std::chars_format()).size());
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
    return Chars(value, std::chars_format::scientific);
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
