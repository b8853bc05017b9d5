// The transform's function list.
#include "WksTransformFunctions.h"
#include "WksErrors.h"

#include "libs/evalon/evalon.h"

#include <new>

// Builds the catalogue of functions offered for transform equations and answers lookups by index.
// The constructor fills the entries once: with withOwn, the row number and range functions go in
// first, then the evaluator hands over its own through the Enumerated callback. The getters go
// through At, which checks the index, so callers get an empty text or 0 instead of a null pointer.
FunctionList::FunctionList(BOOL withOwn)
{
    try {
        if (withOwn) {
            Add(0, "row", "Row number");
            Add(-1, "sum", "Sum of an interval of columns");
            Add(-1, "avg", "Average of an interval of columns");
            Add(-1, "std", "Standard deviation of an interval of columns");
            Add(-1, "rowmin", "Minimum of an interval of columns");
            Add(-1, "rowmax", "Maximum of an interval of columns");
        }
        // The list itself travels as the context, because a static callback has no object of its
        // own.
        ExprEnumFunctions(Enumerated, this);
    } catch (const std::bad_alloc&) {
        // A half-filled list is dropped, so running out of memory leaves a count of 0.
        m_entries.clear();
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
}

void FunctionList::Add(int argumentCount, const char* name, const char* description)
{
    Entry e;
    e.argumentCount = argumentCount;
    CopyBounded(e.name, name, sizeof e.name);
    CopyBounded(e.description, description, sizeof e.description);
    m_entries.push_back(e);
}

void FunctionList::Enumerated(const char* name, int argumentCount, const char* description, void* context)
{
    ((FunctionList*)context)->Add(argumentCount, name, description);
}

const FunctionList::Entry* FunctionList::At(int index) const
{
    if (index >= 0 && index < GetCount())
        return &m_entries[index];
    WKS_HERE();
    ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    return nullptr;
}

const char* FunctionList::GetName(int index) const
{
    const Entry* e = At(index);
    return e ? e->name : "";
}

const char* FunctionList::GetDescription(int index) const
{
    const Entry* e = At(index);
    return e ? e->description : "";
}

int FunctionList::GetArgumentCount(int index) const
{
    const Entry* e = At(index);
    // The stored -1 is only a marker: "sum" reports 3 arguments, while "row" reports its stored 0.
    return !e ? 0 : e->argumentCount < 0 ? 3 : e->argumentCount;
}

const char* FunctionList::GetArgumentHint(int index) const
{
    const Entry* e = At(index);
    if (!e)
        return "";
    switch (e->argumentCount) {
    case -1: return "( A..Z )";
    case 1: return "( X )";
    case 2: return "( X, Y )";
    case 3: return "( X, Y, Z )";
    default: return "( )";
    }
}
