// The imaging library's function table of the program, filled by ImaInit at start-up;
// the drawing contexts create their handles and draw through it.
#pragma once
#include "libs/dozizur2/ImaFnTab.h"

tagIMAFNTAB& GetImagingTable();
