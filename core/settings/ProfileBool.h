// A boolean preference under "4\Settings", read once and written only when it changes.
#pragma once

#include <windows.h>

class CProfileBool
{
public:
    CProfileBool(LPCSTR key, BOOL defaultValue);

    BOOL Get();
    void Set(BOOL value);

private:
    LPCSTR m_key;
    BYTE m_value;
    BYTE m_loaded;
};
