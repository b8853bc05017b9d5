// The "Pin Map" property sheet: the General page (data source, locating method, coordinate
// columns, append, symbol angle and frequency, dialog 540), the Labels page (value label column,
// angle, placement, offset, font and format, 541) and the Classes page (class column, number,
// method, data limits and the class table, 542), all editing a working copy of the pin block.
// OK and Apply store the choices as defaults and build the pins.
#pragma once
#include <afxpropsheet.h>
#include "ThemeServices.h"
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "libs/RuZodOdi3/TableCtl.h"
#include "libs/zvgeom/GeomRecords.h"
#include "ui/FileNameEdit.h"

namespace zvc {
class CFontTable;
}
class PlotLayer;
class ThematicBlock;
struct PinBlock;
struct PinClass;

const UINT IDD_PIN_GENERAL = 540;
const UINT IDD_PIN_LABELS = 541;
const UINT IDD_PIN_CLASSES = 542;
// The sheet's id for the prompt script.
const UINT IDD_PIN_MAP = 540;
const UINT IDC_PIN_APPLY = 12321;

enum {
    IDC_PIN_LOCATING = 101,
    IDC_PIN_APPEND = 104,
    IDC_PIN_X_LABEL = 105,
    IDC_PIN_Y_LABEL = 106,
    IDC_PIN_X_COLUMN = 107,
    IDC_PIN_Y_COLUMN = 108,
    IDC_PIN_FREQUENCY = 109,
    IDC_PIN_FREQUENCY_SPIN = 110,
    IDC_PIN_SYMBOL_ANGLE = 111,
    IDC_PIN_SYMBOL_ANGLE_SPIN = 112,
    IDC_PIN_PID = 302,
    IDC_PIN_SOURCE = 400,
};
enum {
    IDC_PIN_SHOW_LABEL = 100,
    IDC_PIN_LABEL_COLUMN = 104,
    IDC_PIN_LABEL_ANGLE = 105,
    IDC_PIN_LABEL_ANGLE_SPIN = 106,
    IDC_PIN_PLACEMENT = 108,
    IDC_PIN_OFFSET_X = 110,
    IDC_PIN_OFFSET_X_SPIN = 111,
    IDC_PIN_OFFSET_Y = 113,
    IDC_PIN_OFFSET_Y_SPIN = 114,
    IDC_PIN_FONT = 115,
    IDC_PIN_FORMAT = 116,
};
enum {
    IDC_PIN_CLASS_TABLE = 100,
    IDC_PIN_CLASS_COUNT = 101,
    IDC_PIN_CLASS_COUNT_SPIN = 102,
    IDC_PIN_METHOD = 103,
    IDC_PIN_CLASSED = 104,
    IDC_PIN_CLASS_COLUMN = 109,
    IDC_PIN_USER_LIMITS = 110,
    IDC_PIN_USER_MIN = 112,
    IDC_PIN_USER_MAX = 114,
};

// The registry section of the class symbols and limits.
extern const char kPinClassesSection[];

class CPinMapSheet;

// Six cells per class: minimum, maximum, percent, count, symbol and size.
class CPinClassTable : public zvc::CTableCtl
{
public:
    void Setup(CWnd* page, CPinMapSheet* sheet);
    void DrawCell(HDC dc, int cell, const RECT* rect, UINT state) override;
    void OnDoubleClick(int cell) override;

    CPinMapSheet* m_pSheet = NULL;
};

class CPinMapGeneralPage : public CPropertyPage
{
public:
    CPinMapGeneralPage() : CPropertyPage(IDD_PIN_GENERAL) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    CPinMapSheet* m_pSheet = NULL;

protected:
    void OnLocatingChange();
    void OnPidChange();
    void OnSourceOpen();
    void ShowLocatingLabels();
    DECLARE_MESSAGE_MAP()

    CFileNameEdit m_sourceEdit;
    zvc::CSpinIntCtrl m_angleSpin, m_frequencySpin;
};

class CPinMapLabelsPage : public CPropertyPage
{
public:
    CPinMapLabelsPage() : CPropertyPage(IDD_PIN_LABELS) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CPinMapSheet* m_pSheet = NULL;

protected:
    void EnableLabelControls();
    void OnShowLabel();
    void OnPlacement();
    void OnOffsetX();
    void OnOffsetY();
    void OnFont();
    void OnFormat();
    DECLARE_MESSAGE_MAP()

    zvc::CSpinIntCtrl m_angleSpin;
    zvc::CSpinDoubleCtrl m_offsetXSpin, m_offsetYSpin;
};

class CPinMapClassesPage : public CPropertyPage
{
public:
    CPinMapClassesPage() : CPropertyPage(IDD_PIN_CLASSES) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    CPinMapSheet* m_pSheet = NULL;
    CPinClassTable m_table;

    // The method's combo after the table changed it.
    void ShowMethod();
    void ShowUserLimits();

protected:
    void ApplyClassingRule();
    void EnableLimitControls();
    void Reclassify();
    void OnClassed();
    void OnClassColumn();
    void OnMethod();
    void OnClassCount();
    void OnUserLimits();
    void OnUserMin();
    void OnUserMax();
    DECLARE_MESSAGE_MAP()

    zvc::CSpinIntCtrl m_countSpin;
};

class CPinMapSheet : public CPropertySheet
{
public:
    explicit CPinMapSheet(PlotLayer* layer);
    ~CPinMapSheet() override;

    // The working state from the layer (a pin map already) or the defaults; before DoModal.
    void LoadWorkingState();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    PinBlock* B() const;
    PinClass* Classes() const;
    int ClassCount() const;

    PlotLayer* m_pLayer;
    zvc::CFontTable* m_pFonts;
    DWORD m_nPIDColumn;
    ThematicBlock* m_pBlock;   // the working block with the private class array
    ThemeDataSource m_source;
    double m_userMin, m_userMax;
    WORD m_lastFlags;
    tagGRECT m_world;

    CPinMapGeneralPage m_general;
    CPinMapLabelsPage m_labels;
    CPinMapClassesPage m_classes;

protected:
    void OnApplyNow();
};

// "Map" opened with the layer's bounds, PID column, map type and data columns saved.
void OpenPinMapUndoStep(CPinMapSheet& sheet);
// The location table opened when the rows are located, then the rows checked into the sheet's
// world extent.
BOOL CheckPinDataSource(CPinMapSheet& sheet);
// Defaults and class values stored, the new block attached and the pins built.
BOOL ApplyPinMap(CPinMapSheet& sheet);
// n classes (1 when not classed, with method User Defined), kept records copied, new ones from
// the registry or the default symbols; classed: the classes computed again.
void ResizePinClasses(CPinMapSheet& sheet, int n, BOOL classed);
// User-defined classes must follow one another and, with user limits, span them (5071).
BOOL CheckUserClassLimits(CPinMapSheet& sheet);

// The class's symbol and limits in "4\Pin Classes"; FALSE when the registry holds none.
BOOL ReadPinClassSymbol(int index, zvc::CFontTable& fonts, SymbolSpec* out);
void WritePinClassSymbol(int index, const zvc::CFontTable& fonts, const SymbolSpec& symbol);
BOOL ReadPinClassLimits(int index, double* min, double* max);
void WritePinClassLimits(int index, double min, double max);

// The Pin Map command on the layer: the sheet in one undo step "Map".
BOOL RunPinMapSheet(PlotLayer* layer);
