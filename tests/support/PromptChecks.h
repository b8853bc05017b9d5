// What a test's prompt script saw, checked after a step.
#pragma once
#include <catch2/catch.hpp>
#include <afxprompt.h>

// No error reported and no prompt left unanswered; what was shown is listed on failure.
inline void CheckClean(const CPromptScript& script, const char* step = "")
{
    CAPTURE(step);
    for (const CPromptRecord& shown : script.GetShown())
        UNSCOPED_INFO("shown " << shown.nIDTemplate << " " << (LPCSTR)shown.strText);
    for (const CString& e : script.GetErrors())
        UNSCOPED_INFO((LPCSTR)e);
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);
}
