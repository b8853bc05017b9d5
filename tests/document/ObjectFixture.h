// A current map document (its object transform the identity, so page rectangles can be checked by
// hand) with a scratch object list that is the current layer's, the drawable objects' host and a
// load context that keeps table indices.
#pragma once
#include "document/DisplayList.h"
#include "DocFixture.h"
#include "document/DrawableDocHost.h"
#include "IdentityLoadContext.h"
#include "core/services/Memory.h"
#include "core/objects/ObjectShell.h"
#include "document/undo.h"
#include <cfloat>
#include <initializer_list>

struct ObjectFixture : DocFixture {
    explicit ObjectFixture(int logPerInch = 1000) : DocFixture(logPerInch)
    {
        InstallDrawableHost();
        s_pList = &list;
        shell.getCurrentLayerList = []() { return s_pList; };
        SetObjectShell(&shell);
        list.m_dwShowMask = 0xFFFF;
    }
    ~ObjectFixture() { SetObjectShell(NULL); }

    // A heap vertex array as CreateArea and CreateCurve take it.
    static tagGPOINT* Vertices(std::initializer_list<tagGPOINT> points)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
        int i = 0;
        for (const tagGPOINT& p : points)
            v[i++] = p;
        return v;
    }
    int Count() const { return (int)list.GetCount(); }

    // Records read in the tests keep their table indices.
    IdentityLoadContext loadContext;
    DisplayList list;
    ObjectShell shell = {};
    static inline DisplayList* s_pList;
};
