// Breaking a pasted metafile apart into map objects: its bytes go to the import filter
// registered for "MF.EMF" or "MF.WMF", run once from memory, and its records become objects
// through the record bridge with metafile units mapped 1:1 onto the page (y turned over),
// without reprojection and without bad-ring warnings.
#pragma once
#include <afx.h>

class DisplayList;
class ImportProgressLink;

// The objects go into target (the caller's list, moved on by the caller); the link carries the
// run's gauge. FALSE when no filter could be loaded, the fit failed, memory ran short (5001) or
// the filter did not succeed; objects built before a failure stay in target.
BOOL BreakApartMetafile(ImportProgressLink* link, HANDLE metafile, BYTE enhanced, DisplayList* target);
