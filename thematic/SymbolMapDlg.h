// The "Symbol Map" dialog (566): edits a working copy of a layer's symbol block (sizes, offsets,
// the symbol and its origin, proportionality, global data, user limits), checks that the choices
// give usable data as they change, and stores it into the layer on OK or Apply.
#pragma once
#include <afxwin.h>
#include "ThemeLifecycle.h"
#include "core/settings/Attrib.h"
#include "document/ThematicBlock.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include "ui/FileNameEdit.h"

namespace zvc {
class CFontTable;
}

const UINT IDD_SYMBOL_MAP = 566;
enum {
    IDC_SYMBOL_VARIABLE = 100,
    IDC_SYMBOL_MIN_SIZE = 101,
    IDC_SYMBOL_MAX_SIZE = 102,
    IDC_SYMBOL_MIN_SPIN = 103,
    IDC_SYMBOL_MAX_SPIN = 104,
    IDC_SYMBOL_SAMPLE = 105,
    IDC_SYMBOL_ORIGIN = 106,
    IDC_SYMBOL_OFFSET_X = 107,
    IDC_SYMBOL_OFFSET_Y = 108,
    IDC_SYMBOL_LINEAR = 109,
    IDC_SYMBOL_SQUARE_ROOT = 110,
    IDC_SYMBOL_GLOBAL = 111,
    IDC_SYMBOL_MIN_VALUE = 112,
    IDC_SYMBOL_MAX_VALUE = 113,
    IDC_SYMBOL_OFFSET_X_SPIN = 114,
    IDC_SYMBOL_OFFSET_Y_SPIN = 115,
    IDC_SYMBOL_USER_LIMITS = 116,
    IDC_SYMBOL_MINIMUM_LABEL = 117,
    IDC_SYMBOL_MINIMUM = 118,
    IDC_SYMBOL_MAXIMUM_LABEL = 119,
    IDC_SYMBOL_MAXIMUM = 120,
    IDC_SYMBOL_PID = 302,
    IDC_SYMBOL_SOURCE = 400
};

class CSymbolMapDlg : public CThemeDialog
{
public:
    explicit CSymbolMapDlg(PlotLayer* layer);
    ~CSymbolMapDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL ApplyTheme() override { return StoreSymbolMap(); }

    // The working block: the layer's own copy, or a new one from the defaults.
    void InitSymbolBlock();
    // The data range of the choices into the block; OK enabled only when some value counts.
    BOOL ValidateRange();
    void ShowDataRange();
    void EnableLimits();
    // Both user limits taken when both read as numbers and one changed; TRUE then.
    BOOL ReadLimits();
    // The working block installed in the layer.
    BOOL StoreSymbolMap();

    // Set by the caller before DoModal; required.
    zvc::CFontTable* m_pFontTable;

    ThematicBlock m_block;
    double m_dLower, m_dUpper;

    void OnVariableChange();
    void OnPidChange();
    void OnGlobal();
    void OnUserLimits();
    void OnLimitKillFocus();
    void OnSymbol();
    void OnOrigin();
    void OnSourceOpen();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFileNameEdit m_sourceEdit;
    zvc::CSpinDoubleCtrl m_minSpin, m_maxSpin, m_offsetXSpin, m_offsetYSpin;

    SymbolBlock* B() const { return m_block.Symbol(); }
    void FillColumnCombos();
    // The range checked and shown; FALSE when no value counts.
    BOOL Recheck();
    // Sizes and offsets read; FALSE (the field's message shown) when one is refused.
    BOOL ReadSizes();
    void StoreDefaults();
};
