// The functions a transform equation may call, with their argument hints and descriptions:
// the row number and the range functions first, then the evaluator's own.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum { WKS_FUNCTION_NAME_SIZE = 20, WKS_FUNCTION_DESCRIPTION_SIZE = 256 };

class FunctionList {
public:
    // withOwn: the row number and the range functions before the evaluator's functions.
    explicit FunctionList(BOOL withOwn);

    int GetCount() const { return (int)m_entries.size(); }
    // By index; out of range reports an internal error and gives "" (or 0).
    const char* GetName(int index) const;
    const char* GetDescription(int index) const;
    // A range function counts its three arguments.
    int GetArgumentCount(int index) const;
    // "( A..Z )" for a range function, "( X )", "( X, Y )", "( X, Y, Z )" or "( )".
    const char* GetArgumentHint(int index) const;

private:
    struct Entry {
        int argumentCount;   // -1 a range function
        char name[WKS_FUNCTION_NAME_SIZE];
        char description[WKS_FUNCTION_DESCRIPTION_SIZE];
    };
    void Add(int argumentCount, const char* name, const char* description);
    const Entry* At(int index) const;
    static void Enumerated(const char* name, int argumentCount, const char* description, void* context);

    std::vector<Entry> m_entries;
};
