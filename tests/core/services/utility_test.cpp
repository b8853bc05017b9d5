/*
 * Covers general helpers for rounding, text parsing and formatting, file names and files, registry
 * values, menus, keyboard-driven mouse input, drawing and opening links. The cases run against the
 * real system: they create temporary files, a registry key, windows and bitmaps, and remove these
 * again themselves. Where a helper might show a dialog or message box, a CPromptScript is alive
 * during the call, takes queued answers and records what was shown. Coordinate limits and error
 * flags are shared settings, so the cases that depend on them set them first.
 */
#include <catch2/catch.hpp>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "afx.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "tests/support/FileText.h"

namespace {

// The path from GetTempPathA ends in a backslash, so callers append a file name directly.
std::string TempDir()
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return dir;
}

void WriteText(const std::string& path, const std::string& text)
{
    // CREATE_ALWAYS empties an existing file. The share mode of 0 keeps others out until the
    // handle is closed, so the helper under test can open the file only after this returns.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD n;
    WriteFile(h, text.data(), (DWORD)text.size(), &n, NULL);
    CloseHandle(h);
}

// A plain window whose whole area is client area.
HWND CreatePlainWindow(int x, int y, int w, int h, DWORD style)
{
    // A window class name can be registered once per process; the static initializer runs on the
    // first call and later calls reuse the class.
    static ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "OrrelinUtilityTest";
        return RegisterClassA(&wc);
    }();
    (void)atom;
    return CreateWindowExA(0, "OrrelinUtilityTest", "", WS_POPUP | style, x, y, w, h, NULL, NULL, NULL, NULL);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// NT limits for 1000 units per inch, as at start-up.
struct NtLimits
{
    // The settings are static and stay in force after the object is gone.
    NtLimits()
    {
        CAppSettings::SetPlatform(PLATFORM_NT);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
    }
};

} // namespace

TEST_CASE("Rounding to page coordinates and angles", "[utility]")
{
    NtLimits limits;
    CHECK(RoundToCoord(2.5) == 3);
    CHECK(RoundToCoord(-2.5) == -3);
    CHECK(RoundToCoord(2.49) == 2);
    CHECK(RoundToCoord(-0.4) == 0);
    // Values beyond the limits are clamped to them, so 130000.2 becomes 120000.
    CHECK(RoundToCoord(130000.2) == 120000);
    CHECK(RoundToCoord(-1e12) == -120000);
    // NaN fails every ordered comparison and its conversion to int is undefined, so it needs a
    // defined result, here the upper limit.
    CHECK(RoundToCoord(NAN) == 120000);
    CHECK(DegreesToRadians(180) == Approx(3.141592653589793));
    CHECK(DegreesToRadians(-90) == Approx(-1.5707963267948966));
}

