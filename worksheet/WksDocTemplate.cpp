// The worksheet document template.
#include "WksDocTemplate.h"

#include "WksDoc.h"
#include "WksFormatList.h"
#include "WksOpen.h"

// Steers worksheet files away from the stock MFC handling: matching ranks a file by its extension
// and the loaded engine, and opening by path goes through OpenWorksheetDocument.
IMPLEMENT_DYNAMIC(CWksDocTemplate, CMultiDocTemplate)

CWksDocTemplate::CWksDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                 CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CDocTemplate::Confidence CWksDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    Confidence match = CMultiDocTemplate::MatchDocType(lpszPathName, rpDocMatch);
    // Only a foreign match is raised, so the base's answer for a document already open, or for a
    // native match, stands.
    if (match == yesAttemptForeign && WksLibrary().engine && IsReadableFormat(FormatFromExtension(lpszPathName)))
        return yesAttemptNative;
    return match;
}

CDocument* CWksDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    if (lpszPathName == NULL)
        return CMultiDocTemplate::OpenDocumentFile(NULL, bMakeVisible);
    return OpenWorksheetDocument(this, lpszPathName, NULL, WKS_OPEN_REUSE | WKS_OPEN_RECENT);
}
