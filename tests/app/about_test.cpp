// The About box and System File Information.
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/AboutDlg.h"
#include "app/SysFileInfoDlg.h"
#include "resources/resource.h"
#include <afxprompt.h>

#include <commctrl.h>
#include <string>

namespace {

// The buffer starts empty and longer text is cut at 255 characters.
std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Click(HWND dialog, int id)
{
    // Sends the dialog the notification that a click would cause, so its handler has finished on
    // return. The button itself takes no part.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(NULL))
        return "<no clipboard>";
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* p = data != NULL ? (const char*)GlobalLock(data) : NULL;
    if (p != NULL) {
        // The memory belongs to the clipboard and may go once it is closed, so the text is copied
        // before that.
        text = p;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

} // namespace

TEST_CASE("The About box shows the version line and the build number while the right button is held")
{
    TestApp();
    std::string normal, held, released, description;
    CPromptScript script;
    // The answer has to be registered before DoModal, which does not return until the box closes;
    // the function runs while the box is open.
    script.AnswerDialog(IDD_ABOUTBOX, [&](HWND d) {
        normal = ItemText(d, 101);
        description = ItemText(d, 102);
        SendMessageA(d, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        held = ItemText(d, 101);
        SendMessageA(d, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        released = ItemText(d, 101);
    });
    CAboutDlg dialog;
    CHECK(dialog.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    // The compiler puts in the day this file was compiled, so the checks hold only if the box
    // shows that same day.
    const std::string date = __DATE__;
    CHECK(normal == std::string(AfxGetAppName()) + " (Win32)  Version 4.02 - " + date);
    CHECK(held == std::string(AfxGetAppName()) + " (Win32)  Version 4.02.37 - " + date);
    CHECK(released == normal);
    CHECK(description == "Thematic Mapping System");
}

TEST_CASE("A missing license file is reported and the About box stays open")
{
    TestApp();
    char path[MAX_PATH];
    if (LocateProgramFile("license.txt", path, sizeof path))
        return;   // shipped beside the program: Notepad would start
    CPromptScript script;
    std::string error;
    BOOL stillOpen = FALSE;
    script.AnswerDialog(IDD_ABOUTBOX, [&](HWND d) {
        Click(d, 107);
        // The click opens the error box inside the About box and returns only after the second
        // answer has closed it, so this looks at the About box afterwards.
        stillOpen = IsWindow(d);
    });
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND e) { error = ItemText(e, IDC_ERRORBOX_TEXT); });
    CAboutDlg dialog;
    CHECK(dialog.DoModal() == IDOK);
    CHECK(script.GetPendingCount() == 0);
    CHECK(stillOpen);
    CHECK(error.find("Unable to find license.txt") != std::string::npos);
}

TEST_CASE("System File Information lists modules by where they are and copies them as text")
{
    TestApp();
    int all = 0, memory = 0, directory = 0;
    std::string copied;
    int columns = 0;
    BOOL kernelInMemory = FALSE;
    CPromptScript script;
    // System File Information opens from within the About box, so both answers are used up during
    // the single DoModal below.
    script.AnswerDialog(IDD_ABOUTBOX, [&](HWND d) { Click(d, 105); });
    script.AnswerDialog(IDD_SYSFILEINFO, [&](HWND d) {
        HWND list = GetDlgItem(d, 100);
        columns = Header_GetItemCount(ListView_GetHeader(list));
        CHECK(IsDlgButtonChecked(d, 101) == BST_CHECKED);
        all = ListView_GetItemCount(list);
        Click(d, 103);
        memory = ListView_GetItemCount(list);
        for (int i = 0; i < memory; ++i) {
            char name[MAX_PATH] = "";
            ListView_GetItemText(list, i, 0, name, sizeof name);
            // Every Win32 process has kernel32.dll loaded, so it is a sure entry among the modules
            // in memory.
            if (std::string(name).find("kernel32.dll") != std::string::npos)
                kernelInMemory = TRUE;
        }
        // Copied while the modules in memory are listed, which is why the number of lines is
        // compared with that count at the end.
        Click(d, 104);
        copied = ClipboardText();
        Click(d, 102);
        directory = ListView_GetItemCount(list);
    }, IDOK);
    CAboutDlg dialog;
    CHECK(dialog.DoModal() == IDOK);
    CHECK(script.GetPendingCount() == 0);
    CHECK(script.GetErrors().empty());
    CHECK(columns == 4);
    CHECK(memory > 0);
    CHECK(kernelInMemory);
    CHECK(all > 0);
    CHECK(directory > 0);
    // One line per row, each "name\tversion\tdate\tsize\r\n".
    int lines = 0;
    size_t start = 0;
    while (start < copied.size()) {
        size_t end = copied.find("\r\n", start);
        // Stops the case if the last line has no line end. Going on would add 2 to npos, which
        // wraps round to 1, and the loop would start over without end.
        REQUIRE(end != std::string::npos);
        std::string line = copied.substr(start, end - start);
        // Four columns need three tabs between them.
        CHECK(std::count(line.begin(), line.end(), '\t') == 3);
        start = end + 2;
        ++lines;
    }
    CHECK(lines == memory);
}