TEST_CASE("Nice values, midpoints and multiples", "[utility]")
{
    NtLimits limits;
    SECTION("NextNiceValue")
    {
        // The step is one unit of the last significant digit asked for, and the result lies
        // strictly above x: 1300 with two digits has a step of 100 and gives 1400. Negative values
        // move towards zero, -1234 to -1200, and 0 has no leading digit and stays 0.
        struct { double x; int digits; double expected; } cases[] = {
            { 1234, 2, 1300 }, { 1300, 2, 1400 }, { -1234, 2, -1200 }, { 0, 2, 0 },
            { 0.0456, 1, 0.05 }, { 99, 1, 100 }, { 7, 3, 7.01 },
        };
        for (auto& c : cases) {
            INFO(c.x << " with " << c.digits << " digits");
            CHECK(NextNiceValue(c.x, c.digits) == Approx(c.expected));
        }
    }
    SECTION("MidpointInt rounds up and saturates without overflow")
    {
        CHECK(MidpointInt(1, 2) == 2);
        // The exact midpoint is -1.5, and rounding up means towards positive infinity, not away
        // from zero.
        CHECK(MidpointInt(-3, 0) == -1);
        // The plain sum of these two arguments would not fit an int.
        CHECK(MidpointInt(INT_MAX, INT_MAX) == INT_MAX);
        CHECK(MidpointInt(INT_MIN, INT_MIN) == INT_MIN + 1);
        CHECK(Midpoint(1, 2) == 1.5);
    }
    SECTION("rounding")
    {
        CHECK(RoundHalfAway(2.5) == 3);
        CHECK(RoundHalfAway(-2.5) == -3);
        CHECK(RoundHalfAway(-2.4) == -2);
        CHECK(RoundToSignificant(123456, 2) == 120000);
        CHECK(RoundToSignificant(-0.012345, 3) == Approx(-0.0123));
        // With 0 digits the value comes back unchanged.
        CHECK(RoundToSignificant(5.5, 0) == 5.5);
        CHECK(FloorToSignificant(129, 2) == 120);
        CHECK(RoundToMultipleInt(25, 10) == 30);
        CHECK(RoundToMultipleInt(-25, 10) == -30);
        CHECK(RoundToMultipleInt(7, 0) == 7);
        // The quotient is just above 1.5, so it rounds to 2, and twice the step is 2863311528.
        // That exceeds an int, so the result saturates.
        CHECK(RoundToMultipleInt(2147483647, 1431655764) == INT_MAX);
        CHECK(RoundToMultiple(0.26, 0.25) == Approx(0.25));
        // -0.375 is -1.5 steps; the half goes away from zero to -2 steps.
        CHECK(RoundToMultiple(-0.375, 0.25) == Approx(-0.5));
    }
    SECTION("ceiling and floor multiples, also for a negative step")
    {
        // The sign of the step does not matter: 7 with -5 gives 10 and 5, as with 5. An exact
        // multiple is its own ceiling and floor.
        struct { double x, step, ceil, floor; } cases[] = {
            { 7, 5, 10, 5 }, { 10, 5, 10, 10 }, { -7, 5, -5, -10 }, { 7, -5, 10, 5 }, { 0.75, 0.25, 0.75, 0.75 }, { 0.8, 0.25, 1, 0.75 },
        };
        for (auto& c : cases) {
            INFO(c.x << " step " << c.step);
            CHECK(CeilToMultiple(c.x, c.step) == Approx(c.ceil));
            CHECK(FloorToMultiple(c.x, c.step) == Approx(c.floor));
        }
        // The quotient is far outside the integer types, so the calculation has to stay in
        // floating point.
        CHECK(CeilToMultiple(1e300, 1) == 1e300);
    }
}

TEST_CASE("A step of 0 for the multiples is an internal error", "[utility]")
{
    // Sends the error report to the log file, where the test can read its text.
    ErrorState::SetFlags(ERRF_LOG | 1);
    std::string path = TempDir() + "orrelin_utility_test.msg";
    SetMessageLogPath(path.c_str());
    CPromptScript script;
    // After reporting the error the functions return x unchanged, so the caller carries on with a
    // usable number.
    CHECK(CeilToMultiple(3, 0) == 3);
    CHECK(FloorToMultiple(3, 0) == 3);
    ErrorState::SetFlags(ERRF_DEFAULT);
    std::string text = ReadText(path);
    DeleteFileA(path.c_str());
    CHECK(text.find("Internal Error\r\nModule Orrelin, File ") != std::string::npos);
}

TEST_CASE("Bounded copies and string-table formatting", "[utility]")
{
    char buf[8];
    memset(buf, '#', sizeof buf);
    StrCopyBounded(buf, "abcdef", 4);
    CHECK(std::string(buf) == "abc");
    // The size counts the terminator: 4 leaves room for "abc" and its null, and the byte after
    // that is not touched.
    CHECK(buf[4] == '#');
    StrCopyBounded(buf, "ab", 8);
    CHECK(std::string(buf) == "ab");
    buf[0] = '#';
    // With size 0 there is no room even for the terminator, so nothing is written.
    StrCopyBounded(buf, "ab", 0);
    CHECK(buf[0] == '#');

    char text[64];
    CHECK(FormatStringId(text, sizeof text, 5013, "map.zvm") == 22);
    CHECK(std::string(text) == "Unable to read map.zvm");
    // The return value is the length of what was stored, not of the full text: 10 bytes hold 9
    // characters and the null.
    CHECK(FormatStringId(text, 10, 5013, "map.zvm") == 9);
    CHECK(std::string(text) == "Unable to");
    // An id without a string gives length 0 and an empty text, so the buffer can be read either
    // way.
    CHECK(FormatStringId(text, sizeof text, 5999) == 0);
    CHECK(text[0] == 0);
    FormatStringId(text, sizeof text, 5101, "x.zvb");
    CHECK(std::string(text) == "Import Error: File not in correct format.\nx.zvb");
    CHECK(std::string(LoadStringStatic(5027)) == "No data in clipboard");
    CHECK(std::string(LoadStringStatic(5999)).empty());
}

