// The Default Settings page of the Preferences and the settings file's text behind it.
#include "DefaultSettingsPage.h"

#include "core/services/error.h"
#include "core/settings/defset.h"
#include "core/services/utility.h"
#include "ui/FileDialog.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Shown in place of an empty value and turned back into an empty one by CommitValue, so typing
// this text into the edit box also chooses the default.
const char kInternalDefault[] = "Internal Default";
const char kNoSettingsFile[] = "No setting file loaded";
// The order matters: the index in the combo box is used as the persistence number, 0 to 2.
const char* const kPersistence[] = { "Always reset", "Current session only", "All sessions" };
// Marks tree items that have no line; settings carry their line number, which starts at 0, so -1
// cannot collide.
const LPARAM HEADING_ITEM = -1;

BOOL ReadWholeFile(const char* path, std::string* out)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    out->clear();
    char chunk[4096];
    DWORD got = 0;
    // ReadFile succeeds with zero bytes at the end of the file, so the loop leaves ok TRUE there
    // and FALSE on a read error. After an error part way, out still holds the chunks read before
    // it.
    BOOL ok;
    while ((ok = ReadFile(h, chunk, sizeof chunk, &got, NULL)) && got > 0)
        out->append(chunk, got);
    CloseHandle(h);
    return ok;
}

} // namespace

