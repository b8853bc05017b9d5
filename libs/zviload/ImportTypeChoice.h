// The "Import File Types" dialog: the model of the choice among the installed filters, and its
// dialog "ZVITYPEDLG" bound to it.
#pragma once

#include <string>
#include <vector>

#include "zviload.h"

class CImportTypeChoice
{
public:
    CImportTypeChoice(const std::vector<ImportFilterEntry>& entries, const char* fileName);

    // Every entry as "description (.extension)", in list order.
    const std::vector<std::string>& GetRows() const { return m_rows; }
    const std::string& GetFileName() const { return m_fileName; }
    // OK or a double-click with that row selected (-1 none): FALSE refuses and the choice stays open.
    bool Confirm(int row);
    // The chosen entry, -1 before a confirmed row.
    int GetChosen() const { return m_chosen; }

private:
    std::vector<std::string> m_rows;
    std::string m_fileName;
    int m_chosen;
};

// Runs the dialog on the model, centred on owner: TRUE when a row was chosen, FALSE on Cancel.
BOOL RunImportTypeDialog(HINSTANCE instance, HWND owner, CImportTypeChoice& choice);
