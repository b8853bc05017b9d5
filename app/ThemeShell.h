// What the theme life cycle asks of the shell: the boundary import and the data linkage.
#pragma once

void InstallThemeServices();
