/*
 * Keeps at most one library handle, freed by the destructor or by the next Create; the other calls
 * short-circuit to FALSE while it is null.
 */
#include "GeoRefSystem.h"

CGeoRefSystem::~CGeoRefSystem()
{
    if (m_handle)
        ZVProj::RefDeleteSystem(m_handle);
}

BOOL CGeoRefSystem::Create(const GEOREF* request)
{
    if (m_handle) {
        ZVProj::RefDeleteSystem(m_handle);
        // Cleared so that the destructor cannot delete it again if creation throws.
        m_handle = NULL;
    }
    m_handle = ZVProj::RefCreateSystem(request);
    return m_handle != NULL;
}

BOOL CGeoRefSystem::Forward(GEOREFPOINT* points, int n)
{
    return m_handle && ZVProj::RefForward(m_handle, points, n);
}

BOOL CGeoRefSystem::ComputeError(double* total, double* errors)
{
    return m_handle && ZVProj::RefComputeError(m_handle, total, errors);
}

BOOL CGeoRefSystem::GetHandleInfo(GEOREF* request)
{
    return m_handle && ZVProj::RefGetHandleInfo(m_handle, request);
}
