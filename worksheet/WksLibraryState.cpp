// The one worksheet library state.
#include "WksLibraryState.h"

WksLibraryState& WksLibrary()
{
    static WksLibraryState state;
    return state;
}
