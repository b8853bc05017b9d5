// The import command's fixture: a current map document, the utility library started over a
// scratch map.ini that lists the test filter ("zts") and the real filters, the import system
// open, and a gauge that records its captions.
#pragma once
#include "GeoTestSupport.h"
#include "tests/document/ListFixture.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportOptions.h"
#include <string>
#include <vector>

class DL_Area;

struct CommandFixture : ListFixture {
    CommandFixture();
    ~CommandFixture();

    // A scratch file with the text; its full path.
    std::string Write(const std::string& name, const std::string& text);
    // A double-NUL-ended list of one path, or of a folder and names.
    static std::string OneName(const std::string& path);
    static std::string Names(const std::string& folder, const std::vector<std::string>& names);
    std::vector<DisplayObject*> Objects() const;

    CleanSettings clean;
    std::string folder;
    int savedVertexLimit;
    static std::vector<std::string> captions;
    static bool stop;   // the gauge answers that the user asked to stop
};

// A file of the shared folder of real files, beside the repository or beside the folder of work
// trees; empty when it is not there.
std::string PublicFile(const char* name);
// The areas the file's import into the fixture's layer adds, imported in one undo step.
std::vector<DL_Area*> ImportAreas(CommandFixture& f, const std::string& path);

// Every object of the document's layers, as page rectangles, in order.
std::vector<RECT> ObjectRects(CPlotDoc* doc);
// How many of the objects have the type code.
int CountType(const std::vector<DisplayObject*>& objects, int type);