TEST_CASE("String helpers", "[utility]")
{
    CString s("  a b  ");
    TrimString(s);
    CHECK(s == "a b");

    // CompareTrimmed trims its second argument in place, so that must be a writable array and not
    // a literal. The comparison ignores case.
    char b[] = "\t Layer 1 \t";
    CHECK(CompareTrimmed("layer 1", b) == 0);
    CHECK(std::string(b) == "Layer 1");
    char blank[] = " ";
    CHECK(CompareTrimmed("", blank) == 0);

    // Braces and backslashes are control characters in RTF and need a backslash in front to appear
    // as text.
    CHECK(EscapeRtfText("a{b}\\c") == "a\\{b\\}\\\\c");
    CHECK(EscapeRtfText("plain") == "plain");

    CString list;
    MakeDoubleNullString("*.zvm", list);
    // The two closing nulls count in the CString's length: 5 characters and 2 nulls. The bytes are
    // compared with memcmp because a string comparison would stop at the first null.
    REQUIRE(list.GetLength() == 7);
    CHECK(memcmp((LPCSTR)list, "*.zvm\0\0", 7) == 0);

    CString commas("a,\"b,c\",d");
    // The result, 9, equals the length of the text, which does not change because each unquoted
    // comma is replaced by one blank.
    CHECK(BlankUnquotedCommas(commas) == 9);
    CHECK(commas == "a \"b,c\" d");

    char trim1[] = "  \tword  ";
    char* end = TrimBlanks(trim1);
    CHECK(std::string(trim1) == "word");
    // What comes back depends on the input: after leading blanks were removed it is the end of the
    // shifted text, while in the next example, with trailing blanks alone, it is the start of the
    // buffer.
    CHECK(end == trim1 + 4);
    char trim2[] = "word  ";
    CHECK(TrimBlanks(trim2) == trim2);
    CHECK(std::string(trim2) == "word");

    // There is one slot for each digit after the percent sign, 0 to 9; slots without a value are
    // null.
    const char* args[10] = { "zero", "one" };
    char out[32];
    // A doubled percent sign yields one. Before any other character, or at the end of the text, a
    // single percent sign is dropped, so "%x%" leaves "x".
    char* tail = SubstituteArguments("%1 and %0, 100%% %x%", args, out, sizeof out);
    CHECK(std::string(out) == "one and zero, 100% x");
    CHECK(tail == out + strlen(out));
    // The full result would have 28 characters; the 10-byte buffer keeps 9 and the null.
    SubstituteArguments("%0%0%0%0%0%0%0", args, out, 10);
    CHECK(std::string(out) == "zerozeroz");
}

TEST_CASE("IsNumericText", "[utility]")
{
    // Text that could still grow into a number passes too, such as "" and "+", so a true result
    // does not mean that there is a value to convert. Blanks may come before the digits but not
    // after them, and "d" works as an exponent letter.
    struct { const char* text; bool numeric; } cases[] = {
        { "12.5e-3", true }, { " -4", true }, { "1d5", true }, { "", true }, { "- 7", true }, { "1e5-", true },
        { "1e5e2", false }, { "12 ", false }, { "1.2.3", false }, { "--5", false }, { "1e5-+", false },
        { "1e.5", false }, { "abc", false }, { "+", true },
    };
    for (auto& c : cases) {
        INFO('"' << c.text << '"');
        CHECK((IsNumericText(c.text) != FALSE) == c.numeric);
    }
}

