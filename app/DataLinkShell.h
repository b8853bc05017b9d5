// Fills the data linkage's seams with the application's parts: the active view record, the
// layers' worksheet calls and the worksheet library host's gauge.
#pragma once

void InstallDataLinkShell();
void RemoveDataLinkShell();
