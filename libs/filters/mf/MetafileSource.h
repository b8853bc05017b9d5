// Metafile bytes as an enhanced metafile: enhanced metafiles as they stand, Windows metafiles
// (with or without the placeable header) rebuilt from their checked records and converted by
// GDI first.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>

// NULL when the bytes are neither kind or GDI refuses them. The caller deletes the handle.
HENHMETAFILE MetafileFromBytes(const uint8_t* bytes, size_t size);
