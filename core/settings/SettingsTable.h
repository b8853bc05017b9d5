// The table behind the default-settings store.
#pragma once
#include "defset.h"

extern SettingEntry g_settings[DEFAULT_SETTING_COUNT];
