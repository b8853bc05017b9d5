// Reader of ESRI shapefiles (.shp with its .shx index and .dbf attributes) through shapelib:
// polygons become areas whose rings are parts (outer rings and holes alike, even-odd), a
// multipart shape one area; polylines become curves, one per part; points and multipoints
// points. PID and SID come from the chosen .dbf fields.
#pragma once

#include <shapefil.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libs/filters/common/BoundaryObject.h"
#include "libs/filters/common/RecordSink.h"
#include "libs/zvdbf/DbfTable.h"

// The .dbf fields that give the PID and SID, -1 for none.
struct ShapeIdFields
{
    int pid = -1;
    int sid = -1;
};

// One object of a shape file: its points, part counts and identifiers lie in the file's arrays.
struct ShapeObject
{
    int32_t type;
    uint32_t filePosition;
    uint16_t attributeFlags;
    uint8_t pidLength, sidLength;
    size_t ids;               // the PID, a NUL, the SID and a NUL in ShapeFile::ids
    size_t firstPoint;
    uint32_t pointCount;
    size_t firstPart;         // areas: their part counts in ShapeFile::partCounts
    uint32_t partCount;
};

// An allocator whose new elements are left unset, for an array written as soon as it grows.
template <class T>
struct UnsetAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new ((void*)p) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new ((void*)p) U(std::forward<Args>(args)...);
    }
};

// Every object of a file in a few blocks, however many shapes it holds.
struct ShapeFile
{
    BoundaryHeader header;
    std::vector<ShapeObject> objects;
    std::vector<tagGPOINT, UnsetAllocator<tagGPOINT>> points;
    std::vector<int32_t> partCounts;
    std::string ids;

    BoundaryObjectView View(const ShapeObject& object) const;
};

// The header, every object and the end record; the run's result.
int DeliverShapeFile(const ShapeFile& file, ImportRequest* request);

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
    // As PID the first text or integer field whose values are unique and non-empty over the
    // file, else the first text field; no SID.
    ShapeIdFields DefaultIdFields();
    // Every shape, with the extents of their points; ZVI_RESULT_OK or ZVI_RESULT_BAD_FORMAT.
    int ReadAll(const ShapeIdFields& ids, ShapeFile& file);

private:
    bool ReadShape(int index, const ShapeIdFields& ids, ShapeFile& file);
    // Every record has a value in the field, no two the same; the values are kept in m_column.
    bool UniqueField(int field);
    // The field's text, trimmed and cut to an identifier's length, appended to the file's ids.
    bool ReadId(int index, int field, std::string& ids, uint8_t& length) const;

    SHPHandle m_shp;
    DbfTable m_table;
    int m_count;
    std::vector<std::string> m_fieldNames;
    std::vector<bool> m_textFields;
    std::vector<bool> m_integerFields;
    std::vector<bool> m_decimalFields;
    // The identifiers of the field found unique, each record's ending at its end in text.
    struct IdColumn
    {
        int field = -1;
        std::string text;
        std::vector<uint32_t> ends;
        void Clear();
    } m_column;

    CShapeSource(const CShapeSource&) = delete;
    CShapeSource& operator=(const CShapeSource&) = delete;
};
