// The "Prism Map" property sheet: the General page (data source, height variable, data limits,
// prism heights, projection, rotation, tilt and eye distance with a wire preview, dialog 550), the
// Light and Material page (light angles with the direction picker, colour method, material and
// colours, 552) and the Color Classes page (colour variable, classes and their colours, 551), all
// editing the sheet's working copy. OK and Apply store the choices as defaults and install a new
// prism block. The Color Spectrum dialog (575) picks the two ends of the class colours.
#pragma once
#include <afxpropsheet.h>
#include "LightDirButton.h"
#include "PrismMap.h"
#include "ThemeServices.h"
#include "libs/RuZodOdi3/ColorButton.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "libs/RuZodOdi3/TableCtl.h"
#include "ui/FileNameEdit.h"

class PlotLayer;

const UINT IDD_PRISM_GENERAL = 550;
const UINT IDD_PRISM_CLASSES = 551;
const UINT IDD_PRISM_LIGHT = 552;
const UINT IDD_COLOR_SPECTRUM = 575;
// The sheet's id for the prompt script.
const UINT IDD_PRISM_MAP = 550;
const UINT IDC_PRISM_APPLY = 12321;

enum {
    IDC_PRISM_HEIGHT_COLUMN = 100,
    IDC_PRISM_ZMIN = 101,
    IDC_PRISM_ZMAX = 102,
    IDC_PRISM_PREVIEW = 103,
    IDC_PRISM_ZMIN_SPIN = 104,
    IDC_PRISM_ZMAX_SPIN = 105,
    IDC_PRISM_DISTANCE = 106,
    IDC_PRISM_TILT = 107,
    IDC_PRISM_TILT_TEXT = 108,
    IDC_PRISM_ROTATION = 109,
    IDC_PRISM_ROTATION_TEXT = 110,
    IDC_PRISM_DISTANCE_TEXT = 111,
    IDC_PRISM_GLOBAL = 112,
    IDC_PRISM_PERSPECTIVE = 114,
    IDC_PRISM_DATA_MIN = 115,
    IDC_PRISM_DATA_MAX = 116,
    IDC_PRISM_USER_LIMITS = 117,
    IDC_PRISM_USER_MIN = 119,
    IDC_PRISM_USER_MAX = 121,
    IDC_PRISM_PID = 302,
    IDC_PRISM_SOURCE = 400,
};
enum {
    IDC_PRISM_LIGHTING = 100,
    IDC_PRISM_LIGHT_H = 104,
    IDC_PRISM_LIGHT_H_SPIN = 105,
    IDC_PRISM_LIGHT_V = 106,
    IDC_PRISM_LIGHT_V_SPIN = 107,
    IDC_PRISM_PICKER = 108,
    IDC_PRISM_TOP_COLOR = 112,
    IDC_PRISM_BOTTOM_COLOR = 117,
    IDC_PRISM_EMISSIVE = 128,
    IDC_PRISM_EDGE_COLOR = 130,
    IDC_PRISM_EDGES = 132,
    IDC_PRISM_AREA_EDGE = 133,
    IDC_PRISM_WHITE_WASH = 134,
    IDC_PRISM_COLOR_METHOD = 135,
};
enum {
    IDC_PRISM_CLASS_COUNT = 103,
    IDC_PRISM_CLASS_COUNT_SPIN = 104,
    IDC_PRISM_CLASS_METHOD = 106,
    IDC_PRISM_CLASS_TABLE = 107,
    IDC_PRISM_COLOR_COLUMN = 110,
    IDC_PRISM_CLASS_LIMITS = 111,
    IDC_PRISM_CLASS_MIN = 113,
    IDC_PRISM_CLASS_MAX = 115,
    IDC_PRISM_UNDEFINED_COLOR = 117,
};
enum { IDC_SPECTRUM_START = 100, IDC_SPECTRUM_END = 101 };

// The registry section of the class colours and limits.
extern const char kPrismClassesSection[];
// The class's colour ("Class%dColor", a colour-table name between double quotes) and limits
// ("Class%dMinMax"); FALSE when the registry holds none or a name the colour table lacks.
BOOL ReadClassColor(int index, COLORREF* color);
BOOL WriteClassColor(int index, COLORREF color);
BOOL ReadClassMinMax(int index, double* minimum, double* maximum);
BOOL WriteClassMinMax(int index, double minimum, double maximum);

// The 28 points of the preview's grid and marks, and its projection for a view.
const int PRISM_PREVIEW_POINTS = 28;
void ComputePrismPreview(int rotation, int tilt, int distance, BOOL perspective, POINT* points, RECT* bounds);

class CPrismMapSheet;

class CColorSpectrumDlg : public CDialog
{
public:
    CColorSpectrumDlg(COLORREF start, COLORREF end, void* fillTable, void* lineTable);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    COLORREF m_start, m_end;

private:
    void* m_pFillTable;
    void* m_pLineTable;
    zvc::CColorButton m_startButton, m_endButton;
};

