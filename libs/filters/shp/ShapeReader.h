// Reader of ESRI shapefiles (.shp with its .shx index and .dbf attributes) through shapelib:
// polygons become areas whose rings are parts (outer rings and holes alike, even-odd), a
// multipart shape one area; polylines become curves, one per part; points and multipoints
// points. PID and SID come from the chosen .dbf fields.
#pragma once

#include <shapefil.h>
#include <string>

#include "libs/filters/common/BoundaryObject.h"

// The .dbf fields that give the PID and SID, -1 for none.
struct ShapeIdFields
{
    int pid = -1;
    int sid = -1;
};

class CShapeSource
{
public:
    CShapeSource();
    ~CShapeSource();

    // ZVI_RESULT_OK, ZVI_RESULT_FAILED when the .shp cannot be opened, ZVI_RESULT_BAD_FORMAT when
    // it, its index or its attribute table is damaged.
    int Open(const char* path);
    // The attribute table's field names (empty without a .dbf).
    const std::vector<std::string>& GetFieldNames() const { return m_fieldNames; }
    // The first text field as PID, no SID.
    ShapeIdFields DefaultIdFields() const;
    // Every shape; ZVI_RESULT_OK or ZVI_RESULT_BAD_FORMAT.
    int ReadAll(const ShapeIdFields& ids, BoundaryFile& file);

private:
    bool ReadShape(int index, const ShapeIdFields& ids, std::vector<BoundaryObject>& objects);
    bool ReadId(int index, int field, std::string& text);

    SHPHandle m_shp;
    DBFHandle m_dbf;
    int m_count;
    std::vector<std::string> m_fieldNames;
    std::vector<bool> m_textFields;

    CShapeSource(const CShapeSource&) = delete;
    CShapeSource& operator=(const CShapeSource&) = delete;
};
