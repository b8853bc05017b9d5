// The Default Settings page of the Preferences: the settings file's lines as a tree of headings
// and settings, the value and persistence of the chosen setting edited in place, the changed lines
// stored into the settings table and the file on leaving.
#pragma once
#include <afxwin.h>
#include <afxcmnctrl.h>
#include <afxpropsheet.h>
#include <string>
#include <vector>

enum {
    IDD_PREFS_SETTINGS = 547,
    IDC_SETTINGS_BROWSE = 3600,
    IDC_SETTINGS_TREE = 3601,
    IDC_SETTINGS_COMMENT = 3602,
    IDC_SETTINGS_VALUE_LIST = 3603,
    IDC_SETTINGS_VALUE_LABEL = 3604,
    IDC_SETTINGS_VALUE = 3605,
    IDC_SETTINGS_PERSISTENCE = 3607,
    IDC_SETTINGS_FILE = 3608,
    IDS_SAVE_SETTINGS_CHANGES = 7008,
    IDS_SETTINGS_FILE_FILTER = 7075
};

// The settings file's text, one offset per line; rewritten lines go to the end of the text and
// their offsets follow them, so that the lines as loaded stay untouched until they are stored.
class CSettingsFileText
{
public:
    // FALSE (nothing kept) when the file cannot be read.
    BOOL Load(const char* path);
    void Clear();
    int GetLineCount() const { return (int)m_offsets.size(); }
    const char* GetLine(int line) const { return m_text.c_str() + m_offsets[(size_t)line]; }
    // The line rewritten with persistence and value (a copy at the end of the text); FALSE
    // (reported) when the rewritten line would be too long.
    BOOL Rewrite(int line, int persistence, const char* value);
    BOOL IsRewritten(int line) const { return m_offsets[(size_t)line] >= m_loadedLength; }
    BOOL IsModified() const { return m_bModified; }
    void SetModified(BOOL modified) { m_bModified = modified; }
    // Every rewritten line into the settings table, marked changed. A line the table refuses is
    // reported (5070 with its name) and left out; FALSE then.
    BOOL StoreRewrittenLines();

private:
    std::string m_text;
    std::vector<size_t> m_offsets;
    size_t m_loadedLength = 0;
    BOOL m_bModified = FALSE;
};

// The heading text of a comment holding "$Hdr(" (to the next ')' or the end), else empty.
CString SettingHeadingOf(const char* comment);
// The option names of a comment holding "$Opt(": "name=digits, name=digits ... )"; the comment
// is cut before "$Opt(". FALSE when it has none.
BOOL SplitSettingOptions(char* comment, std::vector<CString>* names);

class CDefaultSettingsPage : public CPropertyPage
{
public:
    CDefaultSettingsPage();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The tree from the settings file; 5015 when it cannot be read (the tree stays empty).
    void BuildTree(const char* path);
    // Yes stores and writes, No goes on, Cancel stops (FALSE). Asked only when lines changed.
    BOOL SaveChangesIfAsked();
    const CSettingsFileText& GetText() const { return m_file; }

    CTreeCtrl m_tree;

private:
    void ShowSetting(HTREEITEM item);
    // The edited value of the shown setting into its line.
    void CommitValue();
    void OnBrowse();

    CSettingsFileText m_file;
    CString m_path;
    int m_shownLine = -1;
    BOOL m_bValueEdited = FALSE;
    BOOL m_bUsesOptions = FALSE;
    BOOL m_bFilling = FALSE;
};