BOOL CSettingsFileText::Load(const char* path)
{
    Clear();
    std::string data;
    if (path == NULL || !ReadWholeFile(path, &data))
        return FALSE;
    // Each line ends with a zero where its line break was; "\r\n" is one break.
    m_text.reserve(data.size() + 1024);
    size_t start = 0;
    // Runs one step past the data so that a last line without a break is stored too. For "a\r\nb"
    // the offsets become 0 and 2, and the text is "a", a zero, "b", a zero, 4 characters in all.
    for (size_t i = 0; i <= data.size(); ++i) {
        if (i < data.size() && data[i] != '\r' && data[i] != '\n')
            continue;
        // Empty data, or data that ends in a break, adds no empty last line; blank lines in
        // between are kept, so line numbers match the file.
        if (i == data.size() && start == i)
            break;
        m_offsets.push_back(m_text.size());
        m_text.append(data, start, i - start);
        m_text.push_back('\0');
        if (i + 1 < data.size() && data[i] == '\r' && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Marks where the loaded text ends: IsRewritten takes an offset at or past it as a rewritten
    // copy.
    m_loadedLength = m_text.size();
    return TRUE;
}

void CSettingsFileText::Clear()
{
    m_text.clear();
    m_offsets.clear();
    m_loadedLength = 0;
    m_bModified = FALSE;
}

BOOL CSettingsFileText::Rewrite(int line, int persistence, const char* value)
{
    if (line < 0 || line >= GetLineCount())
        THROW_ERROR(-1);
    char buffer[SETTING_LINE_SIZE];
    const char* text = GetLine(line);
    if (strlen(text) >= sizeof buffer)
        return REPORT_ERROR(0, "Setting record too long");
    // The pointer from GetLine holds only until m_text grows, so the line is copied out before
    // anything is appended. The copy also leaves the stored line as it was when RewriteSettingLine
    // refuses.
    strcpy(buffer, text);
    if (!RewriteSettingLine(buffer, persistence, value))
        return FALSE;
    // With 4 characters loaded, the first copy starts at offset 4 and so counts as rewritten.
    // Rewriting the same line again appends another copy, and the former one stays unused in the
    // text until Clear or the next Load.
    m_offsets[(size_t)line] = m_text.size();
    m_text.append(buffer);
    m_text.push_back('\0');
    m_bModified = TRUE;
    return TRUE;
}

BOOL CSettingsFileText::StoreRewrittenLines()
{
    BOOL ok = TRUE;
    for (int i = 0; i < GetLineCount(); ++i) {
        // Lines still as loaded are skipped. A refused line falls through to the report, and the
        // loop goes on so that the remaining lines are stored.
        if (!IsRewritten(i) || StoreSettingLine(GetLine(i), TRUE))
            continue;
        char name[SETTING_NAME_SIZE];
        ParseSettingLine(GetLine(i), name, NULL, NULL, NULL);
        REPORT_ERROR(5070, name);
        ok = FALSE;
    }
    return ok;
}

CString SettingHeadingOf(const char* comment)
{
    const char* start = comment != NULL ? strstr(comment, "$Hdr(") : NULL;
    if (start == NULL)
        return CString();
    // Steps over the five characters of "$Hdr(": the comment "x $Hdr(Plot) y" gives "Plot".
    start += 5;
    const char* end = strchr(start, ')');
    return end != NULL ? CString(start, (int)(end - start)) : CString(start);
}

// The comment "Units $Opt(in=0, cm=1)" yields "in" and "cm" and is cut to "Units ". The digits are
// skipped, not returned: ShowSetting and CommitValue take an option's position as its number, so
// options must be numbered from 0 in order.
BOOL SplitSettingOptions(char* comment, std::vector<CString>* names)
{
    names->clear();
    char* options = strstr(comment, "$Opt(");
    if (options == NULL)
        return FALSE;
    const char* p = options + 5;
    while (*p && *p != ')') {
        const char* equals = strchr(p, '=');
        // Without a further equals sign there is no more option to read; the names found so far
        // are kept and the result is still TRUE.
        if (equals == NULL)
            break;
        CString name(p, (int)(equals - p));
        name.TrimRight();
        names->push_back(name);
        p = equals + 1;
        while (*p && (isdigit((unsigned char)*p) || *p == ' ' || *p == '\t' || *p == ','))
            ++p;
    }
    *options = '\0';
    return TRUE;
}

CDefaultSettingsPage::CDefaultSettingsPage() : CPropertyPage(IDD_PREFS_SETTINGS)
{
}

BOOL CDefaultSettingsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_SETTINGS_TREE, this);
    // The limit leaves out the terminating zero, which needs the last place in the value buffers.
    SendDlgItemMessage(IDC_SETTINGS_VALUE, EM_LIMITTEXT, SETTING_VALUE_SIZE - 1);
    CWnd* persistence = GetDlgItem(IDC_SETTINGS_PERSISTENCE);
    for (const char* name : kPersistence)
        persistence->SendMessage(CB_ADDSTRING, 0, (LPARAM)name);
    GetDlgItem(IDC_SETTINGS_VALUE_LIST)->ShowWindow(SW_HIDE);
    for (int id : { IDC_SETTINGS_VALUE_LABEL, IDC_SETTINGS_VALUE, IDC_SETTINGS_VALUE_LIST, IDC_SETTINGS_PERSISTENCE })
        GetDlgItem(id)->EnableWindow(FALSE);
    m_path = GetSettingsFilePath();
    if (m_path.IsEmpty()) {
        SetDlgItemText(IDC_SETTINGS_FILE, kNoSettingsFile);
        return TRUE;
    }
    SetDlgItemText(IDC_SETTINGS_FILE, m_path);
    // The file shows what the program holds now.
    SaveSettingsFile(m_path);
    BuildTree(m_path);
    return TRUE;
}

void CDefaultSettingsPage::BuildTree(const char* path)
{
    // Deleting items can send selection notifications; the flag makes OnNotify ignore them, so
    // nothing of the old tree is committed or shown on the way.
    m_bFilling = TRUE;
    m_tree.DeleteAllItems();
    m_bFilling = FALSE;
    m_shownLine = -1;
    m_bValueEdited = FALSE;
    if (!m_file.Load(path)) {
        REPORT_ERROR(5015, path);
        return;
    }
    // Settings ahead of the first heading go to the root, later ones under the latest heading.
    // Lines with neither a name nor a heading get no item.
    HTREEITEM heading = TVI_ROOT;
    for (int i = 0; i < m_file.GetLineCount(); ++i) {
        char name[SETTING_NAME_SIZE], comment[SETTING_COMMENT_SIZE];
        ParseSettingLine(m_file.GetLine(i), name, NULL, NULL, comment);
        if (name[0]) {
            m_tree.InsertItem(name, (LPARAM)i, heading);
            continue;
        }
        CString title = SettingHeadingOf(comment);
        if (!title.IsEmpty())
            heading = m_tree.InsertItem(title, HEADING_ITEM, TVI_ROOT);
    }
    m_file.SetModified(FALSE);
}

