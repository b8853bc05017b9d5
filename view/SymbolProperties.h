// The Symbol Properties dialog and page: a symbol set, the glyph picked from a grid, the fill and
// line colours and the size; they edit a copy of a SymbolSpec and answer what changed.
#pragma once
#include <afxwin.h>
#include <afxpropsheet.h>
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/ColorButton.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "libs/RuZodOdi3/TableCtl.h"
#include <string>
#include <vector>

const UINT IDD_SYMBOL_PROPERTIES = 531;
const UINT IDD_SYMBOL_PAGE = 532;

enum {
    IDC_SYMBOL_SET = 1059,
    IDC_SYMBOL_NUMBER = 1060,
    IDC_SYMBOL_PICKER = 1061,
    IDC_SYMBOL_SIZE_LABEL = 1062,
    IDC_SYMBOL_SIZE = 1063,
    IDC_SYMBOL_SIZE_SPIN = 1064,
    IDC_SYMBOL_FILL_LABEL = 1157,
    IDC_SYMBOL_FILL = 1158,
    IDC_SYMBOL_LINE_LABEL = 1159,
    IDC_SYMBOL_LINE = 1160
};

// Change mask bits.
enum { SYM_CHANGED_FONT = 1, SYM_CHANGED_INDEX = 2, SYM_CHANGED_SIZE = 4, SYM_CHANGED_FILL = 8, SYM_CHANGED_LINE = 16 };

// The glyph grid: 224 glyphs of the built-in set (font -1) or of an installed face.
class CSymbolPickerWnd : public zvc::CTableCtl
{
public:
    CSymbolPickerWnd();
    // rows and columns at least 1, font at least -1, selection 0..255, else internal error 5000
    // (thrown). labelId: the static that shows "Number %d", 0 for none.
    void Init(CWnd* parent, int rows, int columns, int labelId, int font, const char* face, int selection,
              UINT flags);
    void SetSymbolFont(int font, const char* face);
    void SetColors(COLORREF fill, COLORREF line);

    void DrawCell(HDC dc, int cell, const RECT* rect, UINT state) override;
    void OnSelChange(int cell) override;

private:
    CWnd* m_pParent;
    int m_labelId;
    int m_font;
    std::string m_face;
    COLORREF m_fill, m_line;
};

// The shared behaviour of the dialog and the page.
class CSymbolForm
{
public:
    CSymbolForm(const SymbolSpec& symbol, zvc::CFontTable* fonts, BOOL showSize);

    SymbolSpec m_symbol;
    UINT m_mask;
    BOOL m_bShowSize, m_bShowColors;

    void Reset(const SymbolSpec& symbol, zvc::CFontTable* fonts, BOOL showSize);
    void Open(CWnd* host);
    void Exchange(CDataExchange* pDX);
    // A control notification; TRUE when it changed something.
    BOOL OnCommand(CWnd* host, int id, int code);
    BOOL OnColorPicked(int id);
    // The chosen set into the record; FALSE keeps the dialog open.
    BOOL CommitFont(CWnd* host);

private:
    zvc::CFontTable* m_pFonts;
    std::vector<std::string> m_installed;
    CSymbolPickerWnd m_picker;
    zvc::CColorButton m_fillButton, m_lineButton;
    zvc::CSpinDoubleCtrl m_sizeSpin;
    BOOL m_bOpen;
    int SelectedFont(CWnd* host) const;
};

class CSymbolPropDlg : public CDialog
{
public:
    CSymbolPropDlg(const SymbolSpec& symbol, zvc::CFontTable* fonts, BOOL showSize, CWnd* parent = NULL);
    CSymbolForm m_form;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CQNMarkerPropPage : public CPropertyPage
{
public:
    // templateId (UINT)-1: 532.
    explicit CQNMarkerPropPage(UINT templateId = (UINT)-1);
    void Setup(zvc::CFontTable* fonts, const SymbolSpec& symbol);
    CSymbolForm m_form;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Runs the dialog on a copy: on OK the copy is written back and the mask returned, on Cancel 0.
UINT EditSymbolSpec(SymbolSpec* symbol, zvc::CFontTable* fonts, BOOL showSize);
