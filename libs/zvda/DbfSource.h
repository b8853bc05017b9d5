// dBase ".DBF" files as one-table sources, read only, through shapelib.
#pragma once

#include "DataSource.h"

// NULL when the file cannot be read, with the reason in error.
std::unique_ptr<DataSource> OpenDbfSource(const std::string& path, const std::string& unixPath, std::string& error);