void CDefaultSettingsPage::ShowSetting(HTREEITEM item)
{
    // Setting the edit text sends EN_CHANGE just as typing does; the flag keeps OnCommand from
    // taking it for the user's edit.
    m_bFilling = TRUE;
    CWnd* edit = GetDlgItem(IDC_SETTINGS_VALUE);
    CWnd* list = GetDlgItem(IDC_SETTINGS_VALUE_LIST);
    const LPARAM data = item != NULL ? (LPARAM)m_tree.GetItemData(item) : HEADING_ITEM;
    m_shownLine = data == HEADING_ITEM ? -1 : (int)data;
    m_bUsesOptions = FALSE;
    // Headings and a missing item end here with m_shownLine at -1, which CommitValue takes as
    // nothing to store.
    if (m_shownLine < 0 || m_shownLine >= m_file.GetLineCount()) {
        m_shownLine = -1;
        SetDlgItemText(IDC_SETTINGS_VALUE, "");
        SetDlgItemText(IDC_SETTINGS_COMMENT, "");
        list->ShowWindow(SW_HIDE);
        edit->ShowWindow(SW_SHOW);
        for (int id : { IDC_SETTINGS_VALUE_LABEL, IDC_SETTINGS_VALUE, IDC_SETTINGS_VALUE_LIST, IDC_SETTINGS_PERSISTENCE })
            GetDlgItem(id)->EnableWindow(FALSE);
        m_bFilling = FALSE;
        m_bValueEdited = FALSE;
        return;
    }
    char value[SETTING_VALUE_SIZE], comment[SETTING_COMMENT_SIZE];
    int persistence = 0;
    ParseSettingLine(m_file.GetLine(m_shownLine), NULL, &persistence, value, comment);
    std::vector<CString> options;
    if (SplitSettingOptions(comment, &options)) {
        m_bUsesOptions = TRUE;
        list->SendMessage(CB_RESETCONTENT);
        list->SendMessage(CB_ADDSTRING, 0, (LPARAM)kInternalDefault);
        for (const CString& option : options)
            list->SendMessage(CB_ADDSTRING, 0, (LPARAM)(LPCSTR)option);
        // Entry 0 is the internal default, so option n sits at entry n + 1. With three options the
        // value "2" selects entry 3, while an empty value or "7" selects entry 0.
        int choice = value[0] ? atoi(value) + 1 : 0;
        if (choice < 0 || choice > (int)options.size())
            choice = 0;
        list->SendMessage(CB_SETCURSEL, (WPARAM)choice);
        list->ShowWindow(SW_SHOW);
        list->EnableWindow(TRUE);
        edit->ShowWindow(SW_HIDE);
        edit->EnableWindow(FALSE);
    } else {
        SetDlgItemText(IDC_SETTINGS_VALUE, value[0] ? value : kInternalDefault);
        edit->ShowWindow(SW_SHOW);
        edit->EnableWindow(TRUE);
        list->ShowWindow(SW_HIDE);
        list->EnableWindow(FALSE);
    }
    SendDlgItemMessage(IDC_SETTINGS_PERSISTENCE, CB_SETCURSEL, (WPARAM)persistence);
    SetDlgItemText(IDC_SETTINGS_COMMENT, comment);
    GetDlgItem(IDC_SETTINGS_VALUE_LABEL)->EnableWindow(TRUE);
    GetDlgItem(IDC_SETTINGS_PERSISTENCE)->EnableWindow(TRUE);
    m_bFilling = FALSE;
    m_bValueEdited = FALSE;
}

