/*
 * Swaps the main frame's prompt context and the help path in the constructor and puts both back in
 * the destructor. Guards on one frame must therefore end in the reverse order of their creation.
 */
#include "HelpContextGuard.h"

#include <cstdlib>
#include <cstring>

#include "MainFrm.h"
#include "Map.h"

CHelpContextGuard::CHelpContextGuard(DWORD base, DWORD offset, LPCSTR helpFile)
    : m_pFrame(NULL), m_dwSavedContext(0), m_pszSavedHelpFile(NULL)
{
    CMapApp* app = GetMapApp();
    if (app == NULL || app->GetMainFrame() == NULL)
        return;
    m_pFrame = app->GetMainFrame();
    m_dwSavedContext = m_pFrame->m_dwPromptContext;
    if (app->m_pszHelpFilePath != NULL)
        m_pszSavedHelpFile = strdup(app->m_pszHelpFilePath);
    m_pFrame->m_dwPromptContext = base + offset;
    if (helpFile != NULL) {
        free((void*)app->m_pszHelpFilePath);
        app->m_pszHelpFilePath = strdup(helpFile);
    }
}

CHelpContextGuard::~CHelpContextGuard()
{
    CMapApp* app = GetMapApp();
    // Without the frame seen at construction nothing is put back, and the saved copy is freed here
    // because no one takes it over.
    if (m_pFrame == NULL || app == NULL || app->GetMainFrame() != m_pFrame) {
        free(m_pszSavedHelpFile);
        return;
    }
    m_pFrame->m_dwPromptContext = m_dwSavedContext;
    free((void*)app->m_pszHelpFilePath);
    // The application owns the saved copy from here on, so it is not freed.
    app->m_pszHelpFilePath = m_pszSavedHelpFile;
}
