// Resource identifiers shared by the program's .rc files and code.
#pragma once

#define IDR_MAINFRAME 128