void CDefaultSettingsPage::CommitValue()
{
    // An unedited setting must not be rewritten: that would mark the file modified and bring up
    // the save question without a change.
    if (!m_bValueEdited || m_shownLine < 0)
        return;
    CString value;
    if (m_bUsesOptions) {
        int choice = (int)SendDlgItemMessage(IDC_SETTINGS_VALUE_LIST, CB_GETCURSEL);
        // Undoes the shift made in ShowSetting: entry 3 stores "2". Entry 0 or no selection leaves
        // the value empty, which stands for the internal default.
        if (choice > 0)
            value.Format("%d", choice - 1);
    } else {
        GetDlgItemText(IDC_SETTINGS_VALUE, value);
        if (value.GetLength() > SETTING_VALUE_SIZE - 1)
            value = value.Left(SETTING_VALUE_SIZE - 1);
        if (value == kInternalDefault)
            value.Empty();
    }
    int persistence = (int)SendDlgItemMessage(IDC_SETTINGS_PERSISTENCE, CB_GETCURSEL);
    if (persistence < 0 || persistence > 2)
        persistence = 0;
    // After a failed rewrite the mark stays set, so the next commit tries again unless another
    // setting has been shown by then.
    if (m_file.Rewrite(m_shownLine, persistence, value))
        m_bValueEdited = FALSE;
}

BOOL CDefaultSettingsPage::SaveChangesIfAsked()
{
    if (!m_file.IsModified())
        return TRUE;
    char question[512];
    FormatStringId(question, sizeof question, IDS_SAVE_SETTINGS_CHANGES, (LPCSTR)m_path);
    const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDYES) {
        // The table must take the changed lines before SaveSettingsFile runs, or the file would be
        // written without them.
        m_file.StoreRewrittenLines();
        m_file.SetModified(FALSE);
        SaveSettingsFile(m_path);
    }
    return TRUE;
}

void CDefaultSettingsPage::OnBrowse()
{
    // Puts the edit in progress into the text first; otherwise IsModified could miss it and no
    // question would be asked.
    CommitValue();
    if (!SaveChangesIfAsked())
        return;
    CString path;
    if (!PromptForOpenFile(this, IDS_SETTINGS_FILE_FILTER, "set", path))
        return;
    if (!LoadSettingsFile(path))
        return;
    // Reached only after a successful load; a cancelled prompt or a failed load leaves the page's
    // path and tree as they were.
    m_path = GetSettingsFilePath();
    SetDlgItemText(IDC_SETTINGS_FILE, m_path);
    BuildTree(m_path);
}

void CDefaultSettingsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // Property pages also save their data when the user turns to another page, so the edit is kept
    // then; the save question waits for OnApply.
    if (pDX->m_bSaveAndValidate)
        CommitValue();
}

BOOL CDefaultSettingsPage::OnApply()
{
    CommitValue();
    if (!SaveChangesIfAsked())
        return FALSE;
    return CPropertyPage::OnApply();
}

BOOL CDefaultSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_SETTINGS_BROWSE && code == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    if (!m_bFilling && ((id == IDC_SETTINGS_VALUE && code == EN_CHANGE) ||
                        ((id == IDC_SETTINGS_VALUE_LIST || id == IDC_SETTINGS_PERSISTENCE) && code == CBN_SELCHANGE)))
        m_bValueEdited = TRUE;
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CDefaultSettingsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (header->idFrom == IDC_SETTINGS_TREE && !m_bFilling) {
        // The commit has to happen on the changing notice, while m_shownLine still names the old
        // setting; the changed notice then replaces it. Both character forms are accepted because
        // only the item handle is read, and it lies at the same place in either structure.
        if (header->code == TVN_SELCHANGINGA || header->code == TVN_SELCHANGINGW)
            CommitValue();
        else if (header->code == TVN_SELCHANGEDA || header->code == TVN_SELCHANGEDW)
            ShowSetting(((const NMTREEVIEWA*)lParam)->itemNew.hItem);
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}
