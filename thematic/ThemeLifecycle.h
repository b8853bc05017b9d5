// The life cycle every map kind follows: the interactive create under one undo record "Map"
// with its dialog's Apply steps, the common tail of an apply, the silent rebuild after loading
// and the conversion back to a base map.
#pragma once
#include <afxwin.h>
#include <functional>
#include "ThemeServices.h"

class PlotLayer;
class QNWksDoc;
class ThematicBlock;

const UINT IDC_THEME_APPLY = 12321;

// A kind's modal dialog. It edits its own copy of the kind's block; each successful Apply
// (12321) applies it, commits the open undo step and opens the next one.
class CThemeDialog : public CDialog
{
public:
    CThemeDialog(UINT templateId, PlotLayer* layer);

    // The kind's apply: its choices stored as defaults, then ApplyThemeTail. FALSE leaves the
    // layer's theme as it was.
    virtual BOOL ApplyTheme() = 0;

    PlotLayer* m_pLayer;
    DWORD m_nPIDColumn;
    ThemeDataSource m_dataSource;

protected:
    void OnApply();
    DECLARE_MESSAGE_MAP()
};

// The interactive create or edit of a theme on the layer with the kind's dialog. hasBoundaries
// tests the layer for the objects the kind maps (NULL: areas); missingMessage is reported when
// the layer still has none after an import. Returns the command's result: TRUE also for Cancel
// and a cancelled boundary import.
BOOL RunThemeCreate(PlotLayer* layer, CThemeDialog& dialog, BOOL (*hasBoundaries)(PlotLayer* layer) = NULL,
                    UINT missingMessage = 5097);

// The frame of every interactive create, dialog or property sheet: the layer's document current,
// the undo step "Map" opened by openStep, then within it saveExtent, the refresh marker, the
// boundary check when hasBoundaries is given, saveState once the layer has what the kind maps,
// the linked data, prepare (given the layer's PID column), the modal window and apply on OK. The
// step is kept only when apply succeeds, and ended when anything throws. Returns the command's
// result: TRUE also for Cancel and a cancelled boundary import.
struct ThemeCreateSteps {
    std::function<void()> openStep;
    std::function<void()> saveExtent;
    BOOL (*hasBoundaries)(PlotLayer* layer);
    UINT missingMessage;
    std::function<void()> saveState;
    std::function<void(DWORD pidColumn)> prepare;
    std::function<INT_PTR()> showModal;
    std::function<BOOL()> apply;
};
BOOL RunThemeCreateSteps(PlotLayer* layer, const ThemeCreateSteps& steps);

enum BoundaryCheck { BOUNDARIES_PRESENT, BOUNDARIES_CANCELLED, BOUNDARIES_MISSING };
// Offers the boundary import when the layer has nothing the kind can map (missingMessage when the
// import brought nothing either); after an import into another layer this one is current again.
BoundaryCheck CheckBoundaries(PlotLayer* layer, BOOL (*hasBoundaries)(PlotLayer* layer), UINT missingMessage = 5097);
// The layer's own data source, which an apply links again unchanged; no link is taken.
void TakeLayerDataSource(PlotLayer* layer, ThemeDataSource* out);
// A linked worksheet with data, or one chosen now.
BOOL EnsureThemeData(PlotLayer* layer);

// The active map window, or the main window when no map is open: the owner of the kinds' prompts.
CWnd* ActiveChildWindow();

// The tail of every apply once the kind has stored its defaults: the PID column (and "datPID"),
// the layer's data columns, a copy of the working block with the kind's tag, the dialog's data
// source, the old theme removed with undo and the copy attached under the kind's map type, the
// annotations and the legend rebuilt, the document modified. FALSE (reported) when the copy
// cannot be made; the layer is then unchanged.
BOOL ApplyThemeTail(CThemeDialog& dialog, WORD mapType, ThematicBlock& working, WORD columnCount,
                    const WORD* columns);

// The silent create after loading: the kind's tag written, the data source linked again from the
// map's folder; a one-variable kind records its data column. FALSE without a block or data.
BOOL SilentThemeCreate(PlotLayer* layer, WORD mapType, LPCSTR mapFolder, BOOL oneVariable);

// The Base Map command: the theme, legend and pin marks removed as one undo step "Map"; on a
// base map it imports boundaries instead (TRUE only when that imported). Silent: TRUE.
BOOL ConvertToBaseMap(BOOL silent, PlotLayer* layer);

// The pin marks of a layer's points cleared when the base map takes over; the pin map installs it.
void SetPinMarkClearer(void (*clearPinMarks)(PlotLayer* layer));

// The range of a kind sized by one column (flow, symbol): the values' smallest and largest as
// ComputeThemeRange gives them, the number of values.
typedef int (*ThemeRangeFunction)(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, int flags,
                                  double lower, double upper, double* minimum, double* maximum);
// The refresh of such a kind: the block saved for undo, its data range computed again from the
// layer's worksheet; without values, 5098 reported, the layer back to a base map and FALSE.
BOOL RefreshThemeRange(PlotLayer* layer, ThematicBlock* block, int column, int flags, double* dataMin,
                       double* dataMax, ThemeRangeFunction computeRange);
