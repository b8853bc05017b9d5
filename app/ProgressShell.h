// The progress report of long operations (a status-bar gauge the user may stop) and the status
// panes that follow the current document's layers and selection.
#pragma once
#include <cstddef>

// Installs the progress report and the status bar's document listener.
void InstallProgressShell();
void RemoveProgressShell();

// Closes, when a command ends, the gauges it opened and left open (an operation that threw
// between its begin and end); the idle text then follows the selection again.
class CCommandProgressScope
{
public:
    CCommandProgressScope();
    ~CCommandProgressScope();
    CCommandProgressScope(const CCommandProgressScope&) = delete;
    CCommandProgressScope& operator=(const CCommandProgressScope&) = delete;

private:
    size_t m_depth;
};
