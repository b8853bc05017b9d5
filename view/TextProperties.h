// The Text Properties dialog and page: face, size, style, alignment, text and background colours
// and the background switch of a FONTBUNDLE, with a sample; the dialog also edits the text.
#pragma once
#include <afxwin.h>
#include <afxpropsheet.h>
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/ColorButton.h"
#include "libs/RuZodOdi3/SpinCtrl.h"
#include <string>
#include <vector>

const UINT IDD_TEXT_PROPERTIES = 530;
const UINT IDD_TEXT_PAGE = 589;

enum {
    IDC_TEXT_FACE = 1078,
    IDC_TEXT_POINTS = 1079,
    IDC_TEXT_POINTS_SPIN = 1080,
    IDC_TEXT_BOLD = 1081,
    IDC_TEXT_ITALIC = 1082,
    IDC_TEXT_STRIKE = 1083,
    IDC_TEXT_UNDERLINE = 1084,
    IDC_TEXT_HALIGN = 1086,
    IDC_TEXT_VALIGN = 1087,
    IDC_TEXT_COLOR = 1088,
    IDC_TEXT_TEXT = 1089,
    IDC_TEXT_SAMPLE = 1090,
    IDC_TEXT_BACKGROUND = 1092,
    IDC_TEXT_BACKGROUND_ON = 1093
};

// Change mask bits.
enum {
    FONT_CHANGED_HALIGN = 0x1,
    FONT_CHANGED_VALIGN = 0x2,
    FONT_CHANGED_BOLD = 0x4,
    FONT_CHANGED_ITALIC = 0x8,
    FONT_CHANGED_STRIKE = 0x10,
    FONT_CHANGED_UNDERLINE = 0x20,
    FONT_CHANGED_FACE = 0x40,
    FONT_CHANGED_HEIGHT = 0x80,
    FONT_CHANGED_COLOR = 0x100,
    FONT_CHANGED_BACKGROUND = 0x400,
    FONT_CHANGED_BACKGROUND_ON = 0x800
};
const UINT FONT_BACKGROUND_BITS = 0xF000;

// Copies the fields and attribute bits the mask names; the rest of dst is kept.
void CopyFontBundleFields(FONTBUNDLE* dst, UINT mask, const FONTBUNDLE* src);

class CTextForm
{
public:
    CTextForm();
    void Reset(const FONTBUNDLE& font, zvc::CFontTable* fonts, const CString* text);

    FONTBUNDLE m_font;
    CString m_text;
    UINT m_mask;

    void Open(CWnd* host);
    void Exchange(CDataExchange* pDX);
    BOOL OnCommand(CWnd* host, int id, int code);
    BOOL OnColorPicked(CWnd* host, int id);
    void DrawSample(CWnd* host, DRAWITEMSTRUCT* item);
    // The chosen face into the table and the mask from the start; FALSE keeps the dialog open.
    BOOL Commit(CWnd* host);

private:
    zvc::CFontTable* m_pFonts;
    FONTBUNDLE m_start;
    BOOL m_bText, m_bOpen;
    double m_points;
    std::vector<std::string> m_faces;
    zvc::CColorButton m_colorButton, m_backgroundButton;
    zvc::CSpinDoubleCtrl m_pointsSpin;
    void ReadControls(CWnd* host);
};

class CTextPropertiesDlg : public CDialog
{
public:
    CTextPropertiesDlg(const FONTBUNDLE& font, zvc::CFontTable* fonts, const CString* text, CWnd* parent = NULL);
    CTextForm m_form;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CQNFontPropPage : public CPropertyPage
{
public:
    // templateId (UINT)-1: the page's own template.
    explicit CQNFontPropPage(UINT templateId = (UINT)-1);
    void Setup(zvc::CFontTable* fonts, const FONTBUNDLE& font);
    CTextForm m_form;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The dialog on a copy (text NULL: the text edit is hidden); on OK the copy is written back and
// the mask returned (the text, when given, too); on Cancel 0.
UINT EditFontBundle(FONTBUNDLE* font, zvc::CFontTable* fonts, CString* text);
