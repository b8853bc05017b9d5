// The Save As dialog of sheets: the writable formats, the typed name's extension following the
// chosen type, and the question before replacing an existing file.
#pragma once

#include "WksFileDialog.h"

class CWksSaveAsDialog : public CWksFileDialog {
public:
    CWksSaveAsDialog(HWND owner, LPCSTR path, int format);
    void Prepare() override;
    int Finish(BOOL ok) override;

    // The format of a filter entry (from 1): the writable format of its pattern, -3 for none.
    int FormatOfFilterIndex(int index) const;
    // The name with its extension replaced by the format's; unchanged without an extension.
    static std::string ReplaceExtension(const std::string& name, int format);
    // The name with the format's extension after a dot unless it ends in a writable extension.
    static std::string CompleteName(const std::string& name, int format);

private:
    static UINT_PTR CALLBACK SaveAsHookProc(HWND hook, UINT message, WPARAM wp, LPARAM lp);
    // FALSE keeps the dialog open.
    BOOL OnFileOk(HWND frame, OPENFILENAMEA* ofn);

    int m_chosen = WKS_NO_FORMAT;
};
