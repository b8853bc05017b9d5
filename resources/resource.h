// Resource identifiers shared by the program's .rc files and code.
#pragma once

#define IDR_MAINFRAME 128

// Message dialog of the error reporter.
#define IDD_ERRORBOX 517
#define IDC_ERRORBOX_TEXT 100
#define IDC_ERRORBOX_ICON 101
#define IDC_ERRORBOX_HELP 102
