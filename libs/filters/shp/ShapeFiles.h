// Shapelib's file access over the Win32 file functions, so that shapefiles are opened by the
// same paths as every other file of the program.
#pragma once

#include <shapefil.h>

// Hooks for SHPOpenLL, SHPCreateLL, DBFOpenLL and DBFCreateLL; errors are dropped.
SAHooks* Win32ShapeHooks();
