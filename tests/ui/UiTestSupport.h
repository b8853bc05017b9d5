// What the dialog-utility tests share: a current map document, a host window with edit boxes,
// and the text of the message a scripted error box showed.
#pragma once
#include <afxwin.h>
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "resources/resource.h"
#include "tests/support/Reports.h"
#include <catch2/catch.hpp>
#include <memory>
#include <string>

inline void EnsureUiTestApp()
{
    static CWinApp app("OrrelinUiTests");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
}

struct UiDoc {
    explicit UiDoc(WORD pageUnits = 1)
    {
        EnsureUiTestApp();
        doc.reset(new CPlotDoc);
        doc->SetPageUnits(pageUnits);
        pin.reset(new CPlotDocPin(doc.get()));
    }
    std::unique_ptr<CPlotDoc> doc;
    std::unique_ptr<CPlotDocPin> pin;
};

// A top-level framework window with child controls made on demand.
struct HostWindow {
    CWnd wnd;
    HostWindow()
    {
        EnsureUiTestApp();
        wnd.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, NULL, NULL);
    }
    ~HostWindow() { wnd.DestroyWindow(); }
    HWND AddControl(const char* cls, int id, DWORD style, int x, int y, int w, int h, const char* text = "")
    {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, wnd.m_hWnd,
                               (HMENU)(INT_PTR)id, AfxGetInstanceHandle(), NULL);
    }
    HWND AddEdit(int id, const char* text = "", int x = 10, int y = 10, int w = 120, int h = 20)
    {
        return AddControl("EDIT", id, WS_BORDER | ES_AUTOHSCROLL, x, y, w, h, text);
    }
};

// Expects the message dialog next and keeps the message it shows.
inline void ExpectMessage(CPromptScript& script, std::string* shown)
{
    script.AnswerDialog(IDD_ERRORBOX, [shown](HWND dialog) {
        char text[512] = "";
        GetDlgItemTextA(dialog, IDC_ERRORBOX_TEXT, text, sizeof text);
        *shown = text;
    });
}

inline std::string WindowText(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

