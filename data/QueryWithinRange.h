// Query within Range: the boundary objects whose vertices lie within a distance of the centre
// of the one selected boundary object are selected, shown alone or restyled; the dialog that
// asks for the distance, action, types and options.
#pragma once

#include "core/geom/geometry.h"
#include "core/settings/Attrib.h"
#include "libs/RuZodOdi3/Bundles.h"

#include <afxwin.h>

class DisplayObject;
namespace zvc {
class CFillPatternTable;
class CFontTable;
class CLineStyleTable;
}

class CQueryWithinRangeDlg : public CDialog
{
public:
    enum { IDD = 515 };
    explicit CQueryWithinRangeDlg(CWnd* parent = NULL);

    double m_dDistance;
    int m_nAction;
    WORD m_wTypeMask;
    WORD m_wFlags;
    FILLBUNDLE m_fill;
    LINEBUNDLE m_line;
    SymbolSpec m_symbol;
    zvc::CFillPatternTable* m_pFillTable;
    zvc::CLineStyleTable* m_pLineTable;
    zvc::CFontTable* m_pFontTable;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnActionChanged();
    void OnTypesChanged();
    void OnLineFill();
    void OnSymbol();
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// Without partial every point within the distance of the centre (the distance itself
// counting as within), with it some point; the points go through the transform first.
BOOL ArePointsWithinDistance(const tagGPOINT& centre, double pageDistance, const GMAT2* transform,
                             const tagGPOINT* points, int count, BOOL partial);
// FALSE for an object that is not a boundary object; shapes are measured by their outlines.
BOOL IsObjectWithinRange(const tagGPOINT& centre, double pageDistance, DisplayObject* object, BOOL partial);
// The run around the current layer's one selected boundary object; the distance in the
// document's distance units.
void QueryObjectsWithinRange(int action, WORD typeMask, WORD flags, double distance, const FILLBUNDLE& fill,
                             const LINEBUNDLE& line, const SymbolSpec& symbol);
// Command 1122.
void OnQueryWithinRange(CWnd* owner);
