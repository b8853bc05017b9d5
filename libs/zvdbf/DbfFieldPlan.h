// The dBase field a column of values needs, and the writing of numbers into it. Numbers take an
// N field with the decimals their fixed notation needs, or an F field in exponent form where one
// of them needs an exponent (more than an N field holds); a column of dates ("YYYYMMDD" texts)
// takes a D field; other texts, and numbers mixed with texts, a C field.
#pragma once

#include <shapefil.h>

#include <string>

struct DbfField
{
    char type = 'C'; // 'N', 'F', 'D' or 'C'
    int width = 1, decimals = 0;
};

class CDbfFieldPlanner
{
public:
    void AddNumber(double value);
    void AddText(const std::string& text);
    // A column without values is a C field of width 1.
    DbfField Field() const;

private:
    int m_numbers = 0, m_dates = 0, m_texts = 0;
    int m_integerWidth = 1, m_decimals = 0;      // fixed notation
    int m_exponentWidth = 1, m_exponentDecimals = 0;
    int m_textWidth = 1;                          // numbers as their shortest text
};

// Whether the text is a calendar date written as dBase writes one: "YYYYMMDD".
bool IsDbfDateText(const std::string& text);
// A number's text in an F field: the shortest that reads back, in exponent form ("2.5e-05").
std::string DbfExponentText(double value);
// Adds the planned field; its index, -1 when shapelib refuses it.
int AddDbfField(DBFHandle dbf, const char* name, const DbfField& field);
// A number into an N or F field of the record, a text into a C field (its first characters
// when it is longer) or D field; false when the value does not fit.
bool WriteDbfNumber(DBFHandle dbf, int record, int index, const DbfField& field, double value);
bool WriteDbfText(DBFHandle dbf, int record, int index, const DbfField& field, const std::string& text);
