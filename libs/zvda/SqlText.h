// Text rules of the statements and connection strings the layer builds: identifier quoting,
// the one-statement check, connection-string values and the program's table select.
#pragma once

#include <string>

// The quoted form of an identifier: as it stands when it holds only letters, digits and "_"
// (and the driver keeps its case), else in the quote character with inner quotes doubled.
// FALSE when it needs quoting and the driver has no quote character (blank or empty).
bool QuoteIdentifier(const std::string& name, const std::string& quote, bool foldsCase, std::string& out);

// TRUE when the text is one statement: nothing but blanks and comments after a closing ";"
// outside quotes and comments. The statement without that tail goes out.
bool IsSingleStatement(const std::string& text, std::string* statement = nullptr);

// A connection-string value: as it stands when it needs no quoting, else in braces with "}"
// doubled.
std::string ConnectionValue(const std::string& value);
// TRUE when a value would need braces.
bool NeedsBraces(const std::string& value);

// The table of the program's whole-table select, "Select * from [name]" or "Select * from
// "name"" in any case and spacing (a doubled closing character stands for one); FALSE for any
// other statement.
bool ParseTableSelect(const std::string& statement, std::string& table);
