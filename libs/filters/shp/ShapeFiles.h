// Shapelib's file access over the Win32 file functions, so that shapefiles are opened by the
// same paths as every other file of the program.
#pragma once

#include <shapefil.h>

// Hooks for SHPOpenLL, SHPCreateLL, DBFOpenLL and DBFCreateLL; errors are dropped.
SAHooks* Win32ShapeHooks();
// Hooks for opening shapefiles to read only ("rb"): reads come from a window of the file that
// is refilled when a read leaves it, so record after record costs a few large reads instead of a
// seek and a read each.
SAHooks* Win32ShapeReadHooks();
// Hooks for creating shapefiles: writes that follow each other are gathered into large ones.
// Taking them starts a new account of failed writes, which ShapeWritesFailed gives, since shapelib
// does not see a write that fails once the buffer goes out (at the latest when the file closes).
SAHooks* Win32ShapeWriteHooks();
bool ShapeWritesFailed();
