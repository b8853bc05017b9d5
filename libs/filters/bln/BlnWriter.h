// Writing a blanking (.bln) file: one block per point, curve and area ring.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

// The format holds neither identifiers nor rings of one area: every ring of an area becomes a
// closed block of its own, blanked inside. Curves are written as they are, points as blocks of
// one vertex.
std::vector<uint8_t> WriteBlnFile(const BoundaryFile& file);
