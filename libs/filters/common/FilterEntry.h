// What every filter library shares: its table entries over one descriptor, and reading the
// file named in a request.
#pragma once

#include <vector>

#include "libs/zviload/ExportProtocol.h"

// What an open filter keeps between the runs of one file: the choices made in its options dialog.
struct FilterSession
{
    bool optionsChosen = false;
    std::vector<int> choices;
};

struct FilterDescriptor
{
    uint16_t infoCode;   // ZVI_INFO_NO_PROJECTION or 0
    int (*runFile)(ImportRequest* request, FilterSession& session);
    // NULL when the format cannot be read from memory.
    int (*runMemory)(ImportRequest* request, const uint8_t* bytes, size_t size);
    // NULL when the filter cannot write its format.
    int (*exportFile)(ExportRequest* request);
};

// ZVI_INFO's work: fills the filter's slots; 0 for another interface version.
int FillFilterTable(const uint16_t version[3], ImportFilterTable* table, const FilterDescriptor* descriptor);

// The whole file; ZVI_RESULT_OK, ZVI_RESULT_FAILED when it cannot be read, ZVI_RESULT_NO_MEMORY.
int ReadWholeFile(const char* path, std::vector<uint8_t>& bytes);
