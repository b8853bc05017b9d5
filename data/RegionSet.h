// Data-record regions: the set of region objects of a layer, which objects lie in them, the
// numbers of their linked rows and the statistics of one column over them.
#pragma once

#include <afxwin.h>

class DisplayObject;
class PlotLayer;

typedef CArray<DisplayObject*, DisplayObject*> RegionSet;

// The visible, shown region objects of the layer (or of every visible layer), last first;
// TRUE when there is one.
BOOL BuildRegionSet(RegionSet* out, PlotLayer* layer, BOOL allVisibleLayers);
// A boundary object, not itself a region, with some vertex (anyVertex) or every vertex in a
// region of the set; a vertex on a region's outline is inside.
BOOL IsObjectInRegions(const RegionSet* set, DisplayObject* obj, BOOL anyVertex);
// 1 when the object's linked cell in the column of the current layer's worksheet holds a
// number (value set); 0 for hidden objects, objects without PID or row.
int GetRegionObjectValue(DisplayObject* obj, int column, double* value);
// The first object of the current layer whose PID label is exactly the text.
DisplayObject* FindObjectByPid(const char* pid);
// The statistics text of the column over the current layer's objects in its regions; the
// number of values. width is always 15.
int ComputeRegionStatistics(int column, const char* name, CString* text, int* width);
// The current layer's region objects deleted, recorded in the open undo record.
void DeleteCurrentLayerRegions();
// The same in one "Deletion" undo.
void ClearDataRegions();
