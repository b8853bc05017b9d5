// The default-settings store: values, line syntax, loading and writing back the settings file.
#include "defset.h"
#include "core/services/Memory.h"
#include "SettingsTable.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <afxsafesave.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Index of the entry FindSetting compared last; -1 makes the first search start at entry 0.
static int s_searchPosition = -1;
static CString s_settingsFilePath;

const SettingEntry& GetSettingEntry(int index)
{
    if (index < 0 || index >= DEFAULT_SETTING_COUNT)
        THROW_ERROR(-1);
    return g_settings[index];
}

const char* GetSettingsFilePath()
{
    return s_settingsFilePath;
}

static bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Copies at most size - 1 characters and terminates them. A NULL out is skipped, which lets
// callers of ParseSettingLine leave out fields.
static void CopyField(char* out, int size, const char* from, size_t length)
{
    if (!out)
        return;
    size_t n = length < (size_t)(size - 1) ? length : (size_t)(size - 1);
    memcpy(out, from, n);
    out[n] = '\0';
}

// End of the value: the end of the line or the first ';' outside double quotes.
static const char* ValueEnd(const char* p)
{
    // Each double quote flips the state, so in "a;b" ; c the value ends at the second semicolon.
    // With an unclosed quote the value runs to the end of the line.
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == ';' && !quoted)
            break;
    }
    return p;
}

// Splits a line in one pass from left to right. For example, name* = 2.5 ; mm gives the name,
// SETF_STAR, the value 2.5 and the comment " mm" with its leading space. A blank line or one
// starting with ';' gives an empty name, which callers take as nothing to store.
void ParseSettingLine(const char* line, char* name, int* marker, char* value, char* comment)
{
    const char* p = line;
    while (IsSpace(*p))
        ++p;
    const char* nameStart = p;
    while (*p && !IsSpace(*p) && !strchr("=+*;", *p))
        ++p;
    CopyField(name, SETTING_NAME_SIZE, nameStart, p - nameStart);
    int m = 0;
    // The marker counts only directly behind the name: in "name *5" the star becomes part of the
    // value.
    if (*p == '+' || *p == '*')
        m = *p++ == '+' ? SETF_PLUS : SETF_STAR;
    if (marker)
        *marker = m;
    while (IsSpace(*p))
        ++p;
    if (*p == '=')
        ++p;
    while (IsSpace(*p))
        ++p;
    const char* valueStart = p;
    const char* end = ValueEnd(p);
    size_t n = end - valueStart;
    // The cut to 199 characters comes before the trimming, so spaces that the cut leaves at the
    // end go too.
    if (n > (size_t)SETTING_VALUE_SIZE - 1)
        n = SETTING_VALUE_SIZE - 1;
    while (n > 0 && IsSpace(valueStart[n - 1]))
        --n;
    CopyField(value, SETTING_VALUE_SIZE, valueStart, n);
    if (*end == ';')
        CopyField(comment, SETTING_COMMENT_SIZE, end + 1, strlen(end + 1));
    else if (comment)
        comment[0] = '\0';
}

// Searches in a circle from the entry behind the last one compared, ignoring case. Names that come
// in table order, as a settings file may list them, are thus found with one comparison each. A
// miss costs a full round.
int FindSetting(const char* name)
{
    char key[SETTING_NAME_SIZE];
    // Cut to the same length as the names ParseSettingLine returns, so both compare alike.
    CopyField(key, sizeof(key), name, strlen(name));
    for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i) {
        s_searchPosition = (s_searchPosition + 1) % DEFAULT_SETTING_COUNT;
        if (strcasecmp(g_settings[s_searchPosition].name, key) == 0)
            return s_searchPosition;
    }
    return -1;
}

// The entry owns its value block and text is copied into it. NULL and empty text both remove the
// value, so an entry never holds an empty string. The index is not checked; it must come from
// FindSetting or the enum.
BOOL SetSettingValue(int index, const char* text)
{
    SettingEntry& e = g_settings[index];
    bool empty = !text || !*text;
    if ((!e.value && empty) || (e.value && text && strcmp(e.value, text) == 0))
        return TRUE;
    if (empty) {
        MemFree(e.value);
        e.value = NULL;
        return TRUE;
    }
    size_t need = strlen(text) + 1;
    // A block that is large enough is reused, so going from "12.5" to "3" allocates nothing.
    if (!e.value || MemSize(e.value) < need) {
        char* block = (char*)MemAlloc(need);
        MemFree(e.value);
        e.value = block;
    }
    memcpy(e.value, text, need);
    return TRUE;
}

