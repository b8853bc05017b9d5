#include "AttribTables.h"

CAttribTables::CAttribTables(const char* path)
    : m_pFillPatterns(new zvc::CFillPatternTable),
      m_pFonts(new zvc::CFontTable),
      m_pLineStyles(new zvc::CLineStyleTable),
      m_nObjectsWritten(0),
      m_nListEntriesWritten(0)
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
