/*
 * Caches a yes/no preference: the first Get reads the profile, and Set writes through.
 */
#include "ProfileBool.h"

#include "afxapp.h"

CProfileBool::CProfileBool(LPCSTR key, BOOL defaultValue) : m_key(key), m_value(defaultValue ? 1 : 0), m_loaded(0)
{
}

BOOL CProfileBool::Get()
{
    if (!m_loaded) {
        if (CWinApp* app = AfxGetApp())
            m_value = (int)app->GetProfileInt("4\\Settings", m_key, m_value) > 0 ? 1 : 0;
        m_loaded = 1;
    }
    return m_value;
}

void CProfileBool::Set(BOOL value)
{
    BYTE v = value ? 1 : 0;
    // Get loads the stored value first, so an unchanged preference is not written again.
    if (v == Get())
        return;
    m_value = v;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("4\\Settings", m_key, v);
}