// Five cells per class: minimum, maximum, percent, count and colour.
class CPrismClassTable : public zvc::CTableCtl
{
public:
    void SetClasses(CWnd* page, CPrismMapSheet* sheet);
    void SetClassArray();
    void DrawCell(HDC dc, int cell, const RECT* rect, UINT state) override;
    void OnDoubleClick(int cell) override;

    CPrismMapSheet* m_pSheet = NULL;
};

class CPrismGeneralPage : public CPropertyPage
{
public:
    CPrismGeneralPage() : CPropertyPage(IDD_PRISM_GENERAL) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // The preview of the current rotation, tilt, distance and projection.
    void ComputePreview();
    // The data range of the page's column, PID, options and user limits into the working copy.
    BOOL ComputeDataRange();
    void ShowDataRange();

    CPrismMapSheet* m_pSheet = NULL;
    POINT m_preview[PRISM_PREVIEW_POINTS] = {};
    RECT m_previewBounds = {};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnScroll(HWND bar, int code, int thumb);
    void DrawPreview(const DRAWITEMSTRUCT* item);
    void EnableUserLimits();
    void FillColumns();
    void OnHeightColumn();
    void OnPidColumn();
    void OnGlobalData();
    void OnUserLimits();
    void OnKillFocusUserMin();
    void OnKillFocusUserMax();
    void OnPerspective();
    void OnDataFile();
    DECLARE_MESSAGE_MAP()

    CFileNameEdit m_sourceEdit;
    zvc::CSpinDoubleCtrl m_minSpin, m_maxSpin;
};

class CPrismLightPage : public CPropertyPage
{
public:
    CPrismLightPage() : CPropertyPage(IDD_PRISM_LIGHT) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CPrismMapSheet* m_pSheet = NULL;
    CLightDirButton m_picker;

protected:
    void ShowMethodColors();
    void ShowEdgeColor();
    void OnAngleEdit();
    void OnPicker();
    void OnLighting();
    void OnColorMethod();
    void OnAddEdges();
    void OnAreaEdgeColor();
    void OnEmissive();
    void OnWhiteWash();
    void Option(int id, WORD bit);
    DECLARE_MESSAGE_MAP()

    zvc::CSpinIntCtrl m_horizontalSpin, m_verticalSpin;
    zvc::CColorButton m_bottomButton, m_topButton, m_edgeButton;
    BYTE m_updating = FALSE;
};

class CPrismClassesPage : public CPropertyPage
{
public:
    CPrismClassesPage() : CPropertyPage(IDD_PRISM_CLASSES) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The method's combo and the overall limits' edits after the table changed them.
    void ShowMethod();
    void ShowClassLimits();

    CPrismMapSheet* m_pSheet = NULL;
    CPrismClassTable m_table;

protected:
    void EnableClassControls();
    void EnableUserLimits();
    void Recompute();
    void OnClassCount();
    void OnMethod();
    void OnColorColumn();
    void OnUserLimits();
    void OnKillFocusUserMin();
    void OnKillFocusUserMax();
    void OnTableHeader();
    DECLARE_MESSAGE_MAP()

    zvc::CSpinIntCtrl m_countSpin;
    zvc::CColorButton m_undefinedButton;
    BOOL m_bLoaded = FALSE;
};

class CPrismMapSheet : public CPropertySheet
{
public:
    explicit CPrismMapSheet(PlotLayer* layer);
    ~CPrismMapSheet() override;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The working copy from the layer (a prism map already) or from the defaults; before DoModal.
    void LoadWorkingState();
    // "Map" opened with the document's extent and the layer's bounds saved.
    void BeginMapUndo();
    // The layer's PID column, map type, data columns and every area's rectangle and label point.
    void SaveLayerState();
    // Defaults and class values stored and a new block installed on the layer; FALSE leaves the
    // layer's theme as it was.
    BOOL Apply();

    // count classes (1..100): the first ones kept, new ones from the registry or the spectrum,
    // then computed again.
    void ResizeClasses(int count);
    // Every class colour along the spectrum from the bottom to the top class colour.
    void SpreadClassColors();
    // User-defined classes follow one another and meet the overall limits (5071).
    BOOL CheckClassLimits();
    // The classes computed again over the sheet's data.
    BOOL ComputeClasses();

    PlotLayer* m_pLayer;
    DWORD m_nPIDColumn;
    PrismBlock m_block;        // the general, light and material fields
    PrismColorClasses m_classes;  // the class array belongs to the sheet
    double m_userMin, m_userMax;
    double m_classMin, m_classMax;
    ThemeDataSource m_source;

    CPrismGeneralPage m_general;
    CPrismLightPage m_light;
    CPrismClassesPage m_classesPage;

protected:
    void OnApplyNow();
};

// The Prism Map command on the layer: the sheet in one undo step "Map" per Apply.
BOOL RunPrismMapSheet(PlotLayer* layer);
