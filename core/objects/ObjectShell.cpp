// The installed document queries.
#include "ObjectShell.h"

static const ObjectShell s_none = {};
static const ObjectShell* s_shell = &s_none;

const ObjectShell& GetObjectShell()
{
    return *s_shell;
}

void SetObjectShell(const ObjectShell* shell)
{
    // Keeps the pointer, not a copy; NULL restores the table of NULL members.
    s_shell = shell ? shell : &s_none;
}
