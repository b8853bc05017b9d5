// The map document template: map files are recognised by their content.
#pragma once

#include <afxwin.h>

class QNDocTemplate : public CMultiDocTemplate
{
    DECLARE_DYNAMIC(QNDocTemplate)
public:
    QNDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    // Already open, else attempt native for a map file (see IsMapFileContent), else no attempt.
    Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) override;
    // A map document going away leaves the Object Data Manager.
    void RemoveDocument(CDocument* pDoc) override;
};
