// Owner of one georeference system of the projection library.
#pragma once
#include <afx.h>
#include "libs/zvproj/zvproj.h"

using ZVProj::GEOREF;
using ZVProj::GEOREFPOINT;

class CGeoRefSystem
{
public:
    CGeoRefSystem() : m_handle(NULL) {}
    virtual ~CGeoRefSystem();

    // Deletes the owned system, then fits a new one; TRUE when the library built it.
    BOOL Create(const GEOREF* request);
    // In place; FALSE with the points untouched without a system.
    BOOL Forward(GEOREFPOINT* points, int n);
    // The total RMS and one residual per fitted point; FALSE without a system.
    BOOL ComputeError(double* total, double* errors);
    // The request of the owned system read back; FALSE without a system.
    BOOL GetHandleInfo(GEOREF* request);
    BOOL HasSystem() const { return m_handle != NULL; }

    ZVProj::GEOREFHANDLE m_handle;

private:
    CGeoRefSystem(const CGeoRefSystem&) = delete;
    CGeoRefSystem& operator=(const CGeoRefSystem&) = delete;
};
