// Installs the object shell's document queries: every open map document, the current layer and
// its list, a layer's document and name. The legend and graticule queries stay with their kinds.
#pragma once

void InstallDocumentShell();
