// The component library: attribute bundles, their tables and text forms, the colour table.
#pragma once
#include "Bundles.h"
#include "ColorTable.h"
#include "FillPatternTable.h"
#include "FontTable.h"
#include "LineStyleTable.h"
#include "ZvComLib.h"
