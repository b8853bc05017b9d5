// What the thematic drawing passes share: the view's request to stop, the export context that
// leaves the charts out, and the pass that draws one chart per object over the boundaries.
#pragma once
#include <afxwin.h>
#include <functional>

class CGDC;
class DisplayObject;
class PlotLayer;
class ThematicBlock;

// The view asks the drawing to stop.
BOOL ThemeDrawingStopped(CGDC* dc);
// An export context that takes no thematic symbols or charts.
BOOL ThemeSymbolsLeftOut(CGDC* dc);
// A window or memory context, whose pixels are all that a drawing leaves: what draws the same
// pixels may be left out there, while printers and recordings get every call.
BOOL ThemeDrawsPixelsOnly(CGDC* dc);

// The layer's objects under a chart theme. Without a copy of the layer's theme (hasRecord FALSE,
// or no memory for it) the objects as they are; otherwise the boundaries without their ID
// labels, then drawChart for each thematic target (with the copy) and the ID labels over the
// charts. prepare, when given, runs once with the copy before the charts; FALSE ends the pass.
BOOL DrawChartTheme(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly, BOOL hasRecord,
                    const std::function<void(DisplayObject* object, const ThematicBlock* copy)>& drawChart,
                    const std::function<BOOL(const ThematicBlock* copy)>& prepare = nullptr);
