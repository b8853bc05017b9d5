// The one application object; the framework's WinMain runs it.
#include "Map.h"

CMapApp theApp;
