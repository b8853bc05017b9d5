// The installed view requests.
#include "ViewRequests.h"

static const ViewRequests s_none = {};
static const ViewRequests* s_requests = &s_none;

const ViewRequests& GetViewRequests()
{
    return *s_requests;
}

void SetViewRequests(const ViewRequests* requests)
{
    // Only the pointer is kept, so the table must outlive its installation.
    s_requests = requests ? requests : &s_none;
}
