// The worksheet document template: files of the readable worksheet formats open as worksheet
// documents sharing one store per file and sheet.
#pragma once

#include <afxwin.h>

class CWksDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(CWksDocTemplate)
public:
    CWksDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    // Already open, else attempt native for the extension of a readable format, else foreign.
    Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) override;
    // A path opens through OpenWorksheetDocument with the default flags; NULL gives an empty sheet.
    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The number the next default title follows is raised by one.
    void CountUntitledDocument() { ++m_nUntitledCount; }
};
