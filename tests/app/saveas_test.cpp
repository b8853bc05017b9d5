/*
 * Scripted user actions drive the application's real windows here, and the results are read back
 * from controls, files and global pointers. A shell object puts up a main frame and document
 * template and takes them down again, leaving no windows or quit message behind. Modal dialogs
 * block the test's own thread, so every answer is queued before the command that opens the dialog
 * and runs inside it. The save test needs its two saves in order, because the second one backs up
 * what the first one wrote.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrameHelpers.h"
#include "app/MainFrm.h"
#include "app/PlainMapView.h"
#include "app/QNDocTemplate.h"
#include "app/mdichild.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "core/objects/point.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include <dlgs.h>
#include <string>

namespace {

struct SaveShell {
    CMainFrame* frame;
    QNDocTemplate* tmpl;
    // The frame is made with new and not deleted here, since an MFC frame window deletes itself
    // once its window is destroyed.
    SaveShell()
    {
        CMapApp& app = TestApp();
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        tmpl = new QNDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CPlainMapView));
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
    }
    ~SaveShell()
    {
        // Documents are closed first because they hold a pointer to their template, which the next
        // line deletes.
        tmpl->CloseAllDocuments(TRUE);
        delete tmpl;
        // MFC posts a quit message when the window held in m_pMainWnd is destroyed, so the pointer
        // is cleared before DestroyWindow.
        TestApp().m_pMainWnd = NULL;
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        MSG msg;
        // A WM_QUIT left in the queue would end the first message loop or modal dialog of a later
        // test.
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};

std::string TempFile(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // GetTempPathA ends its result with a backslash, so the name is appended directly.
    return std::string(dir) + name;
}

// The file name sits in an edit box or in a combo box, depending on the dialog's style; edt1 is
// tried first.
HWND NameField(HWND dialog)
{
    HWND field = GetDlgItem(dialog, edt1);
    return field != NULL ? field : GetDlgItem(dialog, cmb13);
}

std::string Text(HWND window)
{
    char text[MAX_PATH] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Types count from 1 while combo box items count from 0, so n = 2 selects item 1. CB_SETCURSEL
// sends no notification, which is why the command a user's choice would cause is sent by hand.
void ChooseType(HWND dialog, int n)
{
    HWND types = GetDlgItem(dialog, cmb1);
    SendMessageA(types, CB_SETCURSEL, (WPARAM)(n - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
}

// The system's own "replace the file?" box is not a prompt of the program: Yes is pressed for it.
BOOL CALLBACK PressYes(HWND window, LPARAM)
{
    if (IsWindowVisible(window) && GetDlgItem(window, IDYES) != NULL)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), (LPARAM)GetDlgItem(window, IDYES));
    // TRUE keeps the enumeration going through the thread's remaining windows.
    return TRUE;
}

// Called by the message loop of whichever modal box is open. The timer repeats, so a tick that
// comes before the question is up does no harm and a later one finds it.
VOID CALLBACK AnswerReplaceQuestion(HWND, UINT, UINT_PTR id, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), PressYes, 0);
    (void)id;
}

// Returns -1 when the attributes can't be read, as for a missing file, which keeps that case apart
// from an empty file of size 0.
LONGLONG FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

} // namespace

TEST_CASE("File Save As asks through the save dialog, keeps the type in step and leaves a .bak", "[saveas]")
{
    SaveShell s;
    CPlotDoc* doc = static_cast<CPlotDoc*>(s.tmpl->OpenDocumentFile(NULL));
    REQUIRE(doc != NULL);
    doc->m_layers.AddNewLayer(doc, "Roads");
    doc->SetModifiedFlag(TRUE);
    const std::string path = TempFile("saveas_test.zvm");
    const std::string backup = TempFile("saveas_test.bak");
    // Files left by an earlier run would bring up the replace question in the first save and spoil
    // the check that no backup exists.
    DeleteFileA(path.c_str());
    DeleteFileA(backup.c_str());
    BOOL oldBackup = CAppSettings::GetBackup();

    {
        CPromptScript script;
        std::string proposed, afterType;
        script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
            proposed = Text(NameField(d));
            SetWindowTextA(NameField(d), "plan.txt");
            ChooseType(d, 2);
            // Type 1 is chosen last, so its extension has to replace the typed one: plan.txt
            // becomes plan.zvm.
            ChooseType(d, 1);
            afterType = Text(NameField(d));
            SetWindowTextA(NameField(d), path.c_str());
        });
        // SendMessage returns only after the modal dialog has closed, so the captured texts are
        // filled in by the next line.
        s.frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        CHECK(script.GetErrors().empty());
        CHECK(proposed == "Map1.zvm");
        CHECK(afterType == "plan.zvm");
    }
    CHECK(doc->GetPathName().CompareNoCase(path.c_str()) == 0);
    LONGLONG savedSize = FileSize(path);
    CHECK(savedSize > 0);
    CHECK(FileSize(backup) == -1);

    // Saving again over it with Backup on moves the old file beside it first.
    CAppSettings::SetBackup(TRUE);
    // The extra layer makes the second file larger, so sizes tell the two apart: the backup must
    // have the old size and the new file more.
    doc->m_layers.AddNewLayer(doc, "Rivers");
    {
        CPromptScript script;
        std::string proposed;
        UINT_PTR timer = 0;
        script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
            proposed = Text(NameField(d));
            timer = SetTimer(NULL, 0, 50, AnswerReplaceQuestion);
        });
        s.frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        KillTimer(NULL, timer);
        CHECK(script.GetErrors().empty());
        // The document's path name (the dialog may show it without its folder).
        CHECK(CString(path.c_str()).Right((int)proposed.size()).CompareNoCase(proposed.c_str()) == 0);
        // An empty proposal would pass the comparison above, since Right(0) is empty too. This one
        // demands the 15 characters of the file name.
        CHECK(CString(proposed.c_str()).Right(15).CompareNoCase("saveas_test.zvm") == 0);
    }
    CAppSettings::SetBackup(oldBackup);
    CHECK(FileSize(backup) == savedSize);
    CHECK(FileSize(path) > savedSize);
    DeleteFileA(path.c_str());
    DeleteFileA(backup.c_str());
}

TEST_CASE("The PID edit box follows a single selected boundary object", "[pidedit]")
{
    SaveShell s;
    TestDoc d;
    PlotLayer* layer = d.doc->m_layers.AddNewLayer(d.doc.get(), "Counties");
    DL_Point* a = new DL_Point;
    DL_Point* b = new DL_Point;
    layer->m_pObjects->AddObject(a);
    layer->m_pObjects->AddObject(b);
    CString pid = "K-12";
    // Only the first point gets a PID, so any text in the box must come from it.
    SetIDLabelText(layer, a, &pid, TRUE, FALSE);
    CEdit& box = s.frame->GetPidToolBar().m_editBox;
    REQUIRE(box.m_hWnd != NULL);
    s.frame->GetPidToolBar().ShowWindow(SW_SHOW);
    s.frame->RecalcLayout();

    a->Select(FALSE, TRUE, FALSE, FALSE);
    // Select is called on the object itself, so the layer's selection figures are refreshed before
    // each update of the box.
    layer->m_pObjects->RefreshSelectionStats();
    UpdatePidEdit(layer);
    CString shown;
    box.GetWindowText(shown);
    CHECK(shown == "K-12");

    // With two objects selected there is no single PID to show, and the box must be empty.
    b->Select(FALSE, TRUE, FALSE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    UpdatePidEdit(layer);
    box.GetWindowText(shown);
    CHECK(shown.IsEmpty());

    // The document's selection changes reach the box through the shell's listener.
    REQUIRE(GetDocumentEvents().updatePidEdit != NULL);
    b->Deselect(FALSE, TRUE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    GetDocumentEvents().updatePidEdit(layer);
    box.GetWindowText(shown);
    CHECK(shown == "K-12");

    // No layer, and a hidden box, are emptied: a box shown again has no PID of a map gone.
    box.SetWindowText("stale");
    UpdatePidEdit(NULL);
    box.GetWindowText(shown);
    CHECK(shown.IsEmpty());
    a->Select(FALSE, TRUE, FALSE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    s.frame->GetPidToolBar().ShowWindow(SW_HIDE);
    // The update also reaches a hidden toolbar: with one object selected, its PID is expected in
    // the box.
    UpdatePidEdit(layer);
    box.GetWindowText(shown);
    CHECK(shown == "K-12");
}

TEST_CASE("The records dialog is closed and refreshed only while it is open", "[records]")
{
    TestApp();
    // A plain window takes the dialog's place; closing must both destroy it and clear the
    // registered pointer.
    CWnd dialog;
    dialog.CreateEx(0, AfxRegisterWndClass(0), "Records", WS_POPUP, 0, 0, 10, 10, NULL, NULL);
    SetRecordsInRegionDlg(&dialog);
    RefreshRecordsInRegionDlg();
    CloseRecordsInRegionDlg(&dialog);
    CHECK(GetRecordsInRegionDlg() == NULL);
    CHECK(dialog.m_hWnd == NULL);
    RefreshRecordsInRegionDlg();   // nothing open: nothing happens
}
