// What the import asks of the shell: the status-bar gauge of its filter runs.
#pragma once

void InstallImportShell();
void RemoveImportShell();
