// The loader under test: the utility library started with a scratch map.ini and a message
// recorder, and a loader handle over the test program's resources.
#pragma once

#include "libs/zviload/zviload.h"
#include "libs/zvlibw/zvlibw.h"

#include <catch2/catch.hpp>
#include <string>
#include <vector>

struct RecordedMessage
{
    WORD style;
    WORD id;
    std::string source;
    int line;
    std::string text;
    std::string help;
};

class LoaderFixture
{
public:
    // Lines of the map.ini section "ZV Import Filters", "key=value" each.
    explicit LoaderFixture(const std::vector<std::string>& filters = {});
    ~LoaderFixture();

    void WriteFilters(const std::vector<std::string>& filters);

    HZVILOAD loader;
    std::string iniPath;
    static std::vector<RecordedMessage> messages;
    static int messageAnswer;   // what the message hook returns (2 OK, 3 Cancel)
    static int beeps;
};

// The test program's folder with a trailing backslash.
std::string ProgramFolder();
// A scratch file in the temporary folder with the given text; returns its path.
std::string WriteScratchFile(const std::string& name, const std::string& text);
