// The object lists' and the undo engine's side of what display objects need (CObjectHost).
#pragma once

// Installs the host once; every object list constructor calls it.
void InstallObjectListHost();