BOOL StoreSettingLine(const char* line, BOOL markChanged)
{
    char name[SETTING_NAME_SIZE], value[SETTING_VALUE_SIZE];
    int marker;
    ParseSettingLine(line, name, &marker, value, NULL);
    if (!name[0])
        return TRUE;
    int index = FindSetting(name);
    if (index < 0)
        return FALSE;
    // All flags are replaced, not merged: the marker comes from this line, and an earlier changed
    // bit is dropped unless markChanged is set.
    g_settings[index].flags = (WORD)(marker | (markChanged ? SETF_CHANGED : 0));
    return SetSettingValue(index, value);
}

void FreeDefaultSettings()
{
    for (SettingEntry& e : g_settings) {
        MemFree(e.value);
        // Cleared so that a later SetSettingValue starts with a new block instead of the freed
        // one.
        e.value = NULL;
    }
}

namespace {
// One line of a settings file with the line end it had ("\r\n", "\n" or none at the end).
struct FileLine {
    std::string text;
    const char* eol;
};
}

// Whole lines, however long; FALSE when the file cannot be opened or read.
static BOOL ReadFileLines(const char* path, std::vector<FileLine>& lines)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    std::string data;
    char chunk[4096];
    DWORD got;
    BOOL ok;
    // At the end of the file ReadFile succeeds with 0 bytes, so ok is FALSE after the loop only
    // for a real read error.
    while ((ok = ReadFile(h, chunk, sizeof(chunk), &got, NULL)) && got > 0)
        data.append(chunk, got);
    CloseHandle(h);
    if (!ok)
        return FALSE;
    size_t start = 0;
    while (start < data.size()) {
        size_t nl = data.find('\n', start);
        FileLine line;
        if (nl == std::string::npos) {
            line.text = data.substr(start);
            line.eol = "";
            start = data.size();
        } else {
            // The test against start keeps the look back inside this line. For "a\r\nb" the result
            // is "a" with "\r\n", then "b" with an empty line end, so text plus eol gives back the
            // same bytes.
            bool cr = nl > start && data[nl - 1] == '\r';
            line.text = data.substr(start, nl - start - (cr ? 1 : 0));
            line.eol = cr ? "\r\n" : "\n";
            start = nl + 1;
        }
        lines.push_back(line);
    }
    return TRUE;
}

static bool HasExtension(const char* path)
{
    const char* dot = strrchr(path, '.');
    // A dot followed by a path separator belongs to a folder: "maps.v2\file" has no extension.
    return dot && !strpbrk(dot, "\\/:");
}

BOOL LoadSettingsFile(const char* path)
{
    CString file = path;
    if (!HasExtension(path))
        file += ".set";
    std::vector<FileLine> lines;
    if (!ReadFileLines(file, lines))
        return REPORT_ERROR(5015, (LPCSTR)file);
    // Loading stops at the first line with an unknown name. Values from the lines before it stay
    // set, and the remembered file path is not changed.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!StoreSettingLine(lines[i].text.c_str(), FALSE))
            return REPORT_ERROR(5060, (long)(i + 1), (LPCSTR)file);
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(file, sizeof(full), full, NULL);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; both
    // fall back to the name as given. A full path still fits after the current directory changes.
    s_settingsFilePath = n > 0 && n < sizeof(full) ? full : (LPCSTR)file;
    return TRUE;
}

BOOL InitDefaultSettings(const char* alternatePath)
{
    if (alternatePath)
        return LoadSettingsFile(alternatePath);
    char path[MAX_PATH];
    if (!LocateProgramFile("map.set", path, sizeof(path)))
        return REPORT_ERROR(5015, "map.set");
    return LoadSettingsFile(path);
}

static bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The line with its marker and value replaced (a NULL value keeps the old one), of any length.
static std::string RewriteLineText(std::string s, int marker, const char* value)
{
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    while (i < s.size() && IsNameChar(s[i]))
        ++i;
    // The marker sits directly behind the name. With SETF_STAR, "name = 5" becomes "name* = 5";
    // with 0 an existing marker is taken out.
    if (i < s.size() && (s[i] == '+' || s[i] == '*')) {
        if (marker == 0)
            s.erase(i, 1);
        else
            s[i++] = marker == SETF_PLUS ? '+' : '*';
    } else if (marker != 0) {
        s.insert(i++, 1, marker == SETF_PLUS ? '+' : '*');
    }
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    if (i < s.size() && s[i] == '=')
        ++i;
    size_t spanEnd = ValueEnd(s.c_str() + i) - s.c_str();
    if (value) {
        size_t span = spanEnd - i, n = strlen(value);
        // The value needs a space on each side. In "name = 5 ; c" the span " 5 " has 3 characters:
        // "7" fits and the comment stays in its column, while "12" needs 4, so one space is
        // inserted and the comment moves right by one.
        if (n + 2 > span) {
            s.insert(spanEnd, n + 2 - span, ' ');
            spanEnd = i + n + 2;
        }
        s.replace(i, spanEnd - i, std::string(" ") + value + std::string(spanEnd - i - n - 1, ' '));
    }
    return s;
}

