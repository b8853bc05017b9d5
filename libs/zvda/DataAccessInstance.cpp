// The caller's instance: connection lookup and message output.
#include "DataAccessInstance.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

// Looks up sources and sends messages for one instance. Find answers null for number 0, another
// instance's serial or a source not open. Report formats a text from the caller's module and
// passes it to ReportText, which needs a message function to deliver it.
DataSource* ZvdaInstance::Find(DWORD c1, DWORD c2)
{
    if (c1 == 0 || c2 != serial)
        return nullptr;
    auto it = sources.find(c1);
    return it == sources.end() ? nullptr : it->second.get();
}

std::string ZvdaInstance::LoadMessage(UINT id) const
{
    char text[1024];
    if (caller.instance != NULL && LoadStringA(caller.instance, id, text, sizeof text) > 0)
        return text;
    snprintf(text, sizeof text, "ZVDLOAD: Error #%u", id);
    return text;
}

void ZvdaInstance::Report(WORD level, UINT id, ...) const
{
    std::string format = LoadMessage(id);
    va_list args;
    va_start(args, id);
    // The measuring pass uses up its argument list, so it gets a copy and the writing pass the
    // original.
    va_list copy;
    va_copy(copy, args);
    int size = vsnprintf(NULL, 0, format.c_str(), copy);
    va_end(copy);
    std::vector<char> text(size > 0 ? size + 1 : 1, '\0');
    if (size > 0)
        vsnprintf(text.data(), text.size(), format.c_str(), args);
    va_end(args);
    ReportText(level, id, text.data());
}

void ZvdaInstance::ReportText(WORD level, UINT id, const std::string& text) const
{
    if (caller.message)
        caller.message(level, id, text.c_str(), NULL);
}
