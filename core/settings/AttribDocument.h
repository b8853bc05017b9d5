// What the bundle code needs of the map documents: the current document's attribute tables and,
// while a map file or clipboard stream is read, the remapping of the stream's table indices into
// the document's tables. The map document and its load context implement these.
#pragma once
#include <afx.h>
#include "libs/RuZodOdi3/RuZodOdi3.h"

struct SymbolSpec;

class CAttribDocument
{
public:
    virtual ~CAttribDocument() = default;
    virtual zvc::CLineStyleTable& GetLineStyleTable() = 0;
    virtual zvc::CFillPatternTable& GetFillPatternTable() = 0;
    virtual zvc::CFontTable& GetFontTable() = 0;
    // 1 inches, 2 centimetres.
    virtual WORD GetPageUnits() const = 0;
};

// The current map document as the application pins it; the provider returns NULL when none is.
void SetAttribDocumentProvider(CAttribDocument* (*provider)());
// The current map document; an internal error (thrown) when there is none.
CAttribDocument& GetCurrentAttribDocument();

class CBundleLoadContext
{
public:
    virtual ~CBundleLoadContext() = default;
    // Each copies the stream's table entry that the bundle names into the current document's
    // table and points the bundle at the copy. Called only for table indices: line styles from
    // 1000 on, fill patterns and symbol fonts from 0 on, every font face.
    virtual void RemapLineStyleIndex(zvc::LINEBUNDLE* bundle) = 0;
    virtual void RemapFillPatternIndex(zvc::FILLBUNDLE* bundle) = 0;
    virtual void RemapFontIndex(zvc::FONTBUNDLE* bundle) = 0;
    virtual void RemapSymbolFontIndex(SymbolSpec* symbol) = 0;
    // The file version of the map document being read (consulted for archives with a document).
    virtual DWORD GetFileVersion() const = 0;
};

// Set by the document for exactly the duration of a load; NULL otherwise.
void SetBundleLoadContext(CBundleLoadContext* context);
CBundleLoadContext* GetBundleLoadContext();
