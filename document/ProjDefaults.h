// The per-type projection defaults: one parameter record for each type code 0 to 28, loaded
// from the default-settings store.
#pragma once
#include "Projection.h"

const int PROJ_DEFAULT_TYPES = 29;

class CProjDefaults
{
public:
    // Each record from the record constructor, its type set to its index, then the stored defaults.
    CProjDefaults();
    CProjDefaults& operator=(const CProjDefaults& other) = default;

    PROJPARAMS& operator[](int type) { return m_params[type]; }
    const PROJPARAMS& operator[](int type) const { return m_params[type]; }

    PROJPARAMS m_params[PROJ_DEFAULT_TYPES];
};
