/*
 * Decides whether a file is a map by its content and detaches the main frame's bars from a
 * document being removed. Both overrides build on the MFC template.
 */
#include "QNDocTemplate.h"

#include "MainFrm.h"
#include "Map.h"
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
    // The base class's other answers are discarded, so the extension does not count.
    rpDocMatch = NULL;
    return IsMapFileContent(lpszPathName) ? yesAttemptNative : noAttempt;
}

void QNDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CMapApp* app = GetMapApp();
    CMainFrame* frame = app != NULL ? app->GetMainFrame() : NULL;
    // The bars must let go of the document before the base class removes it from the template.
    // During shutdown there may be no frame.
    if (frame != NULL)
        frame->GetObjectDataBar().DetachDocument((CPlotDoc*)pDoc);
    if (frame != NULL)
        frame->GetLayerManagerBar().ClearDocument((CPlotDoc*)pDoc);
    if (frame != NULL)
        frame->GetObjectPropertyBar().Detach((CPlotDoc*)pDoc);
    CMultiDocTemplate::RemoveDocument(pDoc);
}
