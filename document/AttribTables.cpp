/*
 * Owns the fill pattern, font and line style tables and passes each index remapping, with the
 * matching table, to the attached document, which must be set before any remap or version call.
 */
#include "AttribTables.h"
#include "PlotDoc.h"
#include "core/services/error.h"

CAttribTables::CAttribTables(const char* path)
    : m_pFillPatterns(new zvc::CFillPatternTable),
      m_pFonts(new zvc::CFontTable),
      m_pLineStyles(new zvc::CLineStyleTable),
      m_nObjectsWritten(0),
      m_nListEntriesWritten(0),
      m_pDocument(NULL)
{
    if (path)
        m_strPath = path;
}

CAttribTables::~CAttribTables()
{
    delete m_pFillPatterns;
    delete m_pFonts;
    delete m_pLineStyles;
}

// The constructor leaves the document NULL; throwing here spares each caller a test of its own.
static CPlotDoc& AttachedDocument(CPlotDoc* doc)
{
    if (!doc)
        THROW_ERROR(-1);
    return *doc;
}

void CAttribTables::RemapLineStyleIndex(zvc::LINEBUNDLE* bundle)
{
    AttachedDocument(m_pDocument).RemapLineStyleIndex(m_pLineStyles, bundle);
}

void CAttribTables::RemapFillPatternIndex(zvc::FILLBUNDLE* bundle)
{
    AttachedDocument(m_pDocument).RemapFillPatternIndex(m_pFillPatterns, bundle);
}

void CAttribTables::RemapFontIndex(zvc::FONTBUNDLE* bundle)
{
    AttachedDocument(m_pDocument).RemapFontIndex(m_pFonts, bundle);
}

// Symbols are remapped against the same font table as font bundles.
void CAttribTables::RemapSymbolFontIndex(SymbolSpec* symbol)
{
    AttachedDocument(m_pDocument).RemapSymbolFontIndex(m_pFonts, symbol);
}

DWORD CAttribTables::GetFileVersion() const
{
    return AttachedDocument(m_pDocument).m_dwFileVersion;
}
