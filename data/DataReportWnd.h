// The program's report window: heading styles, rules, banners and error lines over the
// component's report, shown only while the main window is visible.
#pragma once

#include "libs/RuZodOdi3/Report.h"

// Report colours and heights.
enum : COLORREF {
    REPORT_BLUE = 0xFF0000,
    REPORT_BLACK = 0,
    REPORT_RED = 0x0000FF
};
enum {
    REPORT_HEIGHT_LARGE = 400,
    REPORT_HEIGHT_MEDIUM = 300,
    REPORT_HEIGHT_BODY = 200
};

class CDataReportWnd : public zvc::CReport
{
public:
    // Every report window of the program: (100, 100, 400, 500), not topmost.
    CDataReportWnd();

    void ShowWindow() override;

    // count - 1 rule characters (the em dash, or "_"), then "\n" when asked.
    void AppendRule(int count, BOOL underscore, BOOL newline);
    // Levels 1 to 4 and any other level as italic body text.
    void AppendHeading(int level, const char* text);
    void AppendBanner(const char* text, BOOL newline);
    void AppendError(int level, const char* text);
};
