// The installed services of the theme life cycle.
#include "ThemeServices.h"

static const ThemeServices s_none = {};
static const ThemeServices* s_services = &s_none;

const ThemeServices& GetThemeServices()
{
    return *s_services;
}

void SetThemeServices(const ThemeServices* services)
{
    s_services = services ? services : &s_none;
}
