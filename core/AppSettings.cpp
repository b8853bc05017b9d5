/*
 * Replaces the shared s_logPerInch setting with the value as given.
 */
#include "AppSettings.h"

void CAppSettings::SetLogPerInch(int logPerInch)
{
    s_logPerInch = logPerInch;
}
