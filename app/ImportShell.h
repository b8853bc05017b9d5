// What the import and export callbacks ask of the shell: the status-bar gauge of the filter
// runs, the status text and the user's interruption of an export.
#pragma once

void InstallImportShell();
void RemoveImportShell();
