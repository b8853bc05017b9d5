// A Windows metafile rebuilt before GDI plays it: every record checked against its own size and
// the file's, the parameters of the records GDI reads by count checked against the record, the
// records the filter has no use for left out (object-creating ones kept as hollow brushes so
// that the object table's indices stay), and the header's sizes and object count made true.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// false for a damaged metafile (nothing usable is produced).
bool RebuildWindowsMetafile(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out);
