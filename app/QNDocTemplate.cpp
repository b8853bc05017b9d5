#include "QNDocTemplate.h"

#include "MapFileSignature.h"

IMPLEMENT_DYNAMIC(QNDocTemplate, CMultiDocTemplate)

QNDocTemplate::QNDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                             CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CDocTemplate::Confidence QNDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    Confidence match = CMultiDocTemplate::MatchDocType(lpszPathName, rpDocMatch);
    if (match == yesAlreadyOpen)
        return match;
    rpDocMatch = NULL;
    return IsMapFileContent(lpszPathName) ? yesAttemptNative : noAttempt;
}
