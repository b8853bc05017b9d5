// The import system of the program: the filter loader opened at start-up and closed at exit.
#pragma once
#include <afx.h>
#include "libs/zviload/zviload.h"

// TRUE when the loader is open (or already was); FALSE after reporting 5052.
BOOL InitImportSystem();
BOOL CloseImportSystem();
// NULL while the import system is not started.
HZVILOAD GetImportLoader();
