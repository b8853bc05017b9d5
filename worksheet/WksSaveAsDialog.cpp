// The Save As dialog of sheets.
#include "WksSaveAsDialog.h"

#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"

#include <dlgs.h>

#include <cstring>

namespace {

// Runs the Save As dialog and makes the file name and the chosen format agree. Prepare installs a
// hook that sees the dialog's notifications: a change of file type swaps the extension in the name
// box, and OK completes the name and records the format in m_chosen. Finish then hands that format
// to the base class. An unknown format gives an empty extension, which leaves names as they are.
std::string ExtensionOf(int format)
{
    WksFormatInfo info;
    const WksLibraryState& s = WksLibrary();
    return s.engine && s.engine->formatInfo(format, &info) ? std::string(info.extension) : std::string();
}

// Where the name's extension starts (its dot), npos without one.
size_t ExtensionDot(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of("\\/:");
    // A dot before the last separator belongs to a folder, so "C:\v1.2\report" has no extension.
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string::npos : dot;
}

} // namespace

CWksSaveAsDialog::CWksSaveAsDialog(HWND owner, LPCSTR path, int format)
    : CWksFileDialog(FALSE, WKS_LIST_WRITABLE, "Save As", owner, WKS_HELP_SAVE_DIALOG, MAX_PATH)
{
    SetInitialPath(path);
    SetFormat(format);
}

void CWksSaveAsDialog::Prepare()
{
    CWksFileDialog::Prepare();
    // Set after the base class has prepared the structure, so that this hook is the one that
    // stays.
    m_ofn.lpfnHook = SaveAsHookProc;
}

int CWksSaveAsDialog::FormatOfFilterIndex(int index) const
{
    // The filter is a run of zero-terminated pairs, description then pattern, closed by an empty
    // string. The count starts at 1 as nFilterIndex does, so index 0 finds no format.
    const char* p = m_filter.c_str();
    for (int n = 1; *p; n++) {
        p += strlen(p) + 1;   // description
        if (!*p)
            break;
        if (n == index) {
            // Only a single pattern names a format: "*.csv" is looked up as "x.csv", while a list
            // such as "*.txt;*.csv" gives none.
            const char* star = strncmp(p, "*.", 2) == 0 ? p + 1 : NULL;
            if (!star || strchr(star, ';'))
                return WKS_NO_FORMAT;
            return WritableFormatFromExtension((std::string("x") + star).c_str());
        }
        p += strlen(p) + 1;   // pattern
    }
    return WKS_NO_FORMAT;
}

std::string CWksSaveAsDialog::ReplaceExtension(const std::string& name, int format)
{
    std::string extension = ExtensionOf(format);
    size_t dot = ExtensionDot(name);
    // A name without an extension stays bare while types are switched; CompleteName adds one on
    // OK.
    if (extension.empty() || dot == std::string::npos)
        return name;
    return name.substr(0, dot + 1) + extension;
}

std::string CWksSaveAsDialog::CompleteName(const std::string& name, int format)
{
    std::string extension = ExtensionOf(format);
    // An extension that already names a writable format is kept, even if it differs from the
    // selected type. Otherwise one is appended and nothing is cut off.
    if (extension.empty() || WritableFormatFromExtension(name.c_str()) != WKS_NO_FORMAT)
        return name;
    return name + (!name.empty() && name.back() == '.' ? "" : ".") + extension;
}

BOOL CWksSaveAsDialog::OnFileOk(HWND frame, OPENFILENAMEA* ofn)
{
    int selected = FormatOfFilterIndex((int)ofn->nFilterIndex);
    std::string typed = ofn->lpstrFile;
    std::string name = CompleteName(typed, selected);
    // The name and its zero must fit the dialog's buffer, which also covers the strcpy below.
    // FALSE keeps the dialog open.
    if (name.size() >= ofn->nMaxFile) {
        MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Only a name altered here is asked about, since the dialog itself saw just the typed one.
    if (name != typed && GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::string question = name + " already exits.\r\n" + "Do you want to replace it?";
        char caption[256] = "";
        GetWindowTextA(frame, caption, sizeof caption);
        if (LibraryMessageBox(frame, question.c_str(), caption, MB_YESNO | MB_ICONEXCLAMATION, 0) != IDYES)
            return FALSE;
    }
    strcpy(ofn->lpstrFile, name.c_str());
    int byName = WritableFormatFromExtension(name.c_str());
    // The name's extension outranks the selected type.
    m_chosen = byName != WKS_NO_FORMAT ? byName : selected;
    return TRUE;
}

UINT_PTR CALLBACK CWksSaveAsDialog::SaveAsHookProc(HWND hook, UINT message, WPARAM wp, LPARAM lp)
{
    if (message != WM_NOTIFY)
        return HookProc(hook, message, wp, lp);
    const OFNOTIFYA* notify = (const OFNOTIFYA*)lp;
    CWksSaveAsDialog* dialog = (CWksSaveAsDialog*)notify->lpOFN->lCustData;
    // The hook gets a child window; the dialog that answers the CDM messages is its parent.
    HWND frame = GetParent(hook);
    switch (notify->hdr.code) {
    case CDN_TYPECHANGE: {
        char spec[MAX_PATH] = "";
        if (SendMessageA(frame, CDM_GETSPEC, sizeof spec, (LPARAM)spec) > 0 && *spec) {
            std::string replaced = ReplaceExtension(spec, dialog->FormatOfFilterIndex((int)notify->lpOFN->nFilterIndex));
            // The name box is a combo box in some dialog styles and an edit field in others, so
            // the one present is addressed.
            if (replaced != spec)
                SendMessageA(frame, CDM_SETCONTROLTEXT, GetDlgItem(frame, cmb13) ? cmb13 : edt1,
                             (LPARAM)replaced.c_str());
        }
        return 0;
    }
    case CDN_FILEOK:
        if (dialog->OnFileOk(frame, notify->lpOFN))
            return 0;
        // The dialog stays open only if this result is nonzero and the hook itself also returns
        // nonzero.
        SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
        return 1;
    default:
        return HookProc(hook, message, wp, lp);
    }
}

int CWksSaveAsDialog::Finish(BOOL ok)
{
    int result = CWksFileDialog::Finish(ok);
    // Runs after the base class so that the format settled on OK prevails; after a cancel m_chosen
    // is ignored.
    if (result == WKS_DIALOG_OK && m_chosen != WKS_NO_FORMAT)
        SetFormat(m_chosen);
    return result;
}
