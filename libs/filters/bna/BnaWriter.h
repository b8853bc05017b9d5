// Writing an Atlas boundary (.bna) file: one record per object, named by its PID and SID.
#pragma once

#include "libs/filters/common/BoundaryObject.h"

// Points as records of one pair, curves of a negative count, areas of their rings one after
// another, each island or lake followed by the return to the first ring's first vertex.
// Objects the format cannot hold (curves of one vertex, other types) are left out.
std::vector<uint8_t> WriteBnaFile(const BoundaryFile& file);
