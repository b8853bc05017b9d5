// The legend of a themed layer: built from the kind's entries, placed on the page, rebuilt in
// the same object after every change of the theme, unlinked into plain objects; the Legend
// command and the texts every kind's entries use.
#pragma once
#include <afx.h>
#include "core/settings/Attrib.h"
#include "core/settings/labfmt.h"
#include <functional>
#include <vector>

class DisplayList;
class DL_Legend;
class DL_Text;
class PlotLayer;

// What the Legend dialog edits and the builder consumes.
struct LegendSettings
{
    WORD flags;
    CString title;
    CString subtitle;
    FILLBUNDLE fill;    // the frame's
    LINEBUNDLE line;
    FONTBUNDLE font;    // its low 2 attribute bits align title and subtitle (3 as centre)
    LabelFormat format;
    DWORD samples;
};

// The layer's legend built anew (or its existing legend refilled, keeping the object) and placed;
// NULL when an entry or part could not be made, the layer's legend then untouched.
DL_Legend* BuildLayerLegend(PlotLayer* layer, WORD flags, const CString& title, const CString& subtitle,
                            const LINEBUNDLE& line, const FILLBUNDLE& fill, const FONTBUNDLE& font,
                            const LabelFormat& format, DWORD samples, BOOL defaultSize);
// Where a built legend goes: the user places a new one (the view's bottom-right corner when
// that is cancelled); a rebuilt one keeps the old centre and, unless defaultSize or another kind,
// its scale. A new one, and a rebuilt one that stood on the page, are then kept on the page.
void PlaceLegend(PlotLayer* layer, DL_Legend* built, RECT* out, BOOL defaultSize);
// TRUE without a legend; FALSE when the legend's header flags promise a missing text.
BOOL RebuildLayerLegend(PlotLayer* layer);
// Built with the settings, and with the unlink flag turned into plain objects at once.
BOOL CreateOrUpdateLegend(PlotLayer* layer, const LegendSettings& settings, BOOL defaultSize);
// The format with the fewest decimals, at least its own, that prints the different values as
// different texts; the format unchanged when more decimals cannot tell them apart (text and
// general formats, values closer than the most decimals).
LabelFormat FormatTellingApart(const LabelFormat& format, std::vector<double> values);
// The Legend command's body: the dialog, the settings stored as defaults, the legend built. A
// new legend whose format the user never chose (no "legFormat" setting, the dialog's format left
// alone) takes enough decimals to tell its class limits apart.
BOOL EditLayerLegend(PlotLayer* layer);
// From the layer's legend, else from the "leg" default settings.
BOOL LoadLegendSettings(PlotLayer* layer, LegendSettings* out);
// Every part of the legend moved to the end of the layer's list, with undo.
void UnlinkLegendContents(DisplayList* layerList, DisplayList* legendParts);

// A text of the legend at (x, y): the font with its low 4 attribute bits replaced by the
// alignment (0..3). NULL when it cannot be made.
DL_Text* AddLegendText(DisplayList* list, double x, double y, const char* text, const FONTBUNDLE* font, UINT alignment);
// which 0: the title, 1: the subtitle; NULL when the list is shorter.
DL_Text* GetLegendHeaderText(DL_Legend* legend, int which);
// The first text of the legend, whose font is the legend's; NULL without one.
DL_Text* GetLegendFont(DL_Legend* legend);
// The graduated samples of a flow or symbol legend: at least two, from the kind's smallest to its
// largest size, the largest first unless the legend ascends. add(t, text) makes the sample at t
// (0..1) of the way from the smallest to the largest size, with its value's text; FALSE as soon
// as add fails.
BOOL AddGraduatedSamples(DL_Legend* legend, int smallest, int largest, double dataMin, double dataMax,
                         const std::function<BOOL(double t, const char* text)>& add);
