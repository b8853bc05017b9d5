// The General, Rulers and Grid, and Units pages of the Preferences.
#pragma once
#include <afxwin.h>
#include <afxpropsheet.h>
#include "core/settings/Attrib.h"
#include "core/settings/labfmt.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "ui/FileNameEdit.h"

class CPlotDoc;

enum {
    IDD_PREFS_GENERAL = 544,
    IDD_PREFS_RULERS = 545,
    IDD_PREFS_UNITS = 546,
    // General
    IDC_PREFS_LINE = 120,
    IDC_PREFS_FILL = 121,
    IDC_PREFS_SYMBOL = 122,
    IDC_PREFS_FONT = 123,
    IDC_PREFS_NUMBER_FORMAT = 144,
    IDC_PREFS_SIMULATE_HATCH = 145,
    IDC_PREFS_DEFAULT_PATH = 146,
    IDC_PREFS_SHOW_PAGE = 2662,
    IDC_PREFS_FULLY_SURROUND = 2664,
    IDC_PREFS_HANDLE_SIZE = 2665,
    IDC_PREFS_HANDLE_SPIN = 2666,
    IDC_PREFS_APERTURE = 2667,
    IDC_PREFS_APERTURE_SPIN = 2668,
    IDC_PREFS_UNDO_LEVELS = 2675,
    IDC_PREFS_UNDO_SPIN = 2676,
    IDC_PREFS_BACKUP = 2677,
    IDC_PREFS_RECENT_FILES = 2678,
    IDC_PREFS_RECENT_SPIN = 2679,
    // Rulers and Grid: the vertical ruler's controls are the horizontal's plus 10.
    IDC_PREFS_SHOW_RULERS = 2660,
    IDC_PREFS_SHOW_GRID = 2661,
    IDC_PREFS_H_DIVISIONS_LABEL = 2680,
    IDC_PREFS_H_DIVISIONS = 2681,
    IDC_PREFS_H_DIVISIONS_SPIN = 2682,
    IDC_PREFS_H_GRID_LABEL = 2683,
    IDC_PREFS_H_GRID = 2684,
    IDC_PREFS_H_GRID_SPIN = 2685,
    IDC_PREFS_H_SNAP = 2686,
    IDC_PREFS_H_SHOW_POSITION = 2687,
    PREFS_VERTICAL_OFFSET = 10,
    // Units
    IDC_PREFS_COORD_UNITS = 139,
    IDC_PREFS_PAGE_UNITS = 140,
    IDC_PREFS_DIST_UNITS = 142,
    IDC_PREFS_AREA_UNITS = 143
};

class CGeneralPrefsPage : public CPropertyPage
{
public:
    CGeneralPrefsPage();

    LINEBUNDLE m_line;
    FILLBUNDLE m_fill;
    FONTBUNDLE m_font;
    SymbolSpec m_symbol;
    LabelFormat m_numberFormat;
    int m_handleSize = 0;     // thousandths of an inch
    int m_aperture = 0;
    int m_undoLevels = 0;
    int m_recentFiles = 0;
    BYTE m_showPage = 0;
    BYTE m_fullySurround = 0;
    BYTE m_simulateHatch = 0;
    BYTE m_backup = 0;
    CString m_defaultPath;
    CPlotDoc* m_pDoc = NULL;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CFileNameEdit m_pathEdit;
    zvc::CSpinDoubleCtrl m_handleSpin;
    zvc::CSpinDoubleCtrl m_apertureSpin;
    zvc::CSpinIntCtrl m_undoSpin;
    zvc::CSpinIntCtrl m_recentSpin;
    void BrowseFolder();
};

// One ruler's settings as the page edits them.
struct RulerPrefs {
    BYTE snap = 0;
    BYTE showPosition = 0;
    int divisions = 1;
    int gridDivisions = 1;
};

class CUnitsPrefsPage;

class CRulersPrefsPage : public CPropertyPage
{
public:
    CRulersPrefsPage();

    BYTE m_showRulers = 0;
    BYTE m_showGrid = 0;
    RulerPrefs m_rulers[2];   // horizontal, vertical
    // Whose page units name the division labels.
    CUnitsPrefsPage* m_pUnits = NULL;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;

private:
    zvc::CSpinIntCtrl m_spins[4];
};

class CUnitsPrefsPage : public CPropertyPage
{
public:
    CUnitsPrefsPage();

    int m_pageUnits = 1;
    int m_coordUnits = 1;
    int m_distUnits = 1;
    int m_areaUnits = 1;
    CPlotDoc* m_pDoc = NULL;

    BOOL OnInitDialog() override;
    // Leaving the page takes the codes and gives the document the page units at once.
    void DoDataExchange(CDataExchange* pDX) override;
};
