// Runs a filter library loaded by its bare name, as the program does, and keeps copies of the
// records it delivers.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

#include <catch2/catch.hpp>
#include <string>
#include <vector>

// A text record as delivered.
struct CollectedText
{
    tagGPOINT position;
    double height, angle;
    std::string face, text;
    int16_t style;
    uint16_t alignment, attributeFlags;
    ImportColor color, background;
};

struct CollectedRun
{
    int result = 0;
    bool hasHeader = false;
    ImportHeaderRecord header = {};
    std::vector<BoundaryObject> objects;   // as delivered, with the identifiers and attributes
    // Per object: a rounded rectangle's radius, else 0. Rectangles hold their two corners,
    // arcs, pies and chords their two corners, start and end; texts their position.
    std::vector<double> radii;
    std::vector<CollectedText> texts;      // the text records, in order
    bool ended = false;
};

class FilterHarness
{
public:
    explicit FilterHarness(const char* dll);
    ~FilterHarness();

    CollectedRun RunFile(const std::string& path, uint16_t flags = 0x107);
    CollectedRun RunMemory(const std::vector<uint8_t>& bytes);
    // The record callback answers 0 from the n-th record on (0: never).
    int stopAt = 0;
    // The progress callback's fractions, and the call from which it asks to stop (0: never).
    std::vector<double> fractions;
    int abortAt = 0;

private:
    CollectedRun Run(ImportRequest& request, const std::vector<uint8_t>* bytes);

    HMODULE m_library;
    ImportFilterTable m_table;
    ImportFilterInstance m_filter;
};

// A scratch file in the temporary folder; returns its path.
std::string WriteScratch(const std::string& name, const std::string& bytes);
std::string ScratchPath(const std::string& name);

// The points of an object as "x,y x,y ..." for comparisons.
std::string PointText(const std::vector<tagGPOINT>& points);
