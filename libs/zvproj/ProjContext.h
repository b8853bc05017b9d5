// A PROJ context of our own: no network, no log output.
#pragma once
#include <proj.h>

namespace ZVProj {

class PjContext
{
public:
    PjContext();
    ~PjContext();
    PjContext(const PjContext&) = delete;
    PjContext& operator=(const PjContext&) = delete;
    PJ_CONTEXT* get() const { return m_context; }

private:
    PJ_CONTEXT* m_context;
};

} // namespace ZVProj