TEST_CASE("ParseStringToken", "[utility]")
{
    char buf[100];
    LPCSTR next = NULL;
    SECTION("quoted token with doubled quotes")
    {
        // Inside quotes a doubled quote stands for one quote character and does not end the token.
        // The blank and the comma after the closing quote are consumed as one separator.
        const char* text = "  \"say \"\"hi\"\"\" ,next";
        CHECK(ParseStringToken(text, buf, sizeof buf, &next));
        CHECK(std::string(buf) == "say \"hi\"");
        CHECK(std::string(next) == "next");
    }
    SECTION("bare tokens end at blanks and commas")
    {
        const char* text = "one,two three";
        ParseStringToken(text, buf, sizeof buf, &next);
        CHECK(std::string(buf) == "one");
        // The same variable is the input and receives the new position, which is how a caller
        // walks along a list. After the last token it points to the terminating null.
        ParseStringToken(next, buf, sizeof buf, &next);
        CHECK(std::string(buf) == "two");
        ParseStringToken(next, buf, sizeof buf, &next);
        CHECK(std::string(buf) == "three");
        CHECK(*next == 0);
    }
    SECTION("a long token is cut to the buffer, the position passes all of it")
    {
        // The 100-byte buffer takes 99 characters. If the position stopped where the copy did, the
        // rest of the token would be read as the next field.
        std::string text = std::string(300, 'x') + " rest";
        memset(buf, '#', sizeof buf);
        ParseStringToken(text.c_str(), buf, sizeof buf, &next);
        CHECK(std::string(buf) == std::string(99, 'x'));
        CHECK(std::string(next) == "rest");
        std::string quoted = "\"" + std::string(300, 'y') + "\",z";
        ParseStringToken(quoted.c_str(), buf, sizeof buf, &next);
        CHECK(std::string(buf) == std::string(99, 'y'));
        CHECK(std::string(next) == "z");
    }
    SECTION("an unterminated quote runs to the end")
    {
        ParseStringToken("\"open", buf, sizeof buf, &next);
        CHECK(std::string(buf) == "open");
        CHECK(*next == 0);
    }
}

TEST_CASE("ParseNumberToken", "[utility]")
{
    double v = 0;
    LPCSTR next = NULL;
    CHECK(ParseNumberToken("  -12.5e3 , 4", &v, &next));
    CHECK(v == -12500);
    // The blank before the comma and the comma itself are consumed, the blank after it is not; the
    // next call skips that one as leading space.
    CHECK(std::string(next) == " 4");
    CHECK(ParseNumberToken(next, &v, &next));
    CHECK(v == 4);
    CHECK_FALSE(ParseNumberToken("abc", &v, &next));
    // A sign after the exponent letter ends the number here: the value is 1 and the next token
    // starts at "-5".
    CHECK(ParseNumberToken("1e-5", &v, &next));
    CHECK(v == 1);
    CHECK(std::string(next) == "-5");
    // A number token may have at most 98 characters; 99 are refused instead of being cut to a
    // different value. The position argument may be NULL.
    CHECK_FALSE(ParseNumberToken(std::string(99, '1').c_str(), &v, NULL));
    CHECK(ParseNumberToken(std::string(98, '1').c_str(), &v, NULL));
}

TEST_CASE("File-name parts and extensions", "[utility]")
{
    // Backslash, slash and colon all end the folder part.
    CHECK(std::string(GetFileNamePart("c:\\maps/a.b\\world.zvm")) == "world.zvm");
    CHECK(std::string(GetFileNamePart("c:world")) == "world");
    // Just the dot in the last path component counts; the one in "v1.2" belongs to a folder, so
    // the next path has no extension and gives NULL.
    CHECK(std::string(GetExtensionPart("c:\\v1.2\\map.zvm")) == ".zvm");
    CHECK(GetExtensionPart("c:\\v1.2\\map") == NULL);

    // ForceExtension and ChangeExtension must agree on every row. Without the replace flag an
    // existing extension is kept, and an empty path stays empty instead of turning into a bare
    // ".zvm".
    struct { const char* path; bool replace; const char* expected; } cases[] = {
        { "map", false, "map.zvm" },
        { "map.txt", false, "map.txt" },
        { "map.txt", true, "map.zvm" },
        { "c:\\maps.old\\map", true, "c:\\maps.old\\map.zvm" },
        { "", true, "" },
    };
    for (auto& c : cases) {
        INFO(c.path << " replace " << c.replace);
        CString path(c.path);
        ForceExtension(path, ".zvm", c.replace);
        CHECK(path == c.expected);
        char buf[64];
        strcpy(buf, c.path);
        CHECK(ChangeExtension(buf, sizeof buf, ".zvm", c.replace));
        CHECK(std::string(buf) == c.expected);
    }
    char tight[8] = "abcde";
    // "abcde.zvm" needs 10 bytes with its null. The function refuses and leaves the buffer as it
    // was, so the caller still has the old name.
    CHECK_FALSE(ChangeExtension(tight, sizeof tight, ".zvm", FALSE));
    CHECK(std::string(tight) == "abcde");
}