BOOL RewriteSettingLine(char* line, int marker, const char* value)
{
    std::string s = RewriteLineText(line, marker, value);
    // Checked before the copy, so a line that would grow too long is left as it was. The caller's
    // buffer must hold SETTING_LINE_SIZE characters, since the new line may be longer than the
    // old.
    if (s.size() > (size_t)SETTING_LINE_SIZE - 1)
        return REPORT_ERROR(0, "Setting record too long");
    memcpy(line, s.c_str(), s.size() + 1);
    return TRUE;
}

// The changed setting the line belongs to, or -1.
static int ChangedSettingOfLine(const char* line)
{
    char name[SETTING_NAME_SIZE];
    ParseSettingLine(line, name, NULL, NULL, NULL);
    if (!name[0])
        return -1;
    int index = FindSetting(name);
    return index >= 0 && (g_settings[index].flags & SETF_CHANGED) ? index : -1;
}

static BOOL RewriteLineOf(char* line, int index)
{
    const SettingEntry& e = g_settings[index];
    // A removed value is passed as empty text, because NULL would keep the old value in the line.
    return RewriteSettingLine(line, e.flags & SETF_MARKER_MASK, e.value ? e.value : "");
}

// The line rewritten for the setting; FALSE when the value would not read back as it is (a line
// break, a ';' outside quotes, edge spaces or more than the reader keeps).
static bool RewriteLineFor(std::string& text, int index)
{
    const SettingEntry& e = g_settings[index];
    const char* value = e.value ? e.value : "";
    if (strpbrk(value, "\r\n"))
        return false;
    std::string line = RewriteLineText(text, e.flags & SETF_MARKER_MASK, value);
    char readBack[SETTING_VALUE_SIZE];
    // Parsing the new line with the reader's own rules catches whatever would be lost on the next
    // load, such as a value "a;b" without quotes, which reads back as "a".
    ParseSettingLine(line.c_str(), NULL, NULL, readBack, NULL);
    if (strcmp(readBack, value) != 0)
        return false;
    text = line;
    return true;
}

BOOL RewriteSettingLineIfChanged(char* line)
{
    int index = ChangedSettingOfLine(line);
    if (index < 0)
        return TRUE;
    // With the bit cleared, a later line with the same name no longer counts as changed and is
    // left alone.
    g_settings[index].flags &= ~SETF_CHANGED;
    return RewriteLineOf(line, index);
}

BOOL SaveSettingsFile(const char* path)
{
    bool anyChanged = false;
    for (const SettingEntry& e : g_settings)
        anyChanged = anyChanged || (e.flags & SETF_CHANGED);
    // Leaves before the file is even read, so a session without changes does not depend on it.
    if (!anyChanged)
        return TRUE;
    std::vector<FileLine> lines;
    if (!ReadFileLines(path, lines))
        return REPORT_ERROR(5015, path);
    // Written beside the file, which it replaces whole.
    CSafeSave save("ZVS");
    std::string tempPath;
    if (!save.AddFile(path, tempPath))
        return REPORT_ERROR(5012, path);
    HANDLE out = CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE)
        return REPORT_ERROR(5012, path);

    // The changed bits are cleared only once the new file is in place. The first line of a
    // changed setting takes the value; one that cannot is reported and kept as it was, and the
    // other lines are still written.
    std::vector<int> done, written;
    std::vector<size_t> refused;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text = lines[i].text;
        int index = ChangedSettingOfLine(text.c_str());
        // done holds each setting already handled, whether written or refused, so a second line
        // with the same name is copied as it stands.
        if (index >= 0 && std::find(done.begin(), done.end(), index) == done.end()) {
            if (RewriteLineFor(text, index))
                written.push_back(index);
            else
                refused.push_back(i + 1);
            done.push_back(index);
        }
        text += lines[i].eol;
        DWORD put;
        // A short write counts as a failure too. Returning here skips Commit and leaves every
        // changed bit set.
        if (!WriteFile(out, text.data(), (DWORD)text.size(), &put, NULL) || put != text.size()) {
            CloseHandle(out);
            return REPORT_ERROR(5014, path);
        }
    }
    // The handle was opened without sharing, so it has to be closed before Commit can put the file
    // in place; a failed close also stops the save.
    if (!CloseHandle(out))
        return REPORT_ERROR(5014, path);
    if (!save.Commit())
        return REPORT_ERROR(5076);
    // Refused settings keep their changed bit, so a later save tries them again.
    for (int index : written)
        g_settings[index].flags &= ~SETF_CHANGED;
    for (size_t number : refused)
        REPORT_ERROR(5060, (long)number, path);
    return refused.empty();
}
