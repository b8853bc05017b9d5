// The INI section "Worksheet Filters": each key a format name, its value the format spec
// ("ext;importlib:entry;exportlib:entry") and the import and export option strings.
#pragma once

#include "WksLibraryState.h"

#include <deque>
#include <string>
#include <vector>

#define WKS_FILTER_SECTION "Worksheet Filters"

struct WksFilterList {
    std::vector<WksFilterRecord> records;
    std::deque<std::string> texts;   // the option strings the records point into
    int Count() const { return (int)records.size(); }
};

// Up to three blank-separated tokens; a quoted token keeps its blanks, "" inside it is one
// quote and "" alone an empty token.
std::vector<std::string> SplitFilterTokens(const char* value);
// One "key=value" line as a record; FALSE for a line to skip.
BOOL ParseFilterEntry(const char* line, WksFilterList& list);
// Every entry of the section; out of memory reports 19001 and leaves the list empty.
BOOL ParseFilterFormats(const char* iniFile, const char* section, WksFilterList& list);
// Registers each entry whose libraries can be served with the engine and writes its option
// sections; an entry naming a library that is not a plain name beside the program (nor one
// of the program's own) is reported and skipped. The number registered.
int RegisterFilterFormats(const char* iniFile, const char* section);