TEST_CASE("Backup copies", "[utility]")
{
    std::string dir = TempDir();
    std::string file = dir + "orrelin_backup_test.zvm";
    std::string backup = dir + "orrelin_backup_test.bak";
    // Files left by an interrupted run would change the results, so both are removed first.
    DeleteFileA(file.c_str());
    DeleteFileA(backup.c_str());
    CPromptScript script;

    // Having nothing to back up counts as success.
    CHECK(MakeBackupFile(file.c_str()));
    CHECK_FALSE(Exists(backup));

    WriteText(file, "new");
    WriteText(backup, "old");
    CHECK(MakeBackupFile(file.c_str()));
    // The file is moved to the backup name, not copied, and replaces the older backup. A caller
    // must write the file anew afterwards.
    CHECK_FALSE(Exists(file));
    CHECK(ReadText(backup) == "new");

    // A ".bak" file is left in place.
    CHECK(MakeBackupFile(backup.c_str()));
    CHECK(Exists(backup));
    DeleteFileA(backup.c_str());
    CHECK(script.GetShown().empty());
}

TEST_CASE("Whole-file helpers", "[utility]")
{
    std::string dir = TempDir();
    std::string path = dir + "orrelin_text_test.txt";
    WriteText(path, "line 1\r\nline 2");
    HWND edit = CreateWindowExA(0, "Edit", "", WS_POPUP | ES_MULTILINE, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    REQUIRE(edit);
    CPromptScript script;

    CHECK(LoadTextFileIntoWindow(edit, path.c_str()));
    char text[64];
    GetWindowTextA(edit, text, sizeof text);
    CHECK(std::string(text) == "line 1\r\nline 2");

    std::string copy = dir + "orrelin_text_copy.txt";
    SetWindowTextA(edit, "saved");
    CHECK(SaveWindowTextToFile(edit, copy.c_str()));
    HANDLE h = CreateFileA(copy.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    char buf[16] = "";
    CHECK(ReadExact(h, buf, 5));
    // The second read fails at the end of the file, which proves that exactly 5 bytes were saved,
    // without a terminating null.
    CHECK_FALSE(ReadExact(h, buf, 1));
    // The handle was opened with share mode 0, so it has to be closed before CanWriteFile opens
    // the same file.
    CloseHandle(h);
    CHECK(std::string(buf) == "saved");

    CHECK(CanWriteFile(copy.c_str()));
    std::string fresh = dir + "orrelin_can_write.tmp";
    DeleteFileA(fresh.c_str());
    // Probing a file that does not exist must leave no empty file behind.
    CHECK(CanWriteFile(fresh.c_str()));
    CHECK_FALSE(Exists(fresh));

    // The same file is recognised despite different letter case and an extra ".\" in the path.
    CHECK(IsSamePath(copy.c_str(), (dir + ".\\ORRELIN_TEXT_COPY.TXT").c_str()));
    CHECK_FALSE(IsSamePath(copy.c_str(), path.c_str()));

    SECTION("a missing file is reported")
    {
        // The answer must be queued before the load, which reports the missing file through this
        // dialog.
        script.AnswerDialog(517, nullptr);
        CHECK_FALSE(LoadTextFileIntoWindow(edit, (dir + "orrelin_missing.txt").c_str()));
        CHECK(script.GetErrors().empty());
    }
    SECTION("replacing asks first")
    {
        script.AnswerMessageBox(IDCANCEL);
        CHECK_FALSE(ConfirmReplaceFile(copy.c_str()));
        REQUIRE(script.GetShown().size() == 1);
        CHECK(std::string(script.GetShown()[0].strText).rfind("Replace existing ", 0) == 0);
        // The file does not exist, so there is nothing to ask and the answer is yes.
        CHECK(ConfirmReplaceFile(fresh.c_str()));
    }
    DestroyWindow(edit);
    DeleteFileA(path.c_str());
    DeleteFileA(copy.c_str());
}

TEST_CASE("Paths relative to the current folder", "[utility]")
{
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    std::string base = current;
    // The current folder ends in a backslash only when it is the root of a drive.
    if (base.back() != '\\')
        base += '\\';
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%smaps\\a.zvm", base.c_str());
    CHECK(MakeRelativeToCurrentDir(path));
    CHECK(std::string(path) == "maps\\a.zvm");
    // The path is already relative, so it no longer begins with the current folder and FALSE comes
    // back.
    CHECK_FALSE(MakeRelativeToCurrentDir(path));
}

TEST_CASE("Global memory copies", "[utility]")
{
    CHECK(DuplicateGlobalMemory(NULL) == NULL);
    // A moveable block's handle is not its address, so each access to the bytes goes through
    // GlobalLock. The 4 bytes include the terminator.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(GlobalLock(h), "abc", 4);
    GlobalUnlock(h);
    HGLOBAL copy = DuplicateGlobalMemory(h);
    REQUIRE(copy != NULL);
    CHECK(copy != h);
    CHECK(std::string((char*)GlobalLock(copy)) == "abc");
    GlobalUnlock(copy);
    GlobalFree(copy);
    GlobalFree(h);
}

TEST_CASE("Registry path values", "[utility]")
{
    HKEY key;
    REQUIRE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\OrrelinTest\\Paths", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                            &key, NULL) == ERROR_SUCCESS);
    RegSetValueExA(key, "LocalDir", 0, REG_SZ, (const BYTE*)"C:\\maps", 8);
    RegCloseKey(key);

    char buf[32];
    // One string carries the root key, the subkey and, after the last backslash, the value name.
    // The result is the length without the null: 8 bytes stored, 7 returned.
    CHECK(ReadRegistryPathValue("HKEY_CURRENT_USER\\Software\\OrrelinTest\\Paths\\LocalDir", buf, sizeof buf) == 7);
    CHECK(std::string(buf) == "C:\\maps");
    // A value that does not fit gives 0 instead of a shortened path, which could name a different
    // folder.
    CHECK(ReadRegistryPathValue("HKEY_CURRENT_USER\\Software\\OrrelinTest\\Paths\\LocalDir", buf, 4) == 0);
    CHECK(ReadRegistryPathValue("HKEY_CURRENT_USER\\Software\\OrrelinTest\\Paths\\Missing", buf, sizeof buf) == 0);
    CHECK(ReadRegistryPathValue("HKEY_CLASSES_ROOT\\Software\\OrrelinTest\\Paths\\LocalDir", buf, sizeof buf) == 0);
    // RegDeleteKeyA refuses a key that has subkeys, so the inner key goes first.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\OrrelinTest\\Paths");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\OrrelinTest");
}

TEST_CASE("Menu items by text", "[utility]")
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Open");
    AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(menu, MF_STRING, 2, "&Close");
    CHECK(FindMenuItemByText(menu, "&Close") == 2);
    // The text must match exactly, with its ampersand and letter case; -1 means not found.
    CHECK(FindMenuItemByText(menu, "&close") == -1);
    DestroyMenu(menu);
}

TEST_CASE("Arrow keys move the cursor with a growing step", "[utility]")
{
    HWND window = CreatePlainWindow(0, 0, 10, 10, 0);
    SetCursorPos(300, 300);
    POINT p;
    int expected = 300;
    for (int step = 1; step <= 3; step++) {
        // Each further key-down moves one pixel more than the last: the cursor goes to 301, 303
        // and 306.
        KeyboardMouseHook(window, WM_KEYDOWN, VK_RIGHT, 1);
        expected += step;
        GetCursorPos(&p);
        CHECK(p.x == expected);
    }
    // Releasing the key resets the step, so the next press moves by one pixel again, from 300 to
    // 299.
    KeyboardMouseHook(window, WM_KEYUP, VK_RIGHT, 1);
    KeyboardMouseHook(window, WM_KEYDOWN, VK_UP, 1);
    GetCursorPos(&p);
    CHECK(p.x == expected);
    CHECK(p.y == 299);
    KeyboardMouseHook(window, WM_KEYUP, VK_UP, 1);
    DestroyWindow(window);
}

TEST_CASE("The space bar posts button messages at the cursor", "[utility]")
{
    HWND window = CreatePlainWindow(100, 100, 50, 50, WS_VISIBLE);
    SetCursorPos(110, 120);
    MSG msg;
    // Creating the window and moving the cursor can queue mouse messages of their own; they are
    // removed before the key is pressed.
    while (PeekMessageA(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    KeyboardMouseHook(window, WM_KEYDOWN, VK_SPACE, 1);
    // Auto-repeat is ignored.
    KeyboardMouseHook(window, WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));
    KeyboardMouseHook(window, WM_KEYUP, VK_SPACE, 1);
    UINT got[4] = {};
    LPARAM where = 0;
    int n = 0;
    // This range covers the left button's down, up and double-click messages. The array has room
    // for more than the expected two, so a press caused by auto-repeat would show in the count.
    while (n < 4 && PeekMessageA(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE)) {
        where = msg.lParam;
        got[n++] = msg.message;
    }
    REQUIRE(n == 2);
    CHECK((got[0] == WM_LBUTTONDOWN || got[0] == WM_LBUTTONDBLCLK));
    CHECK(got[1] == WM_LBUTTONUP);
    // Button messages carry client coordinates: the cursor at 110, 120 less the window's corner at
    // 100, 100.
    CHECK(LOWORD(where) == 10);
    CHECK(HIWORD(where) == 20);
    DestroyWindow(window);
}

TEST_CASE("Inverting outline drawn twice leaves nothing", "[utility]")
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's DC because a new memory DC holds a monochrome bitmap,
    // and a bitmap compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = { 0, 0, 20, 20 };
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT r = { 2, 2, 15, 15 };
    DrawXorPolyline(dc, &r);
    // Without this check the case would also pass if nothing were drawn at all.
    CHECK(GetPixel(dc, 2, 2) != RGB(255, 255, 255));
    DrawXorPolyline(dc, &r);
    int changed = 0;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
            changed += GetPixel(dc, x, y) != RGB(255, 255, 255);
    CHECK(changed == 0);

    // The extents take effect in this mode but not in MM_TEXT, so the mode is set first. Two
    // logical units then make one pixel, and growing by one pixel moves the right edge from 10 to
    // 12.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 2, 2, NULL);
    SetViewportExtEx(dc, 1, 1, NULL);
    RECT g = { 0, 0, 10, 10 };
    GrowRectByOnePixel(dc, &g);
    CHECK(g.right == 12);
    ShrinkRectByOnePixel(dc, &g);
    CHECK(g.right == 10);
    SetUnitMapping(dc);
    CHECK(GetMapMode(dc) == MM_TEXT);
    // GDI does not delete a bitmap that is still selected into a DC, so the old one is put back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_CASE("Help menu links", "[utility]")
{
    CString mail = BuildSupportMailText();
    CHECK(std::string(mail).rfind("I am using Orrelin 4.02, ", 0) == 0);
    CHECK(std::string(mail).find(", build ") != std::string::npos);

    CPromptScript script;
    SECTION("only web and mail addresses and existing documents reach the shell")
    {
        std::string program = TempDir() + "orrelin_link_test.bat";
        // The batch file really exists, so its refusal rests on its type and not on a missing
        // file.
        WriteText(program, "echo");
        const char* refused[] = { "", "calc.exe", "file://c:/windows/notepad.exe", "ftp://host/x",
                                  "http://host/\" --flag", "c:\\missing.txt", program.c_str() };
        for (const char* target : refused) {
            INFO(target);
            // The result -1 means that the target was refused before anything was started.
            CHECK(OpenUrlOrFile(NULL, target) == -1);
        }
        CHECK(OpenMailLink("c:\\windows\\notepad.exe") == -1);
        // The right scheme is not enough: the blank in the body makes the link unacceptable.
        CHECK(OpenMailLink("mailto:a@b.c?body=x y") == -1);
        DeleteFileA(program.c_str());
        CHECK(script.GetShown().empty());
    }
}
