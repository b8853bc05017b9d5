// The attribute-table context of one load, save or clipboard stream: the stream's own line-style,
// fill-pattern and font tables, its path, and counters of what was written.
#pragma once
#include <afx.h>
#include "RuZodOdi3.h"

class CAttribTables
{
public:
    // path: the document's file path, "Clipboard" for the clipboard, or NULL.
    explicit CAttribTables(const char* path = NULL);
    virtual ~CAttribTables();

    zvc::CFillPatternTable* m_pFillPatterns;
    zvc::CFontTable* m_pFonts;
    zvc::CLineStyleTable* m_pLineStyles;
    CString m_strPath;
    // Advanced by each object after the common head of its record.
    DWORD m_nObjectsWritten;
    // Advanced by the object list writer for each entry.
    DWORD m_nListEntriesWritten;

private:
    CAttribTables(const CAttribTables&) = delete;
    CAttribTables& operator=(const CAttribTables&) = delete;
};
