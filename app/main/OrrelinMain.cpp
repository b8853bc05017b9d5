// The one application object; the framework's WinMain runs it.
#include "app/Map.h"

CMapApp theApp;
