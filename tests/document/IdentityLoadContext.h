// A bundle load context that keeps every index as stored, pinned while it lives.
#pragma once
#include "core/settings/AttribDocument.h"

class IdentityLoadContext : public CBundleLoadContext
{
public:
    IdentityLoadContext() { SetBundleLoadContext(this); }
    ~IdentityLoadContext() override { SetBundleLoadContext(NULL); }
    void RemapLineStyleIndex(zvc::LINEBUNDLE*) override {}
    void RemapFillPatternIndex(zvc::FILLBUNDLE*) override {}
    void RemapFontIndex(zvc::FONTBUNDLE*) override {}
    void RemapSymbolFontIndex(SymbolSpec*) override {}
    DWORD GetFileVersion() const override { return 0x106; }
};
