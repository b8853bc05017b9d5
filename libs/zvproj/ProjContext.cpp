// PROJ contexts with network access off and logging silenced.
#include "ProjContext.h"

namespace ZVProj {

PjContext::PjContext() : m_context(proj_context_create())
{
    proj_context_set_enable_network(m_context, 0);
    proj_log_level(m_context, PJ_LOG_NONE);
}

PjContext::~PjContext()
{
    proj_context_destroy(m_context);
}

} // namespace ZVProj
