// The attribute-table context of one load, save or clipboard stream: the stream's own line-style,
// fill-pattern and font tables, its path, and counters of what was written.
#pragma once
#include <afx.h>
#include "core/settings/AttribDocument.h"
#include "libs/RuZodOdi3/RuZodOdi3.h"

class CPlotDoc;

// While a stream is read, the bundles read from it are remapped from these tables into the
// tables of the document the context is attached to (CLoadContextScope).
class CAttribTables : public CBundleLoadContext
{
public:
    // path: the document's file path, "Clipboard" for the clipboard, or NULL.
    explicit CAttribTables(const char* path = NULL);
    ~CAttribTables() override;

    void RemapLineStyleIndex(zvc::LINEBUNDLE* bundle) override;
    void RemapFillPatternIndex(zvc::FILLBUNDLE* bundle) override;
    void RemapFontIndex(zvc::FONTBUNDLE* bundle) override;
    void RemapSymbolFontIndex(SymbolSpec* symbol) override;
    DWORD GetFileVersion() const override;

    zvc::CFillPatternTable* m_pFillPatterns;
    zvc::CFontTable* m_pFonts;
    zvc::CLineStyleTable* m_pLineStyles;
    CString m_strPath;
    // Advanced by each object after the common head of its record.
    DWORD m_nObjectsWritten;
    // Advanced by the object list writer for each entry.
    DWORD m_nListEntriesWritten;
    // The document being read or written; NULL while the context is not attached.
    CPlotDoc* m_pDocument;

private:
    CAttribTables(const CAttribTables&) = delete;
    CAttribTables& operator=(const CAttribTables&) = delete;
};
