// A current map document with a layer, and the scriptable test filter loaded by name: scripts
// run through the extents pass and, when their extents are complete, fitted onto the page and
// run again through the record bridge, as the import command runs them.
#pragma once
#include "tests/document/DocTestSupport.h"
#include "tests/document/ListFixture.h"
#include "tests/support/Reports.h"
#include "geo/ImportContext.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include <string>
#include <vector>

struct ImportFixture : ListFixture {
    ImportFixture();
    ~ImportFixture();

    // Writes the script to a scratch file and runs the filter on it with the callback (the
    // extents pass or the bridge); the run's result.
    int Run(const std::string& script, int (*callback)(ImportRecord*, void*));
    // The extents pass, the fit of its extents onto the page and the object pass; the result of
    // the last run (0 when the extents were not complete).
    int Import(const std::string& script);
    // The objects of the current layer's list, in order.
    std::vector<DisplayObject*> Objects() const;
    std::vector<DisplayObject*> Objects(DisplayList* in) const;

    ImportContext& context;
    HMODULE library;
    ImportFilterInstance filter;
    int savedVertexLimit;
};

// The object's type codes, in list order.
std::vector<int> Types(const std::vector<DisplayObject*>& objects);

