// The metafile readers of the mutation pass.
#pragma once
#include "Readers.h"

std::vector<MutationReader> MetafileReaders();
