// The functions the Query dialog offers: their names and help texts, and the ones the
// evaluator lacks registered with it.
#pragma once

struct QueryFunction {
    const char* name;   // as inserted, "acos()"
    const char* help;
};

enum { QUERY_FUNCTION_COUNT = 32 };
extern const QueryFunction QueryFunctionTable[QUERY_FUNCTION_COUNT];

// Registers the functions the evaluator does not have itself; once per program, later calls
// do nothing.
void RegisterQueryFunctions();
