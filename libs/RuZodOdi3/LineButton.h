// CLineButton: an owner-drawn button showing a line sample in a line bundle.
#pragma once
#include <afxwin.h>
#include "Bundles.h"

namespace zvc {

class CLineStyleTable;

class CLineButton : public CButton
{
public:
    CLineButton();

    // The line shown, drawn with the table's styles; the button becomes owner-drawn.
    void SetLine(const LINEBUNDLE& line, const CLineStyleTable* table);
    const LINEBUNDLE& GetLine() const { return m_line; }

    LRESULT OnDrawItem(WPARAM, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    LINEBUNDLE m_line;
    const CLineStyleTable* m_pTable;
};

}  // namespace zvc
