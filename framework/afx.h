// The framework's model side in one include: strings, objects, exceptions, files, archives,
// collections, points and rectangles, prompts and the application object.
#pragma once
#include <windows.h>
#include "afxstr.h"
#include "afxobject.h"
#include "afxexcept.h"
#include "afxfile.h"
#include "afxmemfile.h"
#include "afxarchive.h"
#include "afxlist.h"
#include "afxarray.h"
#include "afxmap.h"
#include "afxrect.h"
#include "afxprompt.h"
#include "afxapp.h"
